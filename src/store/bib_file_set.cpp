/*
 * Builds the link order from the files that exist, and decides a file's encoding once for each
 * name it holds.
 */
#include "store/bib_file_set.h"

#include "store/file_names.h"

namespace quarto::store {

void BibFileSet::BuildLinkOrder() {
  linkOrder.clear();
  if (!linkMode) return;
  for (int index = 1; index <= kMaxFiles; ++index) {
    if (FileExists(File(index).fileName)) linkOrder.push_back(index);
  }
  // One existing file has nothing to join to, so link mode ends with an empty order.
  if (linkOrder.size() < 2) {
    linkMode = false;
    linkOrder.clear();
    return;
  }
  linkIndex = 1;
  currentFile = linkOrder.front();
}

void BibFileSet::SettleEncoding(int index) {
  BibFile& file = File(index);
  if (file.fileName.empty() || file.encodingDecidedFor == file.fileName) return;
  file.encoding = DetectFileEncoding(file.fileName, encodingSetting);
  file.encodingDecidedFor = file.fileName;
}

}  // namespace quarto::store

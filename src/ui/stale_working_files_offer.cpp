#include "ui/stale_working_files_offer.h"

#include <algorithm>
#include <cstddef>

#include "store/file_names.h"
#include "store/stale_working_files.h"
#include "store/working_copy.h"

namespace quarto::ui {

namespace {

constexpr std::size_t kNamedFiles = 4;

// The directories of the named bibliography files, each once.
std::vector<std::string> BibliographyDirectories(const store::BibFileSet& files) {
  std::vector<std::string> directories;
  for (const store::BibFile& file : files.files) {
    if (file.fileName.empty()) continue;
    const std::string directory = store::SplitFileName(store::ExpandPath(file.fileName)).directory;
    if (std::find(directories.begin(), directories.end(), directory) == directories.end()) {
      directories.push_back(directory);
    }
  }
  return directories;
}

}  // namespace

std::string StaleWorkingFilesQuestion(const std::vector<std::string>& files) {
  std::string text = " Working files left by an earlier run: ";
  for (std::size_t i = 0; i < files.size() && i < kNamedFiles; ++i)
    text += (i == 0 ? "" : ", ") + files[i];
  if (files.size() > kNamedFiles) {
    text += " and " + std::to_string(files.size() - kNamedFiles) + " more";
  }
  return text + ". Remove them? ";
}

void OfferToRemoveStaleWorkingFiles(const BrowseContext& context) {
  std::vector<std::string> stale;
  for (const std::string& directory : BibliographyDirectories(context.files)) {
    const std::vector<std::string> found = store::FindStaleWorkingFiles(directory);
    stale.insert(stale.end(), found.begin(), found.end());
  }
  if (stale.empty() || !context.dialogs.AskYesNo(StaleWorkingFilesQuestion(stale))) return;
  for (const std::string& file : stale)
    store::DeleteFileQuiet(file);
}

}  // namespace quarto::ui

#include "ui/stale_working_files_offer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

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

// At most four files by name, then how many more.
std::string NamedFiles(const std::vector<std::string>& files) {
  std::string text;
  for (std::size_t i = 0; i < files.size() && i < kNamedFiles; ++i)
    text += (i == 0 ? "" : ", ") + files[i];
  if (files.size() > kNamedFiles) {
    text += " and " + std::to_string(files.size() - kNamedFiles) + " more";
  }
  return text;
}

}  // namespace

std::string StaleWorkingFilesQuestion(const std::vector<std::string>& files) {
  return " Working files left by an earlier run: " + NamedFiles(files) + ". Remove them? ";
}

std::string KeptWorkingFilesNote(const std::vector<std::string>& files) {
  return " Working files left by an earlier run may hold the text of an earlier change and are "
         "kept: " +
         NamedFiles(files) + ". ";
}

void OfferToRemoveStaleWorkingFiles(const BrowseContext& context) {
  // Only an empty one is surely junk: one with text may be a new text kept when it could not
  // take its file's place, which the user was told to look for.
  std::vector<std::string> empty;
  std::vector<std::string> holdingText;
  for (const std::string& directory : BibliographyDirectories(context.files)) {
    for (const std::string& file : store::FindStaleWorkingFiles(directory)) {
      const std::int64_t size = store::FileSizeOf(file);  // -1: gone meanwhile
      if (size >= 0) (size == 0 ? empty : holdingText).push_back(file);
    }
  }
  if (!empty.empty() && context.dialogs.AskYesNo(StaleWorkingFilesQuestion(empty))) {
    for (const std::string& file : empty)
      store::DeleteFileQuiet(file);
  }
  if (!holdingText.empty()) context.dialogs.ShowMessage(KeptWorkingFilesNote(holdingText));
}

}  // namespace quarto::ui

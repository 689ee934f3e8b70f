// Start-up from the bibliography files on: the names are checked (a missing first file is
// asked about), the current file is opened with its own sort environment, link mode is
// settled, the working copy's place chosen, the dump file and the pattern set, the menus built.
#include <algorithm>
#include <string>
#include <vector>

#include "app/app.h"
#include "common/fatal.h"
#include "config/derived_tables.h"
#include "search/sort_environment_reader.h"
#include "store/file_names.h"
#include "ui/file_prompts.h"
#include "ui/pattern_files.h"
#include "ui/stale_working_files_offer.h"
#include "ui/working_copy_choice.h"

namespace quarto::app {
namespace {

constexpr const char* kNoFiles = " No bibliography files to process! ";

// Where the start-up prompt for a bibliography file opens.
constexpr int kStartPromptRow = 10;
constexpr int kStartPromptColumn = 10;

}  // namespace

void App::OpenBibliography() {
  SettleFileNames();
  OpenCurrentFile();
  files_.linkMode = flags_.linkMode;
  files_.BuildLinkOrder();
  // Each file's encoding is decided as it joins the set; one named later (the Files screen, a
  // switch to a file named anew) is decided when it is first opened.
  for (int index = 1; index <= store::BibFileSet::kMaxFiles; ++index) {
    files_.SettleEncoding(index);
  }
  files_.linkIndex = 1;
  ui::ChooseWorkingCopy(context_);
  ui::OfferToRemoveStaleWorkingFiles(context_);
  dumpFile_ = config::ReadDumpFileOption(process_.arguments, config_.settings.DumpFile,
                                         config_.settings.DefaultExtension, dialogs_);
  store::ClearEntry(entry_, config_.fields);
  clipboard_.Clear();
  pattern_ = search::Pattern{};
  // A pattern named on the command line is loaded as the pattern editor loads one; a name that
  // fails is asked for again.
  if (!commandLine_.patternFileName.empty()) {
    ui::LoadPattern(context_, pattern_, commandLine_.patternFileName);
  }
  defaultEditFields_ = config::DefaultEditFields(config_.settings.EditFieldsMode,
                                                 config_.entryTypes, config_.fields);
  OpenUndoJournal();
  menus_ = ui::BuildBrowseMenus(
      config_.patternFormats, config_.dumpFormats,
      {.undoItems = context_.journal != nullptr, .gotoFind = config_.settings.GotoFind});
  scanner_.RewindFiles(entry_);
}

void App::OpenUndoJournal() {
  constexpr std::uint64_t kMiB = 1024 * 1024;
  journal_.reset();
  context_.journal = nullptr;
  const std::string directory = update::UndoJournalDirectory(process_.environment);
  if (config_.settings.UndoJournalMiB == 0 || directory.empty()) return;
  journal_.emplace(directory, config_.settings.UndoJournalMiB * kMiB);
  context_.journal = &*journal_;
}

void App::SettleFileNames() {
  files_ = store::BibFileSet{};
  files_.encodingSetting = {.forced = config_.settings.fileEncoding,
                            .legacy = config_.settings.legacyCodePage};
  const std::vector<std::string> names = config::CollectFileArguments(process_.arguments);
  bool readOnly = false;
  if (names.empty()) {
    std::string name;
    ui::AskBibFile(context_, name,
                   {.promptFirst = true,
                    .checkMode = true,
                    .threeButtons = true,
                    .row = kStartPromptRow,
                    .column = kStartPromptColumn},
                   readOnly);
    if (name.empty()) FatalError(kNoFiles);
    files_.File(1).fileName = name;
    files_.currentFile = 1;
    return;
  }
  int accepted = 0;
  const int count = std::min(static_cast<int>(names.size()), store::BibFileSet::kMaxFiles);
  for (int index = 1; index <= count; ++index) {
    const std::string& given = names[static_cast<std::size_t>(index - 1)];
    if (given.empty()) continue;
    std::string name = given;
    // Until one file is accepted, a missing or unreadable file is asked about; the files after
    // it are taken as they are, a missing one included.
    ui::AskBibFile(context_, name,
                   {.promptFirst = false,
                    .checkMode = accepted == 0,
                    .threeButtons = true,
                    .row = kStartPromptRow,
                    .column = kStartPromptColumn},
                   readOnly);
    if (!name.empty()) {
      if (accepted == 0) files_.currentFile = index;
      ++accepted;
    } else {
      // Given up on: kept in the set as given, when it can name a file at all.
      name = store::ExpandPath(given);
      if (!store::IsValidFileName(name)) {
        name.clear();
      } else if (store::SplitFileName(name).extension.empty()) {
        name += config_.settings.DefaultExtension;
      }
    }
    files_.File(index).fileName = name;
  }
  if (accepted == 0) FatalError(kNoFiles);
}

void App::OpenCurrentFile() {
  store::BibFile& current = files_.Current();
  if (!store::IsValidFileName(current.fileName)) {
    FatalError(" Error in command line - bibliography file name ");
  }
  // An empty or missing file needs no backup before its first change.
  current.backupDone = store::FileSizeOf(current.fileName) < 4;
  files_.openReadOnly = store::IsReadOnlyFile(current.fileName);
  currentSort_ = search::ReadFileSortEnvironment(current.fileName, config_.defaultSort);
}

}  // namespace quarto::app

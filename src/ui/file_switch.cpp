// The file switch. The scanner keeps one file open; switching closes it after saving where the
// user stood, and reopens the arriving file at the place saved for it.
#include "ui/file_switch.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "search/sort_environment_reader.h"
#include "store/file_names.h"
#include "ui/file_prompts.h"
#include "ui/files_menu.h"
#include "ui/widgets/view_frame.h"

namespace quarto::ui {

namespace {

// A file this small holds no entry worth a backup copy before its first change.
constexpr std::int64_t kBackupMinimumSize = 5;

// Opens the file that is current in the set: its sort environment, its read-only state and
// backup flag, then its saved entry, which must still pass an active pattern.
void OpenArrivingFile(const BrowseContext& context) {
  store::BibFile& file = context.files.Current();
  context.currentSort = search::ReadFileSortEnvironment(file.fileName, context.defaultSort);
  context.scanner.RewindFiles(context.entry);
  context.files.openReadOnly = store::IsReadOnlyFile(file.fileName);
  if (!file.backupDone) file.backupDone = store::FileSizeOf(file.fileName) < kBackupMinimumSize;

  store::Entry& entry = context.entry;
  bool found = file.savedPosition > 0 && context.scanner.RestorePosition(entry, context.filter);
  if (found && context.filter.Restricts()) {
    if (context.filter.Passes(entry)) {
      // The saved number counted the entries of an earlier pattern: count them again.
      const std::uint32_t savedPosition = entry.position;
      context.scanner.RewindFiles(entry);
      // A step that does not move forward has wrapped around: the file changed meanwhile.
      while (found && entry.position < savedPosition) {
        const std::uint32_t before = entry.position;
        found = context.scanner.LocateEntry(entry, entry.number + 1, /*readFields=*/true, "",
                                            context.filter);
        found = found && entry.position > before;
      }
    } else {
      context.pattern.active = false;
      context.dialogs.ShowMessage(" Entry does not fit Pattern - Pattern switched off. ");
    }
  }
  if (!found) context.scanner.RewindFiles(entry);
}

// The switch around `choose`, which may change the current file of the set, its name, or
// link mode.
void SwitchFiles(const BrowseContext& context, const std::function<void()>& choose) {
  store::BibFileSet& files = context.files;
  context.scanner.SavePosition(context.entry);

  const std::string oldName = context.CurrentFileName();
  const bool wasLinked = files.linkMode;
  const std::vector<int> oldOrder = files.linkOrder;
  const int oldLinkIndex = files.linkIndex;
  choose();

  // Linked files joined anew (also after unlinking and linking again) are read from the start.
  const bool relinked = files.linkOrder != oldOrder || files.linkIndex != oldLinkIndex;
  if (files.linkMode && (!wasLinked || relinked)) {
    context.scanner.RewindFiles(context.entry);
  } else if (context.CurrentFileName() != oldName || (wasLinked && !files.linkMode)) {
    OpenArrivingFile(context);
  }

  if (context.entry.number == 0) {
    ClearView(context.View());
  } else {
    DrawViewTitle(context.View());
  }
}

}  // namespace

void SwitchToFile(const BrowseContext& context, int index) {
  SwitchFiles(context, [&context, index] {
    store::BibFileSet& files = context.files;
    std::string name = files.File(index).fileName;
    if (name.empty()) return;
    bool readOnly = false;
    AskBibFile(context, name, {.promptFirst = false, .checkMode = true, .threeButtons = false},
               readOnly);
    if (name.empty()) return;
    files.File(index).fileName = name;
    files.currentFile = index;
  });
}

void FilesCommand(const BrowseContext& context) {
  SwitchFiles(context, [&context] { FilesMenu(context); });
}

}  // namespace quarto::ui

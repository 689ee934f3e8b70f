/*
 * Writes the sort parameters into the current file as its sort environment, and rewrites the whole
 * file to do so. Before writing, it checks the refusals, takes a backup once per file, checks free
 * space and reads the old text. The reader's handle is closed before the file is replaced. If the
 * replace fails, the scanner is rewound and sent back to the current entry. If it succeeds, the
 * changed span is recorded in the journal when one exists.
 */
#include "ui/sort_environment_save.h"

#include <cstdint>
#include <optional>
#include <string>

#include "platform/atomic_file.h"
#include "platform/private_files.h"
#include "search/sort_environment_writer.h"
#include "store/file_names.h"
#include "store/free_space.h"
#include "ui/edit_menu.h"
#include "update/change_window.h"
#include "update/update_transaction.h"

namespace quarto::ui {

namespace {

// Room asked for beyond the file's size: the environment itself.
constexpr std::uint64_t kEnvironmentRoom = 1024;

// Checked in order: link mode, then read-only, then a missing aux directory or aux file name. Each
// shows its own message.
bool Refused(const BrowseContext& context) {
  if (context.files.linkMode) {
    context.dialogs.ShowError(update::kLinkModeRefusal);
    return true;
  }
  if (RefusedAsReadOnly(context)) return true;
  if (context.auxDir.empty() || context.auxFileName.empty()) {
    context.dialogs.ShowError(update::kNoAuxFile);
    return true;
  }
  return false;
}

}  // namespace

bool SaveSortEnvironment(const BrowseContext& context, const search::SortParameters& parameters) {
  if (Refused(context)) return false;
  store::BibFile& file = context.files.Current();
  const std::string path = file.fileName;

  const std::int64_t size = store::FileSizeOf(path);
  std::string text;
  // With no positive size there is no backup, space check or read. The text stays empty, so the
  // new text is built from the environment alone.
  if (size > 0) {
    // If the backup fails, Abort ends the save. Continue goes on without marking the backup as
    // done, so the next save tries again.
    if (!file.backupDone) {
      if (platform::MakeBackup(path).result.Succeeded()) {
        file.backupDone = true;
      } else if (context.dialogs.AskButtons(kSortBackupFailed, "", "Abort", "Continue")) {
        return false;
      }
    }
    const std::uint64_t room = store::FreeSpace(path);
    // A room of 0 skips the check. Example: a 10000-byte file needs at least 11024 bytes free.
    if (room != 0 && room < static_cast<std::uint64_t>(size) + kEnvironmentRoom) {
      context.dialogs.ShowError(kSortNoRoom);
      return false;
    }
    const std::optional<std::string> old = platform::ReadWholeFile(path);
    if (!old) {
      context.dialogs.ShowError(update::kNewTextFailed);
      return false;
    }
    text = *old;
  }
  const std::string newText = search::WithSortEnvironment(text, parameters);
  context.reading.bibText.Close();
  if (!platform::ReplaceFileWithText(path, newText).Succeeded()) {
    context.dialogs.ShowError(update::kNewTextFailed);
    // The file is as it was, so the current entry still stands where it was read.
    const std::uint32_t number = context.entry.number;
    const std::uint32_t position = context.entry.position;
    context.scanner.RewindFiles(context.entry);
    if (position != 0)
      context.scanner.GoToPosition(context.entry, context.filter, number, position);
    return false;
  }
  if (context.journal != nullptr) {
    const update::ChangeWindow change = update::ChangeWindowOfTexts(text, newText);
    // The journal gets a record only when the old and new texts differ.
    if (change.Changed()) {
      context.journal->Record(update::JournalKey(path), platform::IdentityOf(path), change);
    }
  }
  return true;
}

}  // namespace quarto::ui

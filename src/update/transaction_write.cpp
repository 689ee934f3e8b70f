#include "update/transaction.h"

#include "common/fatal.h"
#include "platform/atomic_file.h"
#include "platform/file_lock.h"
#include "platform/open_files.h"
#include "search/sort_environment_writer.h"
#include "store/working_copy.h"

namespace quarto::update {

// False when the user chose to abort after a failed backup.
bool Transaction::MakeBackup() {
  store::BibFile& file = context_.files.Current();
  if (file.backupDone) return true;
  if (platform::MakeBackupCopy(path_, Steps()).result.Succeeded()) {
    file.backupDone = true;
    return true;
  }
  return !context_.dialogs.askButtons(kBackupFailed, "", "Abort", "Continue");
}

bool Transaction::WriteGroup(store::TextSink& sink, const InsertionGroup& group) {
  if (groupsWritten_ == 0) Step("After writing head");
  // A new file has no entries: its one group is the first and only one written.
  if (groupsWritten_ == 0) {
    if (writeSortEnvironment_ && !search::WriteSortEnvironment(sink, context_.sortParameters)) {
      return false;
    }
    if (newFile_ && request_.operation == UpdateOperation::kImport && request_.source != nullptr &&
        !request_.source->WritePreamble(sink)) {
      return false;
    }
  }
  store::Entry entry;
  for (const std::size_t index : group.entries) {
    std::int64_t bytes = 0;
    if (!queue_.Read(index, entry) ||
        !WriteEntry(sink, entry, store::FieldSelection::All(), store::EntryForm::kBibTeX,
                    writeContext_, bytes)) {
      return false;
    }
  }
  if (++groupsWritten_ == plan_.groups.size()) Step("After writing new entries");
  return true;
}

// Puts the new text under the file's name; false when it stays where it is.
bool Transaction::Transfer(const std::string& workingFile) {
  // Gone when renamed into place or refused, or (for a file reached through a link, which gets a
  // copy) once copied; kept for the user when it could not take the file's place.
  store::WorkingFileGuard working(workingFile);
  // Open until it is renamed or kept, so that a session starting meanwhile sees it in use.
  platform::FileHold inUse;
  inUse.Hold(workingFile);
  // Held from the check to the rename, so that no other program replaces the file in between.
  std::optional<platform::ExclusiveFileLock> lock =
      platform::ExclusiveFileLock::Acquire(path_, Steps());
  // The file read and the file about to be replaced must be the same: otherwise another
  // program's change would be lost.
  if (!lock || !lock->StillNames(path_) || SizeAndTimeOf(path_) != stamp_) {
    lock.reset();
    PleaseWait(false);
    return Refuse(kFileChangedOnDisk);
  }
  // Made read-only while the update ran: the user's protection stands.
  if (WriteProtected()) {
    lock.reset();
    PleaseWait(false);
    return Refuse(ReadOnlyRefusal(path_));
  }
  const bool otherLinks = lock->LinkCount() > 1;
  context_.reading.bibText.Close();
  const bool replaced = platform::ReplaceFileAtomically(path_, workingFile, Steps()).Succeeded();
  lock.reset();
  if (replaced) {
    store::BibFile& file = context_.files.Current();
    if (otherLinks && !file.hardLinksTold) {
      file.hardLinksTold = true;
      PleaseWait(false);
      Messages().ShowError(kOtherHardLinks);
    }
    return true;
  }
  // The file is untouched, and the new text the user made is kept where the message says.
  const bool abort = context_.dialogs.askButtons(kCopyBackFailed, "", "Abort", "Continue");
  working.Keep();
  PleaseWait(false);
  if (abort) FatalError(LatestContentsMessage(workingFile));
  Messages().ShowError(LatestContentsMessage(workingFile));
  PutBack();
  return false;
}

}  // namespace quarto::update

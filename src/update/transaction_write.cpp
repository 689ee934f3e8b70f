#include "update/transaction.h"

#include "common/fatal.h"
#include "platform/atomic_file.h"
#include "platform/file_lock.h"
#include "search/sort_environment_writer.h"

namespace quarto::update {

// A file shorter than this is new: it gets a sort environment when the settings ask for one.
constexpr std::int64_t kNewFileSize = 4;

// The first change of the file in a run keeps its old text as the backup beforehand. A failed
// backup is asked about: the user may go on without one.
Status Transaction::MakeBackup() {
  Step("Before Backup");
  if (!BackupMadeOrWaived()) return CallOffKeepingTypedEntries();
  Step("After Backup");
  return {};
}

// False when the user chose to abort after a failed backup.
bool Transaction::BackupMadeOrWaived() {
  store::BibFile& file = context_.files.Current();
  if (file.backupDone) return true;
  if (platform::MakeBackup(path_, Steps()).result.Succeeded()) {
    file.backupDone = true;
    return true;
  }
  return !context_.dialogs.askButtons(kBackupFailed, "", "Abort", "Continue");
}

// The new text, written to a working file beside the file.
Status Transaction::WriteNewTextFile() {
  const int addToNewFiles = context_.addToNewFiles;
  newFile_ = store::FileSizeOf(path_) < kNewFileSize;
  writeSortEnvironment_ = newFile_ && request_.operation != UpdateOperation::kDelete &&
                          (addToNewFiles == 1 || (addToNewFiles == 2 && sortedInsertion_));

  Step("Before creating aux stream");
  const NewTextResult text = WriteNewText(
      path_, plan_,
      [this](store::TextSink& sink, const InsertionGroup& group) {
        return WriteGroup(sink, group);
      },
      Messages(), [this](std::string_view step) { Step(step); }, Steps());
  if (text.failure != NewTextResult::Failure::kNone) {
    // Nothing went wrong with the disk: a new entry holds a character the file cannot.
    if (unencodable_) {
      return Refusal(text::UnencodableMessage(*unencodable_, encoding_, unencodableKey_));
    }
    // Another program's change to the file can make its new text unwritable; that is the cause
    // the user needs to know.
    if (SizeAndTimeOf(path_) != stamp_) return Refusal(kFileChangedOnDisk);
    return Refusal(text.failure == NewTextResult::Failure::kCannotCreate ? kNoAuxiliaryFile
                                                                         : kNewTextFailed);
  }
  newText_.Take(text.workingFile);
  unchangedBytes_ = text.unchangedBytes;
  unchangedTailBytes_ = text.unchangedTailBytes;
  return {};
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
  if (splicedText_) {
    // The one edited entry a replace queues: its own text, as it was spliced.
    if (!sink.Write(*splicedText_)) return false;
  } else {
    store::Entry entry;
    for (const std::size_t index : group.entries) {
      std::int64_t bytes = 0;
      if (!queue_.Read(index, entry) ||
          !WriteEntry(sink, entry, store::FieldSelection::All(), store::EntryForm::kBibTeX,
                      writeContext_, bytes)) {
        return false;
      }
    }
  }
  if (++groupsWritten_ == plan_.groups.size()) Step("After writing new entries");
  return true;
}

// Puts the new text under the file's name. When that fails, the file is untouched and the new
// text stays in its working file, which the message names.
Status Transaction::TakeFileName() {
  // Held from the check to the rename, so that no other program replaces the file in between.
  std::optional<platform::ExclusiveFileLock> lock =
      platform::ExclusiveFileLock::Acquire(path_, Steps());
  // The file read and the file about to be replaced must be the same: otherwise another
  // program's change would be lost.
  if (!lock || !lock->StillNames(path_) || SizeAndTimeOf(path_) != stamp_) {
    return Refusal(kFileChangedOnDisk);
  }
  // Made read-only while the update ran: the user's protection stands.
  if (WriteProtected()) return Refusal(ReadOnlyRefusal(path_));
  // The backup may be a second name of the file itself; only names beyond it are other links.
  const nlink_t ownNames = lock->StillNames(platform::BackupNameFor(path_)) ? 2 : 1;
  const bool otherLinks = lock->LinkCount() > ownNames;
  context_.reading.bibText.Close();
  const bool replaced =
      platform::ReplaceFileAtomically(path_, newText_.Name(), Steps(), /*synced=*/true).Succeeded();
  lock.reset();
  if (replaced) {
    store::BibFile& file = context_.files.Current();
    if (otherLinks && !file.hardLinksTold) {
      file.hardLinksTold = true;
      tellOtherLinks_ = true;
    }
    return {};
  }
  const bool abort = context_.dialogs.askButtons(kCopyBackFailed, "", "Abort", "Continue");
  newText_.Keep();
  if (abort) FatalError(LatestContentsMessage(newText_.Name()));
  return Status::Failed(LatestContentsMessage(newText_.Name()));
}

}  // namespace quarto::update

/*
 * Undoes or redoes one journaled change to the current file. The journal's next step in the given
 * direction supplies the change. Its bytes are found at the recorded offset, or else at the
 * nearest place where they stand between the same surrounding bytes. A working file then gets the
 * text with those bytes swapped, and it replaces the file under an exclusive lock. The journal
 * then marks the step, and the current entry is found again by its saved number and position.
 */
#include "update/undo_change.h"

#include <algorithm>
#include <functional>

#include "platform/atomic_file.h"
#include "platform/file_lock.h"
#include "platform/file_system.h"
#include "store/entry_span.h"
#include "store/line_reader.h"
#include "update/transaction_guards.h"
#include "update/update_messages.h"
#include "update/update_new_text.h"

namespace quarto::update {

namespace {

constexpr std::uint64_t kSearchBlock = 1 << 20;

std::uint64_t Distance(std::uint64_t a, std::uint64_t b) {
  return a > b ? a - b : b - a;
}

// Every place `needle` stands in the file, read in blocks that overlap by the needle's length.
std::optional<std::uint64_t> NearestMatch(store::ByteFile& file, const std::string& needle,
                                          std::uint64_t wanted) {
  std::optional<std::uint64_t> best;
  // Each block runs `needle.size() - 1` bytes past the next block's start, so a match that spans a
  // boundary is still read whole; a match seen in two blocks gives the same place and is kept
  // once.
  const std::uint64_t step = std::max<std::uint64_t>(kSearchBlock, needle.size());
  const std::boyer_moore_horspool_searcher searcher(needle.begin(), needle.end());
  std::string block;
  // A file shorter than the needle reads nothing and yields no match.
  for (std::uint64_t start = 0; start + needle.size() <= file.Size(); start += step) {
    const std::uint64_t end = std::min(file.Size(), start + step + needle.size() - 1);
    if (!file.Read({start, end}, block)) return std::nullopt;
    for (auto at = block.begin();;) {
      const auto found = std::search(at, block.end(), searcher);
      if (found == block.end()) break;
      const std::uint64_t place = start + static_cast<std::uint64_t>(found - block.begin());
      // Distance is measured from the needle's expected start; on a tie the earlier place stays,
      // since the comparison is strict.
      if (!best || Distance(place, wanted) < Distance(*best, wanted)) best = place;
      // Moving on by one byte, not by the needle's length, finds overlapping matches too.
      at = found + 1;
    }
  }
  return best;
}

}  // namespace

std::optional<std::uint64_t> FindChangePlace(const std::string& path, const ChangeWindow& change,
                                             std::string_view expected) {
  store::ByteFile file;
  if (!file.Open(path)) return std::nullopt;
  // The surrounding bytes make a short or common change unambiguous.
  const std::string needle = change.before + std::string(expected) + change.after;
  // First, the recorded place: with offset 100 and 8 bytes before it, the needle is read from byte
  // 92 and must match exactly.
  if (change.offset >= change.before.size()) {
    const std::uint64_t begin = change.offset - change.before.size();
    std::string there;
    if (begin + needle.size() <= file.Size() && file.Read({begin, begin + needle.size()}, there) &&
        there == needle) {
      return change.offset;
    }
  }
  // With every part empty there is nothing to search for, so only the recorded place could count.
  if (needle.empty()) return std::nullopt;
  const std::optional<std::uint64_t> match =
      NearestMatch(file, needle, change.offset - std::min(change.offset, change.before.size()));
  if (!match) return std::nullopt;
  // Adding the length of the bytes before gives the start of the expected bytes, not of the
  // needle.
  return *match + change.before.size();
}

namespace {

// The change as it is carried out, from its place found to the new text under the file's name.
class Reversal {
 public:
  Reversal(UndoContext& context, store::Entry& current, UndoDirection direction)
      : context_(context),
        current_(current),
        direction_(direction),
        path_(context.files.Current().fileName),
        journalKey_(JournalKey(path_)),
        savedNumber_(current.number),
        savedPosition_(current.position) {}

  bool Run() {
    const Status status = Carry();
    if (status.Ok()) {
      Reposition();
      return true;
    }
    Tell(context_.messages, status);
    return false;
  }

 private:
  bool Undoing() const { return direction_ == UndoDirection::kUndo; }
  platform::FileSteps& Steps() { return *context_.fileSteps; }

  Status Carry() {
    bool damaged = false;
    const std::optional<JournalEntry> entry =
        context_.journal.NextStep(journalKey_, direction_, &damaged);
    // A damaged journal is told apart from one that has no step left.
    if (damaged) return Status::Failed(std::string(kJournalDamaged));
    if (!entry) return Status::Failed(std::string(Undoing() ? kNothingToUndo : kNothingToRedo));
    const ChangeWindow& change = entry->change;
    // Undoing finds the bytes the change put in and puts back those it took out; redoing, the
    // other way round.
    const std::string& expected = Undoing() ? change.inserted : change.removed;
    const std::string& replacement = Undoing() ? change.removed : change.inserted;

    // Checked before any working file is written.
    if (!platform::MayReplace(path_)) return Status::Failed(ReadOnlyRefusal(path_));
    context_.reading.bibText.Close();
    // Compared again under the lock, so a change made by another program after the search refuses
    // the reversal.
    const platform::FileIdentity read = platform::IdentityOf(path_);
    // This stamp lets Reposition keep the scanner's offsets for bytes before the change.
    if (store::LineReader probe; probe.Open(path_)) readerStamp_ = probe.Stamp();
    const std::optional<std::uint64_t> place = FindChangePlace(path_, change, expected);
    if (!place) {
      return Status::Failed(std::string(Undoing() ? kUndoPlaceChanged : kRedoPlaceChanged));
    }
    // The backup is made only once the place is known.
    if (!BackupMadeOrWaived()) return Status::CalledOff();

    // Only the range `[place, place + expected.size())` changes; every other byte is copied.
    const NewTextResult text = WriteReplacedBytes(path_, {*place, *place + expected.size()},
                                                  replacement, context_.messages, Steps());
    if (text.failure != NewTextResult::Failure::kNone) {
      return Status::Failed(std::string(text.failure == NewTextResult::Failure::kCannotCreate
                                            ? kNoAuxiliaryFile
                                            : kNewTextFailed));
    }
    newText_.Take(text.workingFile);
    std::optional<platform::ExclusiveFileLock> lock =
        platform::ExclusiveFileLock::Acquire(path_, Steps());
    if (!lock || !lock->StillNames(path_) || platform::IdentityOf(path_) != read) {
      return Status::Failed(std::string(kFileChangedOnDisk));
    }
    if (!platform::ReplaceFileAtomically(path_, newText_.Name(), Steps(), /*synced=*/true)
             .Succeeded()) {
      return Status::Failed(std::string(kNewTextFailed));
    }
    lock.reset();
    // The step is marked with its place and the file's new identity.
    context_.journal.MarkStep(entry->step.id, Undoing(), *place, platform::IdentityOf(path_));
    changedAt_ = *place;
    return {};
  }

  // The first change of the file in a run keeps its old text as the backup, as every update
  // does. False when the user chose to abort after a failed backup.
  bool BackupMadeOrWaived() {
    store::BibFile& file = context_.files.Current();
    if (file.backupDone) return true;
    if (platform::MakeBackup(path_, Steps()).result.Succeeded()) {
      file.backupDone = true;
      return true;
    }
    // Without a way to ask, a failed backup aborts.
    return context_.askButtons && !context_.askButtons(kBackupFailed, "", "Abort", "Continue");
  }

  // The entries before the change stand where they stood; the current entry is the one of its
  // number in the new text.
  void Reposition() {
    // Bytes before `changedAt_` are unchanged, so the offsets the scanner noted there still hold.
    if (readerStamp_) context_.scanner.KeepOffsetsBefore(*readerStamp_, changedAt_);
    context_.scanner.RewindFiles(current_);
    if (savedPosition_ == 0) return;
    context_.scanner.GoToPosition(current_, context_.filter, savedNumber_, savedPosition_);
    // When that position is not reached, the scan is left at the file's start.
    if (current_.position != savedPosition_) context_.scanner.RewindFiles(current_);
  }

  UndoContext& context_;
  store::Entry& current_;
  const UndoDirection direction_;
  const std::string path_;
  const std::string journalKey_;  // the file as the journal names it
  // Number and position of the current entry before the change, used by Reposition.
  const std::uint32_t savedNumber_;
  const std::uint32_t savedPosition_;
  std::optional<store::FileStamp> readerStamp_;
  NewTextFile newText_;
  std::uint64_t changedAt_ = 0;
};

}  // namespace

bool TakeBackChange(UndoContext& context, store::Entry& current, UndoDirection direction) {
  // The operation lives for the whole reversal, including the repositioning.
  const store::Scanner::Operation operation(context.scanner);
  return Reversal(context, current, direction).Run();
}

}  // namespace quarto::update

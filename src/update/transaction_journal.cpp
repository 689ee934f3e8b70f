// Every change an update makes is recorded in the undo journal, when there is one: the bytes it
// took out of the file and the bytes it put in, found by comparing the old text with the new one
// before the new one takes the file's name.
#include <algorithm>

#include "platform/private_files.h"
#include "update/transaction.h"

namespace quarto::update {

Status Transaction::MeasureChange() {
  UndoJournal* journal = context_.journal;
  if (journal == nullptr || !store::FileExists(path_)) return {};
  // The bytes the new text copied from the start and the end of the old one are the same in
  // both: only those between are compared, which spares reading a large file twice over.
  change_ = ChangeWindowOfFiles(path_, newText_.Name(), unchangedBytes_, unchangedTailBytes_,
                                std::min(journal->LimitBytes(), kMaxJournalledChangeBytes));
  return {};
}

void Transaction::RecordChange() {
  UndoJournal* journal = context_.journal;
  if (journal == nullptr) return;
  const std::string key = JournalKey(path_);
  if (!change_) {
    // A change that cannot be taken back bars the way to the ones before it.
    journal->Forget(key);
    return;
  }
  if (change_->Changed()) journal->Record(key, platform::IdentityOf(path_), *change_);
}

}  // namespace quarto::update

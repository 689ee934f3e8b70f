#include "update/transaction.h"

#include "store/memory_location.h"

namespace quarto::update {

namespace {

// Replace and insert store one entry, held in memory; add and import queue theirs beside the
// working copy.
std::string QueueLocation(const UpdateContext& context, const UpdateRequest& request) {
  const bool many =
      request.operation == UpdateOperation::kAdd || request.operation == UpdateOperation::kImport;
  return many ? context.auxFileName : std::string(store::kXmsLocation);
}

}  // namespace

Transaction::Transaction(UpdateContext& context, store::Entry& current,
                         const UpdateRequest& request)
    : context_(context),
      current_(current),
      request_(request),
      path_(context.files.Current().fileName),
      encoding_(context.files.Current().encoding),
      savedNumber_(current.number),
      savedPosition_(current.position),
      savedLine_(current.lineNumber),
      writeContext_(context.fields),
      // Add and import may queue any number of entries: they wait in a working file where the
      // working copy lives, not in memory.
      queue_(QueueLocation(context, request), context.dialogs.messages) {
  writeContext_.fieldDelimit = context.settings.FieldDelimit;
  writeContext_.translateOut = context.translateOut;
  writeContext_.askButtons = context.dialogs.askButtons;
  // New text goes into the file in the file's own encoding.
  writeContext_.encoding = encoding_;
  writeContext_.texFallback = context.texFallback;
  // The refusal names the character and the entry that holds it (one of perhaps many imported),
  // in the one box that also says where the typed entries went.
  writeContext_.tellUnencodable = [this](const text::Unencodable& failure, std::string_view key) {
    unencodable_ = failure;
    unencodableKey_ = key;
  };
}

bool Transaction::Run() {
  if (const Status refusal = Admit(); !refusal.Ok()) {
    Tell(Messages(), refusal);
    return false;
  }
  // The questions come first, asked of the file as it was read; the change is then found and
  // made in the file as it is once they are answered.
  Status status = RunSteps({
      &Transaction::NoteCurrentEntry,    // where the current entry was read
      &Transaction::CheckFileMayChange,  // still there, still writable
      &Transaction::CheckSortOrder,      // the entries listed, the sort kept
      &Transaction::ChooseInsertion,     // add and import: where the entries go
      &Transaction::QueueEntries,        // under names that pass the duplicate test
      &Transaction::TakeFileAsItIsNow,   // the version the change is made to
      &Transaction::FindPlacesOfChange,  // the entry taken out, the place of new ones
      &Transaction::PlanNewText,         // the places of the new entries in file order
      &Transaction::KeepOwnText,         // an edited entry: its own text, changed
      &Transaction::TakeFileStyle,       // new entries: the style of the file's first
      &Transaction::WriteChange,         // backup, new text, rename
  });
  if (!status.Ok()) {
    Abandon(status);
    return false;
  }
  // The entries before the change stand where they stood: the scanner's notes of them stay.
  if (readerStamp_) context_.scanner.KeepOffsetsBefore(*readerStamp_, unchangedBytes_);
  Reposition();
  return true;
}

Status Transaction::RunSteps(std::initializer_list<UpdateStep> steps) {
  for (const UpdateStep step : steps) {
    Status status = (this->*step)();
    if (!status.Ok()) return status;
  }
  return {};
}

// What refuses an update before it begins: nothing is touched, not even the current entry.
Status Transaction::Admit() const {
  if (context_.files.linkMode) return Status::Failed(std::string(kLinkModeRefusal));
  if (context_.auxDir.empty() || context_.auxFileName.empty()) {
    return Status::Failed(std::string(kNoAuxFile));
  }
  // Nothing is current: there is no entry to replace or delete.
  if (Removes(request_.operation) && current_.position == 0) return Status::CalledOff();
  return {};
}

// Where the scan read the current entry, which the change is found by.
Status Transaction::NoteCurrentEntry() {
  if (request_.operation == UpdateOperation::kReplace) {
    Debug(request_.equivalent ? kEntriesEquivalent : kEntriesNotEquivalent);
  }
  currentPlace_ = context_.scanner.CurrentHeaderLinePlace();
  currentTail_ = CurrentHeaderTail(context_.scanner, current_);
  fileWasOpen_ = context_.reading.bibText.IsOpen();
  return {};
}

// The change itself, made while the user is asked to wait: the backup, the new text beside the
// file, and the new text under the file's name.
Status Transaction::WriteChange() {
  PleaseWaitNotice wait(context_.dialogs.pleaseWait);
  Status status = RunSteps({&Transaction::MakeBackup, &Transaction::WriteNewTextFile,
                            &Transaction::MeasureChange, &Transaction::TakeFileName});
  if (!status.Ok()) return status;
  RecordChange();
  if (tellOtherLinks_) {
    wait.End();
    Messages().ShowError(kOtherHardLinks);
  }
  Step("After transferring to bib");
  return status;
}

// A refusal of the change. Entries the user typed are kept first, and the refusal says where.
Status Transaction::Refusal(std::string_view reason) {
  const std::size_t kept = KeepTypedEntries();
  return Status::Failed(kept > 0 ? std::string(reason) + KeptEntriesNote(kept)
                                 : std::string(reason));
}

// The user called the change off after typing entries: they are kept, and a note says where.
Status Transaction::CallOffKeepingTypedEntries() {
  const std::size_t kept = KeepTypedEntries();
  return Status::CalledOff(kept > 0 ? KeptEntriesNote(kept) : std::string());
}

// Every way out of a change that was not made: the user is told why, and the current entry goes
// back where it stood. The queued entries (typed ones were kept by then) go first, with the
// working file that held them: a box may stand open for long, and nothing may be left behind
// should the program end before it closes.
void Transaction::Abandon(const Status& status) {
  DropAll();
  Tell(Messages(), status);
  PutBack();
}

bool UpdateFile(UpdateContext& context, store::Entry& current, const UpdateRequest& request) {
  // A file that cannot be opened again is told once, however often the update tries it.
  const store::Scanner::Operation operation(context.scanner);
  Transaction transaction(context, current, request);
  return transaction.Run();
}

}  // namespace quarto::update

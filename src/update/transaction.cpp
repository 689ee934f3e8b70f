#include "update/transaction.h"

#include <utility>

#include "store/file_names.h"

namespace quarto::update {

namespace {

// A file shorter than this is new: it gets a sort environment when the settings ask for one.
constexpr std::int64_t kNewFileSize = 4;

// Replace and insert store one entry, held in memory; add and import queue theirs beside the
// working copy.
std::string QueueLocation(const UpdateContext& context, const UpdateRequest& request) {
  const bool many =
      request.operation == UpdateOperation::kAdd || request.operation == UpdateOperation::kImport;
  return many ? context.auxFileName : "[xms]";
}

}  // namespace

Transaction::Transaction(UpdateContext& context, store::Entry& current,
                         const UpdateRequest& request)
    : context_(context),
      current_(current),
      request_(request),
      path_(context.files.Current().fileName),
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
}

bool Transaction::Run() {
  if (context_.files.linkMode) {
    Messages().ShowError(kLinkModeRefusal);
    return false;
  }
  if (context_.auxDir.empty() || context_.auxFileName.empty()) {
    Messages().ShowError(kNoAuxFile);
    return false;
  }
  // Nothing is current: there is no entry to replace or delete.
  if (Removes(request_.operation) && current_.position == 0) return false;
  if (request_.operation == UpdateOperation::kReplace) {
    Debug(request_.equivalent ? kEntriesEquivalent : kEntriesNotEquivalent);
  }
  currentPlace_ = context_.scanner.CurrentHeaderLinePlace();
  currentTail_ = CurrentHeaderTail(context_.scanner, current_);
  fileWasOpen_ = context_.reading.bibText.IsOpen();
  // The file was there when it was read and is gone now: it is not made again with only the
  // new entries in it.
  if (!store::FileExists(path_) && fileWasOpen_) return Refuse(kFileChangedOnDisk);
  if (WriteProtected()) return Refuse(ReadOnlyRefusal(path_));
  context_.reading.bibText.Close();

  sortState_ = search::ApplySortParameters(context_.sortParameters, context_.fields,
                                           context_.settings.TexInputs);
  keysNeeded_ = (context_.settings.CheckDuplicate || sortState_.mode != search::kSortModeOff) &&
                request_.operation != UpdateOperation::kDelete && !Equivalent();
  if (keysNeeded_ && NeedsEntryList()) ListEntries();
  if (!CheckSortedness()) return Refuse(kImproperlySorted);
  if (!ChooseInsertion()) {
    PutBack();
    return false;
  }

  QueueEntries();
  if (queue_.Count() == 0 && request_.operation != UpdateOperation::kDelete) {
    PutBack();
    return false;
  }

  // The questions are answered: the change is made to the file as it is now, which must stay
  // so until the new text takes its name.
  stamp_ = SizeAndTimeOf(path_);
  if (store::LineReader probe; probe.Open(path_)) readerStamp_ = probe.Stamp();
  if (!stamp_.exists && fileWasOpen_) return Refuse(kFileChangedOnDisk);
  if (const std::string_view refusal = RelistChangedFile(); !refusal.empty()) {
    return Refuse(refusal);
  }
  if (!LocateChange() || !ResolveInsertion()) return Refuse(kFileChangedOnDisk);
  context_.reading.bibText.Close();
  if (sortedInsertion_) {
    auto groups = PlanSortedMerge(path_, existing_, queuedRecords_, sortState_);
    if (!groups) return Refuse(kFileChangedOnDisk);
    plan_.groups = std::move(*groups);
  } else if (queue_.Count() > 0) {
    InsertionGroup group{insertAt_, {}};
    for (std::size_t i = 0; i < queue_.Count(); ++i)
      group.entries.push_back(i);
    plan_.groups.push_back(std::move(group));
  }
  // The groups stand in file order: the last new entry in the file becomes the current one,
  // whatever order the copies of the file write them in.
  if (!plan_.groups.empty()) lastWritten_ = plan_.groups.back().entries.back();

  PleaseWait(true);
  Step("Before Backup");
  if (!MakeBackup()) {
    PleaseWait(false);
    if (const std::size_t kept = KeepTypedEntries(); kept > 0) {
      Messages().ShowMessage(KeptEntriesNote(kept));
    }
    PutBack();
    return false;
  }
  Step("After Backup");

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
    PleaseWait(false);
    // Another program's change to the file can make its new text unwritable; that is the cause
    // the user needs to know.
    if (SizeAndTimeOf(path_) != stamp_) return Refuse(kFileChangedOnDisk);
    return Refuse(text.failure == NewTextResult::Failure::kCannotCreate ? kNoAuxiliaryFile
                                                                        : kNewTextFailed);
  }
  if (!Transfer(text.workingFile)) return false;
  Step("After transferring to bib");
  PleaseWait(false);
  // The entries before the change stand where they stood: the scanner's notes of them stay.
  if (readerStamp_) context_.scanner.KeepOffsetsBefore(*readerStamp_, text.unchangedBytes);
  Reposition();
  return true;
}

bool UpdateFile(UpdateContext& context, store::Entry& current, const UpdateRequest& request) {
  // A file that cannot be opened again is told once, however often the update tries it.
  const store::Scanner::Operation operation(context.scanner);
  Transaction transaction(context, current, request);
  return transaction.Run();
}

}  // namespace quarto::update

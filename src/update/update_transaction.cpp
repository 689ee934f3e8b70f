#include "update/update_transaction.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "common/fatal.h"
#include "common/text.h"
#include "platform/atomic_file.h"
#include "platform/file_lock.h"
#include "platform/file_system.h"
#include "platform/open_files.h"
#include "search/entry_list.h"
#include "search/sort_environment_writer.h"
#include "search/sort_key_record.h"
#include "search/sort_state.h"
#include "store/entry_span.h"
#include "store/file_names.h"
#include "store/label_match.h"
#include "store/line_reader.h"
#include "store/raw_text_search.h"
#include "store/working_copy.h"
#include "update/entry_relocation.h"
#include "update/queued_entry_store.h"
#include "update/update_new_text.h"
#include "update/update_placement.h"

namespace quarto::update {

namespace {

// A file shorter than this is new: it gets a sort environment when the settings ask for one.
constexpr std::int64_t kNewFileSize = 4;

// What tells that another program wrote the file while the update was reading it.
struct FileStamp {
  bool exists = false;
  std::uintmax_t size = 0;
  std::filesystem::file_time_type time{};
  bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::string& path) {
  std::error_code error;
  FileStamp stamp;
  stamp.size = std::filesystem::file_size(path, error);
  if (error) return {};
  stamp.time = std::filesystem::last_write_time(path, error);
  if (error) return {};
  stamp.exists = true;
  return stamp;
}

// Where new entries go that follow the entry ending at `entryEnd`: the start of the line after
// its closing line, or the next entry's "@" when that begins on the same line. Nothing: the end
// of the file's text.
std::optional<std::uint64_t> OffsetAfterEntry(const std::string& path, std::uint64_t entryEnd,
                                              bool& failed) {
  constexpr std::uint64_t kChunk = 4096;
  store::ByteFile file;
  failed = !file.Open(path);
  std::string chunk;
  for (std::uint64_t from = entryEnd; !failed && from < file.Size(); from += chunk.size()) {
    if (!file.Read({from, std::min(file.Size(), from + kChunk)}, chunk)) {
      failed = true;
      break;
    }
    for (std::size_t i = 0; i < chunk.size(); ++i) {
      if (chunk[i] == '@') return from + i;
      if (chunk[i] == '\n') return from + i + 1;
      if (chunk[i] == store::LineReader::kCtrlZ) return std::nullopt;
    }
  }
  return std::nullopt;
}

bool Removes(UpdateOperation operation) {
  return operation == UpdateOperation::kReplace || operation == UpdateOperation::kDelete;
}

// Replace and insert store one entry, held in memory; add and import queue theirs beside the
// working copy.
std::string QueueLocation(const UpdateContext& context, const UpdateRequest& request) {
  const bool many =
      request.operation == UpdateOperation::kAdd || request.operation == UpdateOperation::kImport;
  return many ? context.auxFileName : "[xms]";
}

class Transaction : public NewEntryQueue {
 public:
  Transaction(UpdateContext& context, store::Entry& current, const UpdateRequest& request)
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

  bool Run();

  // Add and import queue through these.
  void CheckName(std::string& name, bool interactive) override {
    CheckNameAgainstLists(name, interactive, "");
  }
  bool Queue(const store::Entry& entry) override;
  std::size_t Count() const override { return queue_.Count(); }
  bool RoomFor(std::uint64_t bytes) const override {
    const std::uint64_t room = queue_.Room();
    return room == 0 || room >= bytes;
  }
  void DropAll() override {
    queue_.Clear();
    queuedRecords_.clear();
    queuedNames_ = search::DuplicateNameIndex(queuedRecords_);
  }

 private:
  MessageSink& Messages() { return context_.dialogs.messages; }
  platform::FileSteps& Steps() { return *context_.fileSteps; }
  bool Equivalent() const {
    return request_.operation == UpdateOperation::kReplace && request_.equivalent;
  }
  // A step of the work, shown while the configuration asks for it.
  void Step(std::string_view step) {
    if (context_.settings.DebugLevel == 1) Messages().ShowMessage(step);
  }
  void Debug(std::string_view text) {
    if (context_.debugMessages) Messages().ShowMessage(text);
  }
  void PleaseWait(bool on) {
    if (context_.dialogs.pleaseWait) context_.dialogs.pleaseWait(on);
  }
  // Puts the current entry back where it stood before the update began, or, when another
  // program changed the file meanwhile, where that change moved it: its old number may now
  // belong to another entry.
  void PutBack() {
    if (ReadFromAnotherVersion()) RelocateCurrentEntry();
    context_.scanner.RewindFiles(current_);
    context_.scanner.GoToPosition(current_, context_.filter, savedNumber_, savedPosition_);
  }
  // The user may not write the file itself, or may not rename a new file over it where it lies
  // (the working file's directory is tested by making the working file).
  bool WriteProtected() const { return store::FileExists(path_) && !platform::MayReplace(path_); }
  bool Refuse(std::string_view message) {
    const std::size_t kept = KeepTypedEntries();
    Messages().ShowError(kept > 0 ? std::string(message) + KeptEntriesNote(kept)
                                  : std::string(message));
    PutBack();
    return false;
  }
  std::size_t KeepTypedEntries();

  bool ReadThisVersion() const;
  bool ReadFromAnotherVersion() const;
  std::optional<std::uint64_t> KnownHeaderLineOffset() const;
  bool LocateChange();
  bool LocateCurrentEntry();
  bool RelocateCurrentEntry();
  bool RemovedEntryUnchanged();
  bool NeedsEntryList() const;
  void ListEntries();
  bool CheckSortedness();
  std::string_view RelistChangedFile();
  bool ChooseInsertion();
  bool ResolveInsertion();
  std::optional<store::EntrySpan> FindChosenEntry(const InsertionPoint& point);
  bool UseSortedInsertion();
  void CheckNameAgainstLists(std::string& name, bool interactive, std::string_view oldName);
  bool RoomForEntry() const;
  bool QueueNewEntry(store::Entry& entry, bool interactive, std::string_view oldName);
  void QueueEntries();
  bool MakeBackup();
  bool WriteGroup(store::TextSink& sink, const InsertionGroup& group);
  bool Transfer(const std::string& workingFile);
  bool RepositionDirectly(const std::string& key, const std::string& label);
  void Reposition();

  UpdateContext& context_;
  store::Entry& current_;
  const UpdateRequest& request_;
  const std::string path_;
  // Where the current entry stands; moved with it when it is found again elsewhere.
  std::uint32_t savedNumber_;
  std::uint32_t savedPosition_;
  std::int32_t savedLine_;
  store::WriteContext writeContext_;

  // Where the scan found the current entry's header line, in the version of the file it read,
  // and the entry's header tail there.
  std::optional<store::Scanner::HeaderLinePlace> currentPlace_;
  std::size_t currentTail_ = 0;
  bool fileWasOpen_ = false;
  // The file once the questions were answered: the version the change is made to.
  FileStamp stamp_;
  // The file when its entries were listed.
  FileStamp listStamp_;
  bool listed_ = false;
  std::optional<InsertionPoint> chosen_;  // where the user put the new entries
  // The file as the update found it, to tell the scanner what of its notes still holds after.
  std::optional<::quarto::store::FileStamp> readerStamp_;
  NewTextPlan plan_;
  std::optional<std::uint64_t> insertAt_;  // where the entries go when not sorted; none: the end
  search::SortState sortState_;
  search::Pattern sortPattern_;
  bool keysNeeded_ = false;
  bool sortedInsertion_ = false;
  bool writeSortEnvironment_ = false;
  bool newFile_ = false;  // shorter than 4 bytes: an import brings the preamble of its file
  std::vector<search::SortKeyRecord> existing_;
  std::vector<search::SortKeyRecord> queuedRecords_;
  // The names of the two lists for the duplicate test; each takes in its list as it grows.
  search::DuplicateNameIndex existingNames_{existing_};
  search::DuplicateNameIndex queuedNames_{queuedRecords_};
  QueuedEntryStore queue_;
  std::size_t groupsWritten_ = 0;
  std::size_t lastWritten_ = 0;  // the queued entry that stands last in the file
};

// The current entry was read from the version of the file the change is made to.
bool Transaction::ReadThisVersion() const {
  return currentPlace_ && readerStamp_ && currentPlace_->line == savedLine_ &&
         currentPlace_->stamp == *readerStamp_;
}

// The current entry was read from a version of the file other than the one there now.
bool Transaction::ReadFromAnotherVersion() const {
  if (savedPosition_ == 0 || !currentPlace_) return false;
  store::LineReader now;
  return now.Open(path_) && now.Stamp() != currentPlace_->stamp;
}

// Where the current entry's header line begins, when the scan standing at that entry read this
// very version of the file: the entry is then found there instead of after every line before it.
std::optional<std::uint64_t> Transaction::KnownHeaderLineOffset() const {
  // A tail of 0: the scan stands at another entry's header.
  if (currentTail_ == 0 || !ReadThisVersion()) return std::nullopt;
  return currentPlace_->lineOffset;
}

// Where the removed entry lies and where an entry inserted before the current one goes, both
// found in the file as it is now: on the line the entry was read from, or else wherever lines put
// in or entries taken out above it have moved it.
bool Transaction::LocateChange() {
  if (!Removes(request_.operation) && request_.operation != UpdateOperation::kInsert) return true;
  if (current_.position == 0) return true;  // nothing current: an insert goes to the end
  if (LocateCurrentEntry()) return true;
  return RelocateCurrentEntry() && LocateCurrentEntry();
}

bool Transaction::LocateCurrentEntry() {
  const std::optional<std::uint64_t> lineOffset = KnownHeaderLineOffset();
  if (request_.operation == UpdateOperation::kInsert) {
    insertAt_ = FindEntryStart(path_, savedLine_, currentTail_, current_.key, lineOffset);
    return insertAt_.has_value();
  }
  const std::optional<store::EntrySpan> span = FindEntrySpan(
      path_, context_.scanner.EntryTypes(), savedLine_, currentTail_, current_.key, lineOffset);
  if (!span || !RemovedEntryUnchanged()) return false;
  plan_.removed = *span;
  insertAt_ = span->begin;
  return true;
}

// Finds the current entry by its key and its text as the user last saw it (an entry inserted
// before, by its key alone when its text changed), nearest to where it was; the scan is left
// standing at it in the file as it is now.
bool Transaction::RelocateCurrentEntry() {
  const store::Entry& wanted = current_;
  std::optional<store::Entry> found =
      RelocateEntry(context_.scanner, current_.key, savedLine_,
                    [&](const store::Entry& candidate) { return ReadsAlike(candidate, wanted); });
  // An entry is inserted before the current one even when another program changed that.
  if (!found && !Removes(request_.operation)) {
    found = RelocateEntry(context_.scanner, current_.key, savedLine_,
                          [](const store::Entry&) { return true; });
  }
  if (!found) return false;
  // Every entry counts in the position; the number keeps the distance the pattern made.
  const std::int64_t moved = std::int64_t{found->position} - savedPosition_;
  savedNumber_ = static_cast<std::uint32_t>(std::max<std::int64_t>(1, savedNumber_ + moved));
  savedPosition_ = found->position;
  savedLine_ = found->lineNumber;
  currentPlace_ = context_.scanner.CurrentHeaderLinePlace();
  currentTail_ = CurrentHeaderTail(context_.scanner, *found);
  return true;
}

// The entry a replace or delete takes away still reads as the user last saw it. Another program
// may have rewritten it meanwhile without moving its header: taking it away then would throw that
// change away unseen. Read from this very version of the file, it needs no second look.
bool Transaction::RemovedEntryUnchanged() {
  if (!Removes(request_.operation) || ReadThisVersion()) return true;
  store::Entry again;
  context_.scanner.RewindFiles(again);
  context_.scanner.GoToPosition(again, context_.filter, savedNumber_, savedPosition_);
  return again.position == savedPosition_ && ReadsAlike(again, current_);
}

// The file's entries are listed for the sortedness test, the sorted merge and the duplicate-name
// test. Without sorting, the one entry a replace or insert stores needs no list when no entry of
// the file can bear its name or one like it: the test would let the name pass without a word.
bool Transaction::NeedsEntryList() const {
  if (sortState_.mode != search::kSortModeOff || !sortState_.sortPatternPath.empty()) return true;
  if ((request_.operation != UpdateOperation::kReplace &&
       request_.operation != UpdateOperation::kInsert) ||
      request_.newEntries.size() != 1) {
    return true;
  }
  return store::MayHoldText(path_, text::RemoveBlanks(request_.newEntries.front().key), UINT64_MAX);
}

// Lists the file's entries as they are now, for the duplicate-name test, the sortedness test and
// the sorted merge.
void Transaction::ListEntries() {
  listStamp_ = StampOf(path_);
  existing_ = search::BuildEntryList(context_.scanner, sortState_, context_.fields, Messages(),
                                     context_.patternNotice);
  existingNames_ = search::DuplicateNameIndex(existing_);
  if (!listed_ && !sortState_.sortPatternPath.empty()) {
    search::LoadSortPattern(sortState_, sortPattern_, Messages(), context_.patternNotice);
  }
  listed_ = true;
}

bool Transaction::CheckSortedness() {
  if (request_.operation == UpdateOperation::kDelete || Equivalent() ||
      sortState_.mode == search::kSortModeOff || !keysNeeded_) {
    return true;
  }
  const bool enough = existing_.size() >= 2;
  const bool sorted = enough && search::IsListSorted(existing_, sortState_);
  if (sortState_.mode == search::kSortModeOn) {
    if (enough && !sorted) return false;
    sortedInsertion_ = true;
    return true;
  }
  Debug(sorted ? kFileSorted : kFileUnsorted);
  sortedInsertion_ = sorted;
  return true;
}

// When another program changed the file while the user was asked, its entries are listed again:
// the sortedness and the names queued are tested against the file the change is made to. The
// refusal to give, or nothing.
std::string_view Transaction::RelistChangedFile() {
  if (!listed_ || listStamp_ == stamp_) return {};
  ListEntries();
  if (sortState_.mode == search::kSortModeOn && existing_.size() >= 2 &&
      !search::IsListSorted(existing_, sortState_)) {
    return kImproperlySorted;
  }
  const std::string oldName =
      request_.operation == UpdateOperation::kReplace ? current_.key : std::string();
  store::Entry queued;
  for (std::size_t i = 0; i < queue_.Count(); ++i) {
    if (!queue_.Read(i, queued)) return kNewTextFailed;
    std::string name = queued.key;
    search::CheckDuplicateName(&existingNames_, name, oldName, context_.settings.CheckDuplicate,
                               nullptr);
    if (name.empty()) return kFileChangedOnDisk;
  }
  return {};
}

// Add and import ask where their entries go; false when the user cancelled. The place is found
// in the file only once the entries are typed (ResolveInsertion).
bool Transaction::ChooseInsertion() {
  if (sortedInsertion_ || request_.source == nullptr) return true;
  if (request_.operation != UpdateOperation::kAdd &&
      request_.operation != UpdateOperation::kImport) {
    return true;
  }
  chosen_ = request_.source->ChooseInsertion();
  if (!chosen_) return false;
  if (chosen_->place == InsertionPlace::kSorted) return UseSortedInsertion();
  return true;
}

// The chosen entry in the file as it is now: on its line, or else by its key nearest to it.
std::optional<store::EntrySpan> Transaction::FindChosenEntry(const InsertionPoint& point) {
  if (std::optional<store::EntrySpan> span = FindEntrySpan(
          path_, context_.scanner.EntryTypes(), point.headerLine, point.headerTail, point.key)) {
    return span;
  }
  const std::optional<store::Entry> found = RelocateEntry(
      context_.scanner, point.key, point.headerLine, [](const store::Entry&) { return true; });
  if (!found) return std::nullopt;
  const std::optional<store::Scanner::HeaderLinePlace> place =
      context_.scanner.CurrentHeaderLinePlace();
  return FindEntrySpan(path_, context_.scanner.EntryTypes(), found->lineNumber,
                       CurrentHeaderTail(context_.scanner, *found), point.key,
                       place ? std::optional(place->lineOffset) : std::nullopt);
}

// Where the chosen place is in the file as it is now; false when the entry chosen is gone.
bool Transaction::ResolveInsertion() {
  if (!chosen_ || sortedInsertion_) return true;
  switch (chosen_->place) {
    case InsertionPlace::kEnd:
    case InsertionPlace::kSorted:
      insertAt_.reset();
      return true;
    case InsertionPlace::kStart:
      insertAt_ = 0;
      return true;
    case InsertionPlace::kBefore:
    case InsertionPlace::kAfter: {
      const std::optional<store::EntrySpan> span = FindChosenEntry(*chosen_);
      if (!span) return false;
      if (chosen_->place == InsertionPlace::kBefore) {
        insertAt_ = span->begin;
        return true;
      }
      bool failed = false;
      insertAt_ = OffsetAfterEntry(path_, span->end, failed);
      return !failed;
    }
  }
  return false;
}

// Chosen by the user in a file that is not kept sorted: the entries go to their sorted places,
// for which the file's entries are listed now if the update did not need them so far.
bool Transaction::UseSortedInsertion() {
  if (!keysNeeded_) {
    keysNeeded_ = true;
    ListEntries();
  }
  sortedInsertion_ = true;
  return true;
}

void Transaction::CheckNameAgainstLists(std::string& name, bool interactive,
                                        std::string_view oldName) {
  const search::DuplicateNameQuestions questions{Messages(), context_.dialogs.askButtons,
                                                 context_.dialogs.askNewName};
  const search::DuplicateNameQuestions* asking = interactive ? &questions : nullptr;
  const bool check = context_.settings.CheckDuplicate;
  // The indexes answer as a test of every record would, without reading them all: an import
  // into a large file tests each name in constant time.
  search::CheckDuplicateName(keysNeeded_ ? &existingNames_ : nullptr, name, oldName, check, asking);
  if (!name.empty() && !queuedRecords_.empty()) {
    search::CheckDuplicateName(&queuedNames_, name, oldName, check, asking);
  }
}

// What is asked is room for one more entry where the queue keeps them.
bool Transaction::RoomForEntry() const {
  return RoomFor(kEntryRecordBytes);
}

bool Transaction::Queue(const store::Entry& entry) {
  if (!RoomForEntry()) return false;
  const auto number = static_cast<std::int32_t>(queue_.Count());
  if (!queue_.Add(entry)) return false;
  if (keysNeeded_) {
    queuedRecords_.push_back(
        search::MakeSortKeyRecord(entry, number, sortState_, sortPattern_, context_.fields));
  }
  return true;
}

bool Transaction::QueueNewEntry(store::Entry& entry, bool interactive, std::string_view oldName) {
  std::string name = entry.key;
  CheckNameAgainstLists(name, interactive, oldName);
  if (name.empty()) return false;
  if (!RoomForEntry()) {
    Messages().ShowError(kOutOfSpace);
    return false;
  }
  entry.key = name;
  return Queue(entry);
}

void Transaction::QueueEntries() {
  switch (request_.operation) {
    case UpdateOperation::kReplace:
    case UpdateOperation::kInsert: {
      const std::string oldName =
          request_.operation == UpdateOperation::kReplace ? current_.key : std::string();
      for (const store::Entry& newEntry : request_.newEntries) {
        store::Entry entry = newEntry;
        QueueNewEntry(entry, /*interactive=*/true, oldName);
      }
      return;
    }
    case UpdateOperation::kAdd:
    case UpdateOperation::kImport:
      if (request_.source != nullptr) request_.source->QueueEntries(*this);
      return;
    case UpdateOperation::kDelete:
      return;
  }
}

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

// Hands the entries the user typed to be kept when they cannot be stored: those queued, or the
// ones the update was given. How many were kept.
std::size_t Transaction::KeepTypedEntries() {
  if (!request_.keepTypedEntries || !context_.dialogs.keepEntries) return 0;
  std::vector<store::Entry> typed;
  store::Entry queued;
  for (std::size_t i = 0; i < queue_.Count(); ++i) {
    if (queue_.Read(i, queued)) typed.push_back(queued);
  }
  if (typed.empty()) typed.assign(request_.newEntries.begin(), request_.newEntries.end());
  const std::size_t count = typed.size();
  if (count > 0) context_.dialogs.keepEntries(std::move(typed));
  return count;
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
  if (!lock || !lock->StillNames(path_) || StampOf(path_) != stamp_) {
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

// True when the search for `label` from the file's start would stop at the one entry a replace or
// insert stored, and the current entry now stands there as that search would have left it. The
// entry took the place of the current one, so it is that entry's number when every entry counts;
// a header before it could still match, which the raw bytes before its line rule out unless they
// hold something like `key`. Otherwise the current entry is left anywhere, for the search.
bool Transaction::RepositionDirectly(const std::string& key, const std::string& label) {
  if (queue_.Count() != 1 || savedPosition_ == 0 || context_.filter.Restricts() ||
      (request_.operation != UpdateOperation::kReplace &&
       request_.operation != UpdateOperation::kInsert)) {
    return false;
  }
  store::Scanner& scanner = context_.scanner;
  scanner.GoToPosition(current_, context_.filter, savedPosition_, savedPosition_);
  if (current_.position != savedPosition_ ||
      !store::HeaderMatchesLabel(scanner.HeaderLine(), label)) {
    return false;
  }
  // Its line must begin with it: no other header shares the line.
  const std::optional<store::Scanner::HeaderLinePlace> place = scanner.CurrentHeaderLinePlace();
  if (!place) return false;
  store::ByteFile file;
  std::string start;
  constexpr std::uint64_t kLook = 256;
  if (!file.Open(path_) ||
      !file.Read({place->lineOffset, std::min(file.Size(), place->lineOffset + kLook)}, start)) {
    return false;
  }
  const std::size_t first = start.find_first_not_of(" \t");
  if (first == std::string::npos || start[first] != '@') return false;
  return !store::MayHoldText(path_, key, place->lineOffset);
}

void Transaction::Reposition() {
  store::Scanner& scanner = context_.scanner;
  store::Entry stored;
  if (queue_.Count() > 0 && queue_.Read(lastWritten_, stored)) {
    current_ = stored;
    if (context_.pattern.Restricts() && !context_.filter.Passes(current_)) {
      context_.pattern.active = false;
    }
    const std::string key = current_.key;
    const std::string label = "<" + key + ">";
    current_.number = 0;
    current_.position = 0;
    current_.lineNumber = 0;
    scanner.RewindFiles(current_);
    if (RepositionDirectly(key, label)) return;
    current_ = std::move(stored);
    current_.number = 0;
    current_.position = 0;
    current_.lineNumber = 0;
    scanner.RewindFiles(current_);
    if (!scanner.LocateEntry(current_, 0, /*readFields=*/true, label, context_.filter)) {
      scanner.RewindFiles(current_);
    }
    return;
  }
  // The entry that followed the deleted one now stands at its position; after the last entry
  // there is none, and nothing is current.
  scanner.RewindFiles(current_);
  if (savedPosition_ == 0) return;
  scanner.GoToPosition(current_, context_.filter, savedNumber_, savedPosition_);
  if (current_.position != savedPosition_) scanner.RewindFiles(current_);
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
  stamp_ = StampOf(path_);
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
    if (StampOf(path_) != stamp_) return Refuse(kFileChangedOnDisk);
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

}  // namespace

std::string ReadOnlyRefusal(std::string_view fileName) {
  return " " + std::string(fileName) + " is Read Only! ";
}

std::string KeptEntriesNote(std::size_t count) {
  if (count == 1) return " Your entry is on the clipboard - Paste brings it back. ";
  return " Your " + std::to_string(count) +
         " entries are on the clipboard - Paste brings them back. ";
}

std::string LatestContentsMessage(std::string_view workingFile) {
  return " Latest BIB contents can be found in file " + std::string(workingFile) + ". ";
}

bool UpdateFile(UpdateContext& context, store::Entry& current, const UpdateRequest& request) {
  // A file that cannot be opened again is told once, however often the update tries it.
  const store::Scanner::Operation operation(context.scanner);
  Transaction transaction(context, current, request);
  return transaction.Run();
}

}  // namespace quarto::update

#include "update/transaction.h"

#include <optional>
#include <utility>

#include "common/text.h"
#include "search/entry_list.h"
#include "search/sort_state.h"
#include "store/raw_text_search.h"

namespace quarto::update {

// The file's entries are listed for the sortedness test, the sorted merge and the duplicate-name
// test. Without sorting, the one entry a replace or insert stores needs no list when no entry of
// the file can bear its name or one like it: the test would let the name pass without a word.
// The entry a replace takes out does not count: the test never holds its own name against it.
bool Transaction::NeedsEntryList() {
  if (sortState_.mode != search::kSortModeOff || !sortState_.sortPatternPath.empty()) return true;
  if ((request_.operation != UpdateOperation::kReplace &&
       request_.operation != UpdateOperation::kInsert) ||
      request_.newEntries.size() != 1) {
    return true;
  }
  const std::string name = text::RemoveBlanks(request_.newEntries.front().key);
  const SizeAndTime looked = SizeAndTimeOf(path_);
  const std::optional<store::EntrySpan> own = ReplacedEntryAsRead();
  CountRawLook();
  if (store::MayHoldText(path_, name, UINT64_MAX, own.value_or(store::EntrySpan{}))) return true;
  nameRuledOut_ = RuledOutName{name, looked};
  return false;
}

// The bytes of the entry a replace takes out, found where the scan read it when the file is
// still the version it read. Nothing otherwise: the look then takes in every entry.
std::optional<store::EntrySpan> Transaction::ReplacedEntryAsRead() const {
  if (request_.operation != UpdateOperation::kReplace || currentTail_ == 0 || !currentPlace_ ||
      currentPlace_->line != savedLine_) {
    return std::nullopt;
  }
  store::LineReader probe;
  if (!probe.Open(path_) || probe.Stamp() != currentPlace_->stamp) return std::nullopt;
  return FindEntrySpan(path_, context_.scanner.EntryTypes(), savedLine_, currentTail_,
                       KeyInFile(current_.key), currentPlace_->lineOffset);
}

// Lists the file's entries as they are now, for the duplicate-name test, the sortedness test and
// the sorted merge.
void Transaction::ListEntries() {
  if (context_.wholeFileReads != nullptr) ++context_.wholeFileReads->entryListings;
  listStamp_ = SizeAndTimeOf(path_);
  existing_ = search::BuildEntryList(context_.scanner, sortState_, context_.fields, Messages(),
                                     context_.patternNotice);
  existingNames_ = search::DuplicateNameIndex(existing_);
  if (!listed_ && !sortState_.sortPatternPath.empty()) {
    search::LoadSortPattern(sortState_, sortPattern_, Messages(), context_.patternNotice);
  }
  listed_ = true;
}

// The sort in force and, when names are tested or entries sorted, the file's entries listed. A
// file that must be kept sorted and is not refuses the change.
Status Transaction::CheckSortOrder() {
  sortState_ = search::ApplySortParameters(context_.sortParameters, context_.fields,
                                           context_.settings.TexInputs);
  keysNeeded_ = (context_.settings.CheckDuplicate || sortState_.mode != search::kSortModeOff) &&
                request_.operation != UpdateOperation::kDelete && !Equivalent();
  if (keysNeeded_ && NeedsEntryList()) ListEntries();
  if (!CheckSortedness()) return Refusal(kImproperlySorted);
  return {};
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

bool Transaction::NameTaken(std::string_view name) {
  if (!keysNeeded_) {
    // No test needed the names so far: the file's are listed now, and those queued recorded.
    keysNeeded_ = true;
    ListEntries();
    store::Entry queued;
    for (std::size_t i = 0; i < queue_.Count(); ++i) {
      if (!queue_.Read(i, queued)) continue;
      queuedRecords_.push_back(search::MakeSortKeyRecord(
          queued, static_cast<std::int32_t>(i), sortState_, sortPattern_, context_.fields));
    }
  }
  existingNames_.Update();
  queuedNames_.Update();
  return !existingNames_.SimilarRecords(name).empty() || !queuedNames_.SimilarRecords(name).empty();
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

// The entries to store, queued under names that pass the duplicate test. When the user gave up
// every name, there is nothing left to store.
Status Transaction::QueueEntries() {
  QueueRequestedEntries();
  if (queue_.Count() == 0 && request_.operation != UpdateOperation::kDelete) {
    return Status::CalledOff();
  }
  return {};
}

void Transaction::QueueRequestedEntries() {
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

}  // namespace quarto::update

#include "update/transaction.h"

#include <algorithm>
#include <utility>

#include "store/entry_span.h"
#include "store/reader.h"
#include "update/entry_relocation.h"

namespace quarto::update {

namespace {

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

}  // namespace

// Where the current entry's header line begins, when the scan standing at that entry read this
// very version of the file: the entry is then found there instead of after every line before it.
std::optional<std::uint64_t> Transaction::KnownHeaderLineOffset() const {
  // A tail of 0: the scan stands at another entry's header.
  if (currentTail_ == 0 || !ReadThisVersion()) return std::nullopt;
  return currentPlace_->lineOffset;
}

// The entry taken out and the place new entries go, found in the file as it is now.
Status Transaction::FindPlacesOfChange() {
  if (!LocateChange() || !ResolveInsertion()) return Refusal(kFileChangedOnDisk);
  context_.reading.bibText.Close();
  return {};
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
    insertAt_ =
        FindEntryStart(path_, savedLine_, currentTail_, KeyInFile(current_.key), lineOffset);
    return insertAt_.has_value();
  }
  const std::optional<store::EntrySpan> span =
      FindEntrySpan(path_, context_.scanner.EntryTypes(), savedLine_, currentTail_,
                    KeyInFile(current_.key), lineOffset);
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

// Add and import ask where their entries go; the user may cancel. The place is found in the file
// only once the entries are typed (ResolveInsertion).
Status Transaction::ChooseInsertion() {
  if (sortedInsertion_ || request_.source == nullptr) return {};
  if (request_.operation != UpdateOperation::kAdd &&
      request_.operation != UpdateOperation::kImport) {
    return {};
  }
  chosen_ = request_.source->ChooseInsertion();
  if (!chosen_) return Status::CalledOff();
  if (chosen_->place == InsertionPlace::kSorted) UseSortedInsertion();
  return {};
}

// The chosen entry in the file as it is now: on its line, or else by its key nearest to it.
std::optional<store::EntrySpan> Transaction::FindChosenEntry(const InsertionPoint& point) {
  if (std::optional<store::EntrySpan> span =
          FindEntrySpan(path_, context_.scanner.EntryTypes(), point.headerLine, point.headerTail,
                        KeyInFile(point.key))) {
    return span;
  }
  const std::optional<store::Entry> found = RelocateEntry(
      context_.scanner, point.key, point.headerLine, [](const store::Entry&) { return true; });
  if (!found) return std::nullopt;
  const std::optional<store::Scanner::HeaderLinePlace> place =
      context_.scanner.CurrentHeaderLinePlace();
  return FindEntrySpan(path_, context_.scanner.EntryTypes(), found->lineNumber,
                       CurrentHeaderTail(context_.scanner, *found), KeyInFile(point.key),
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
void Transaction::UseSortedInsertion() {
  if (!keysNeeded_) {
    keysNeeded_ = true;
    ListEntries();
  }
  sortedInsertion_ = true;
}

// The places of the new entries: each in its sorted place, or all at the one place chosen.
Status Transaction::PlanNewText() {
  if (sortedInsertion_) {
    auto groups = PlanSortedMerge(path_, existing_, queuedRecords_, sortState_, encoding_);
    if (!groups) return Refusal(kFileChangedOnDisk);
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
  return {};
}

}  // namespace quarto::update

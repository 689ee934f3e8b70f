/*
 * Builds the texts find looks at from an entry and drives the scan. Step reads entries through the
 * scanner, folds each with AppendFindFolded, offers it to the FindList and reports taken matches
 * to the callback. StandAt and ShownAt move the shared entry elsewhere and remember where the scan
 * stood in resumeAt_, so the next Step returns there before reading on. Whether only the looked-at
 * fields are read is decided once, in the constructor.
 */
#include "search/find_scan.h"

#include "store/entry_year.h"

namespace quarto::search {

namespace {

constexpr const char* kLookedAt[] = {"author", "editor", "title", "year", "date"};

}  // namespace

FindFields FindFieldsOf(const store::Entry& entry) {
  std::string_view year = store::ValueNamed(entry, "year");
  if (year.empty()) year = store::LeadingYear(store::ValueNamed(entry, "date"));
  return {.key = entry.key,
          .authors = store::ValueNamed(entry, "author"),
          .editors = store::ValueNamed(entry, "editor"),
          .title = store::ValueNamed(entry, "title"),
          .year = year};
}

FindScan::FindScan(store::Scanner& scanner, store::Entry& entry, const store::FieldTable& fields,
                   const store::EntryFilter& filter)
    : scanner_(scanner), entry_(entry), filter_(filter) {
  // A field the table does not declare cannot be chosen: the entries are then read whole.
  readsOnlyLooked_ = true;
  for (const char* name : kLookedAt) {
    const int field = fields.Find(name);
    // Zero means the table has no such field, so neither case allows reading only these fields; a
    // field that is found still joins looked_.
    if (field == 0 || field > fields.DeclaredLength()) readsOnlyLooked_ = false;
    if (field > 0) looked_.set(static_cast<std::size_t>(field));
  }
}

void FindScan::Restart() {
  resumeAt_.reset();
  scanner_.RewindFiles(entry_);
}

bool FindScan::ReadNext() {
  if (readsOnlyLooked_ && !filter_.Restricts()) return scanner_.NextEntryReading(entry_, looked_);
  // The read counts only when the scanner lands on exactly the next number, e.g. entry 7 after 6.
  const std::uint32_t target = entry_.number + 1;
  return scanner_.LocateEntry(entry_, target, /*readFields=*/true, "", filter_) &&
         entry_.number == target;
}

bool FindScan::Step(FindList& list, int count, const MatchSeen& seen) {
  if (resumeAt_) {
    const FoundPlace resume = *resumeAt_;
    resumeAt_.reset();
    // Position zero means the scan stood before the first entry, so it rewinds instead of moving.
    if (resume.position == 0) {
      scanner_.RewindFiles(entry_);
    } else {
      MoveTo(resume);
    }
  }
  for (int i = 0; i < count; ++i) {
    if (!ReadNext()) return false;
    ++entriesRead_;
    const FindFields fields = FindFieldsOf(entry_);
    folded_.clear();
    AppendFindFolded(fields, folded_);
    const FoundPlace place{entry_.number, entry_.position};
    const std::optional<std::size_t> index = list.Offer(place, folded_);
    if (index && seen) seen(*index, place, fields);
  }
  return true;
}

void FindScan::MoveTo(FoundPlace place) {
  // As Goto does: back to before the entry when it lies behind, then on to it.
  if (entry_.position >= place.position) scanner_.RepositionBefore(entry_, place.number);
  scanner_.GoToPosition(entry_, filter_, place.number, place.position);
}

void FindScan::StandAt(FoundPlace place) {
  // Only the first place left is kept, so several StandAt calls in a row still return to where the
  // scan stood.
  if (!resumeAt_) resumeAt_ = FoundPlace{entry_.number, entry_.position};
  MoveTo(place);
}

FoundTexts FindScan::ShownAt(FoundPlace place) {
  StandAt(place);
  return ShownTexts(FindFieldsOf(entry_));
}

}  // namespace quarto::search

#include "search/entry_list.h"

#include <cstdint>

#include "common/text.h"
#include "store/entry.h"
#include "store/entry_filter.h"

namespace quarto::search {

std::vector<SortKeyRecord> BuildEntryList(store::Scanner& scanner, SortState& state,
                                          const store::FieldTable& fields, MessageSink& messages,
                                          PatternFileNotice* notice) {
  const bool readFields = state.keyFieldNumber != 0 || !state.sortPatternPath.empty();
  Pattern sortPattern;
  LoadSortPattern(state, sortPattern, messages, notice);
  // Every entry counts, so that entry numbers are positions in the file.
  const store::PassEveryEntry everyEntry;
  store::Entry entry;
  scanner.RewindFiles(entry);
  std::vector<SortKeyRecord> records;
  std::uint32_t lastPosition = 0;
  for (std::uint32_t n = 1;; ++n) {
    if (!scanner.LocateEntry(entry, n, readFields, "", everyEntry)) break;
    // An entry already passed means the move went round past the end of the file.
    if (entry.position <= lastPosition) break;
    lastPosition = entry.position;
    entry.key = text::RemoveBlanks(entry.key);
    // An entry without a name has no name to be a duplicate of and no place in the order.
    if (entry.key.empty() || entry.key == store::kUnNamedKey) continue;
    records.push_back(MakeSortKeyRecord(entry, entry.lineNumber, state, sortPattern, fields));
  }
  scanner.RewindFiles(entry);
  return records;
}

bool IsListSorted(std::span<const SortKeyRecord> records, const SortState& state) {
  if (records.size() < 2) return false;
  for (std::size_t i = 1; i < records.size(); ++i) {
    if (!records[i].key.empty() && CompareEntries(state, records[i], records[i - 1]) == -1) {
      return false;
    }
  }
  return true;
}

}  // namespace quarto::search

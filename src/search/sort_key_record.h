// One entry as the sort sees it: whether it passes the sort pattern, a number that finds it
// again (its header line in the file, or its place among new entries), its name and the value of
// the key field. The lists of these live in memory; the two-line text form is for lists kept in
// a file.
#pragma once

#include <cstdint>
#include <string>

#include "search/pattern.h"
#include "search/sort_state.h"
#include "store/entry.h"
#include "store/field_table.h"
#include "store/line_reader.h"
#include "store/writer.h"

namespace quarto::search {

struct SortKeyRecord {
  bool passes = false;
  std::int32_t number = 0;
  std::string key;       // no blanks; empty marks the end of a list read from a file
  std::string keyValue;  // the key field's short form, trimmed; empty without a key criterion

  bool operator==(const SortKeyRecord&) const = default;
};

// The record of `entry` under `state`: the pass flag from `sortPattern` (only while the state
// has a pattern file), the key without blanks and the key field's short form trimmed of blanks,
// exactly as the record reads back from its text form.
SortKeyRecord MakeSortKeyRecord(const store::Entry& entry, std::int32_t number,
                                const SortState& state, const Pattern& sortPattern,
                                const store::FieldTable& fields);

// Line 1: "1" or "0", the number, one blank, the key; line 2, only while the state has a key
// field: the key value. Lines end in the sink's line ending. False when a write failed.
bool WriteSortKeyRecord(store::TextSink& out, const SortKeyRecord& record, const SortState& state);

// Reads a record written under the same state. At the end of the file the key is empty.
SortKeyRecord ReadSortKeyRecord(store::LineReader& in, const SortState& state);

// CompareEntries for two records.
inline int CompareEntries(const SortState& state, const SortKeyRecord& a, const SortKeyRecord& b) {
  return CompareEntries(state, a.key, a.keyValue, a.passes, b.key, b.keyValue, b.passes);
}

}  // namespace quarto::search

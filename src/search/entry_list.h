// The existing-entry list: one sort-key record per entry of the open file, made at the start of
// an update for the duplicate-name test and the sorted merge, and the test whether such a list
// is in sorted order. The records are held in memory (a vector), which is what the later hash
// lookup and single sort want; the two-line text form remains for lists kept in a file.
#pragma once

#include <span>
#include <vector>

#include "common/message_sink.h"
#include "search/sort_key_record.h"
#include "search/sort_state.h"
#include "store/field_table.h"
#include "store/scanner.h"

namespace quarto::search {

// Lists every entry of the open file in file order, each with its header line as its number.
// Entries are counted whatever the active pattern (none is applied while listing) and are read
// with their fields only when the state has a key field or a sort pattern. The sort pattern is
// loaded anew; a pattern file that cannot be read is reported as LoadSortPattern reports it and
// dropped from `state`. Entries without a name are left out. The scanner is left rewound: the
// caller puts its current entry back. Callers that need no sort keys need not call it.
std::vector<SortKeyRecord> BuildEntryList(store::Scanner& scanner, SortState& state,
                                          const store::FieldTable& fields, MessageSink& messages,
                                          PatternFileNotice* notice = nullptr);

// True when every record with a key sorts after or like the one before it. Fewer than two
// records give false: what a file of 0 or 1 entries counts as is the caller's decision.
bool IsListSorted(std::span<const SortKeyRecord> records, const SortState& state);

}  // namespace quarto::search

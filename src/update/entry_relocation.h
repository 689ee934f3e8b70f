// Finds an entry again in a file that another program changed after the entry was read: a line
// put in above it or an entry cut before it moves it, but its key and its text still tell it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "store/entry.h"
#include "store/scanner.h"

namespace quarto::update {

// True for an entry that is the one looked for.
using EntryTest = std::function<bool(const store::Entry& candidate)>;

// The entry whose key is exactly `key` and that passes `test`; of several, the one whose header
// stands nearest to line `nearLine`. The scan is left standing at it, fields read, every entry
// counted (its number is its position). Nothing when no entry passes; the scan then stands
// anywhere. Only entries whose key stands on their header line are found.
std::optional<store::Entry> RelocateEntry(store::Scanner& scanner, std::string_view key,
                                          std::int32_t nearLine, const EntryTest& test);

// The test that an entry reads exactly as `entry` did: its type, its key and every field, named
// and valued as they were, in the same order.
bool ReadsAlike(const store::Entry& candidate, const store::Entry& entry);

}  // namespace quarto::update

// Where an update's changes fall in the file: the bytes of the entry it removes, and the places its
// new entries go, before a chosen entry or in sorted order. Every entry is found again by its
// header line and its key, so a file that no longer holds it there is never changed blindly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "search/sort_key_record.h"
#include "search/sort_state.h"
#include "store/entry.h"
#include "store/entry_span.h"
#include "store/file_encoding.h"
#include "store/scanner.h"

namespace quarto::update {

// The header tail (see store::LocateEntrySpan) of `entry` when the scanner stands at it, else 0.
std::size_t CurrentHeaderTail(const store::Scanner& scanner, const store::Entry& entry);

// The header tail of the entry on line `headerLine` of `path` whose key is `key`: `preferredTail`
// when it leads to that entry, else the first "@" of the line that does. Nothing when the line
// holds no such entry. `lineOffset`, as for store::LocateEntrySpan, is where that line is known to
// begin.
std::optional<std::size_t> FindHeaderTail(const std::string& path, std::int32_t headerLine,
                                          std::size_t preferredTail, std::string_view key,
                                          std::optional<std::uint64_t> lineOffset = std::nullopt);

// The bytes of that entry (its end found as store::LocateEntrySpan finds it), and the offset of its
// "@".
std::optional<store::EntrySpan> FindEntrySpan(
    const std::string& path, const store::EntryTypeTable& entryTypes, std::int32_t headerLine,
    std::size_t preferredTail, std::string_view key,
    std::optional<std::uint64_t> lineOffset = std::nullopt);
std::optional<std::uint64_t> FindEntryStart(const std::string& path, std::int32_t headerLine,
                                            std::size_t preferredTail, std::string_view key,
                                            std::optional<std::uint64_t> lineOffset = std::nullopt);

// An entry looked for by the line of its header and its key.
struct EntryPlace {
  std::int32_t headerLine = 0;
  std::string_view key;
};

// FindEntryStart(path, headerLine, 0, key) for every place, read in one pass through the file
// while the places come in the order of their lines (a place on an earlier line than the one
// before it is looked for on its own). Nothing for a place that is not found.
std::vector<std::optional<std::uint64_t>> FindEntryStarts(const std::string& path,
                                                          std::span<const EntryPlace> places);

// New entries that go to one place of the file, in the order they are written there.
struct InsertionGroup {
  std::optional<std::uint64_t> at;   // the offset of an existing entry's "@"; none: the end
  std::vector<std::size_t> entries;  // indexes into the new entries
};

// The sorted merge: each new entry goes before the first existing entry that sorts after it, or
// to the end of the file; entries that sort alike keep the order they were given in. `existing`
// lists the file's entries in file order by header line. Groups come in file order, the end
// last. Nothing when an existing entry is not found where its record says. One sort of the new
// entries and one pass along the existing ones place them all, as taking the new entries one by
// one in sorted order would.
std::optional<std::vector<InsertionGroup>> PlanSortedMerge(
    const std::string& path, std::span<const search::SortKeyRecord> existing,
    std::span<const search::SortKeyRecord> newEntries, const search::SortState& state,
    text::Encoding encoding = text::Encoding::kUtf8);

}  // namespace quarto::update

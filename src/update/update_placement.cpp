#include "update/update_placement.h"

#include <algorithm>
#include <deque>
#include <numeric>

#include "common/text.h"
#include "store/file_encoding.h"
#include "store/label_match.h"
#include "store/line_reader.h"
#include "store/reader.h"
#include "store/reading_state.h"

namespace quarto::update {

namespace {

// Line `headerLine` of the file as the scanner sees a header line: tabs as blanks, no trailing
// blanks. Nothing when the file has no such line.
std::optional<std::string> ShownLine(const std::string& path, std::int32_t headerLine,
                                     std::optional<std::uint64_t> lineOffset) {
  if (headerLine < 1) return std::nullopt;
  store::LineReader reader;
  if (!reader.Open(path)) return std::nullopt;
  std::string line;
  if (lineOffset) {
    if (!reader.Seek(*lineOffset) || !reader.ReadLine(line)) return std::nullopt;
  } else {
    for (std::int32_t n = 0; n < headerLine; ++n) {
      if (!reader.ReadLine(line)) return std::nullopt;
    }
  }
  if (reader.Failed()) return std::nullopt;
  return std::string(text::TrimRight(text::TabsToBlanks(line)));
}

// The scanner shows a nameless entry under a placeholder key; either form names it.
bool KeyMatches(std::string_view found, std::string_view key) {
  return found == key || (found.empty() && key == store::kUnNamedKey);
}

bool Leads(const std::string& path, std::int32_t headerLine, std::size_t tail, std::string_view key,
           std::optional<std::uint64_t> lineOffset) {
  return store::LocateEntryStart(path, headerLine, tail, key, lineOffset).has_value();
}

}  // namespace

std::size_t CurrentHeaderTail(const store::Scanner& scanner, const store::Entry& entry) {
  const std::string& header = scanner.HeaderLine();
  if (entry.position == 0 || header.empty()) return 0;
  std::string key = store::HeaderKeyText(header);
  text::DecodeInPlace(key, scanner.FileEncoding());
  const bool same = key == entry.key || (key.empty() && entry.key == store::kUnNamedKey);
  return same ? text::TrimRight(text::TabsToBlanks(header)).size() : 0;
}

std::optional<std::size_t> FindHeaderTail(const std::string& path, std::int32_t headerLine,
                                          std::size_t preferredTail, std::string_view key,
                                          std::optional<std::uint64_t> lineOffset) {
  if (preferredTail > 0 && Leads(path, headerLine, preferredTail, key, lineOffset)) {
    return preferredTail;
  }
  const std::optional<std::string> line = ShownLine(path, headerLine, lineOffset);
  if (!line) return std::nullopt;
  for (std::size_t at = line->find('@'); at != std::string::npos; at = line->find('@', at + 1)) {
    const std::size_t tail = line->size() - at;
    if (tail != preferredTail && Leads(path, headerLine, tail, key, lineOffset)) return tail;
  }
  return std::nullopt;
}

std::optional<store::EntrySpan> FindEntrySpan(const std::string& path,
                                              const store::EntryTypeTable& entryTypes,
                                              std::int32_t headerLine, std::size_t preferredTail,
                                              std::string_view key,
                                              std::optional<std::uint64_t> lineOffset) {
  const std::optional<std::size_t> tail =
      FindHeaderTail(path, headerLine, preferredTail, key, lineOffset);
  if (!tail) return std::nullopt;
  return store::LocateEntrySpan(path, entryTypes, headerLine, *tail, key, lineOffset);
}

std::optional<std::uint64_t> FindEntryStart(const std::string& path, std::int32_t headerLine,
                                            std::size_t preferredTail, std::string_view key,
                                            std::optional<std::uint64_t> lineOffset) {
  const std::optional<std::size_t> tail =
      FindHeaderTail(path, headerLine, preferredTail, key, lineOffset);
  if (!tail) return std::nullopt;
  return store::LocateEntryStart(path, headerLine, *tail, key, lineOffset);
}

std::vector<std::optional<std::uint64_t>> FindEntryStarts(const std::string& path,
                                                          std::span<const EntryPlace> places) {
  std::vector<std::optional<std::uint64_t>> starts(places.size());
  store::LineReader reader;
  bool ended = !reader.Open(path);
  std::int32_t lineNumber = 0;  // the lines read so far
  std::string line;             // the last of them, and where it begins
  std::uint64_t lineOffset = 0;
  std::string next;
  std::string shown;  // the line as the scanner sees a header line
  std::int32_t shownNumber = 0;
  // Takes a header apart where it needs no more of the file: a header whose key stands on a
  // later line is left to FindEntryStart, which reads on from the header's own line.
  store::ReadingState probe;
  bool probeFresh = false;
  for (std::size_t i = 0; i < places.size(); ++i) {
    const EntryPlace& place = places[i];
    if (place.headerLine < 1) continue;
    if (place.headerLine < lineNumber) {
      starts[i] = FindEntryStart(path, place.headerLine, 0, place.key);
      continue;
    }
    while (!ended && lineNumber < place.headerLine) {
      if (!reader.ReadLine(next)) {
        ended = true;
        break;
      }
      line.swap(next);
      lineOffset = reader.LastLineOffset();
      ++lineNumber;
    }
    if (lineNumber < place.headerLine || reader.Failed()) continue;
    if (shownNumber != lineNumber) {
      shown = text::TrimRight(text::TabsToBlanks(line));
      shownNumber = lineNumber;
    }
    for (std::size_t at = shown.find('@'); at != std::string::npos; at = shown.find('@', at + 1)) {
      if (!probeFresh) probeFresh = probe.Open(path);
      std::string header = shown.substr(at);
      const store::HeaderParts parts = TakeHeaderApart(header, probe);
      if (!probeFresh || parts.lookedAtNextLine) {
        probeFresh = false;
        starts[i] = FindEntryStart(path, place.headerLine, 0, place.key);
        break;
      }
      store::Entry entry;
      store::SetTypeAndKey(entry, header, parts);
      if (KeyMatches(entry.key, place.key)) {
        starts[i] = lineOffset + at;
        break;
      }
    }
  }
  return starts;
}

std::optional<std::vector<InsertionGroup>> PlanSortedMerge(
    const std::string& path, std::span<const search::SortKeyRecord> existing,
    std::span<const search::SortKeyRecord> newEntries, const search::SortState& state,
    text::Encoding encoding) {
  std::vector<std::size_t> order(newEntries.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Stable: two entries that sort alike are both written, in the order they were queued.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return search::CompareEntries(state, newEntries[a], newEntries[b]) < 0;
  });

  std::vector<InsertionGroup> groups;
  std::vector<EntryPlace> places;  // the existing entry each group but one at the end goes before
  std::deque<std::string> keysInFile;  // their keys as the file holds them
  std::optional<std::size_t> groupTarget;
  bool groupOpen = false;
  std::size_t next = 0;  // the first existing entry not yet passed
  for (const std::size_t index : order) {
    // Passes the existing entries that sort before or like the new one.
    while (next < existing.size() &&
           search::CompareEntries(state, newEntries[index], existing[next]) >= 0) {
      ++next;
    }
    const std::optional<std::size_t> target =
        next < existing.size() ? std::optional<std::size_t>(next) : std::nullopt;
    if (!groupOpen || target != groupTarget) {
      groups.emplace_back();
      if (target) {
        keysInFile.push_back(store::KeyInFile(existing[*target].key, encoding));
        places.push_back({existing[*target].number, keysInFile.back()});
      }
      groupTarget = target;
      groupOpen = true;
    }
    groups.back().entries.push_back(index);
  }

  // The targets come in file order: one pass through the file finds them all.
  const std::vector<std::optional<std::uint64_t>> starts = FindEntryStarts(path, places);
  for (std::size_t i = 0; i < starts.size(); ++i) {
    if (!starts[i]) return std::nullopt;
    groups[i].at = starts[i];
  }
  return groups;
}

}  // namespace quarto::update

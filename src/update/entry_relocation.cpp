#include "update/entry_relocation.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace quarto::update {

std::optional<store::Entry> RelocateEntry(store::Scanner& scanner, std::string_view key,
                                          std::int32_t nearLine, const EntryTest& test) {
  const store::PassEveryEntry everyEntry;
  const std::string label = "<" + std::string(key) + ">";
  store::Entry probe;
  scanner.RewindFiles(probe);
  std::optional<store::Entry> best;
  // The label search goes round to the file's start after its last match: a position that does
  // not grow has been seen.
  std::uint32_t passed = 0;
  while (scanner.LocateEntry(probe, 0, /*readFields=*/true, label, everyEntry) &&
         probe.position > passed) {
    passed = probe.position;
    // The label compares letters without regard to case; the key must be the very same.
    if (probe.key != key || !test(probe)) continue;
    if (!best || std::abs(probe.lineNumber - nearLine) < std::abs(best->lineNumber - nearLine)) {
      best = probe;
    }
  }
  if (!best) return std::nullopt;
  store::Entry found;
  scanner.RewindFiles(found);
  scanner.GoToPosition(found, everyEntry, best->position, best->position);
  if (found.position != best->position) return std::nullopt;
  return found;
}

bool ReadsAlike(const store::Entry& candidate, const store::Entry& entry) {
  const auto sameSlot = [](const store::EntrySlot& a, const store::EntrySlot& b) {
    return a.name == b.name && a.value == b.value;
  };
  return candidate.key == entry.key && candidate.entryType == entry.entryType &&
         std::ranges::equal(candidate.slots, entry.slots, sameSlot);
}

}  // namespace quarto::update

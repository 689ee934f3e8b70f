// The sorted merge as first described, the reference the single-sort merge is tested against.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "search/sort_key_record.h"
#include "search/sort_state.h"
#include "update/update_placement.h"

namespace quarto::update {

// The merge as first described: n times, the new entry not yet placed that sorts first (of
// entries that sort alike, the one queued first) is taken, the existing entries it sorts after
// or like are passed, and it goes before the next one, each place looked for on its own.
inline std::optional<std::vector<InsertionGroup>> MergeOneByOne(
    const std::string& path, const std::vector<search::SortKeyRecord>& existing,
    const std::vector<search::SortKeyRecord>& newEntries, const search::SortState& state) {
  std::vector<bool> placed(newEntries.size(), false);
  std::vector<InsertionGroup> groups;
  std::optional<std::size_t> groupTarget;
  std::size_t next = 0;
  for (std::size_t n = 0; n < newEntries.size(); ++n) {
    std::optional<std::size_t> selected;
    for (std::size_t i = 0; i < newEntries.size(); ++i) {
      if (placed[i]) continue;
      if (!selected || search::CompareEntries(state, newEntries[i], newEntries[*selected]) < 0) {
        selected = i;
      }
    }
    placed[*selected] = true;
    while (next < existing.size() &&
           search::CompareEntries(state, newEntries[*selected], existing[next]) >= 0) {
      ++next;
    }
    const std::optional<std::size_t> target =
        next < existing.size() ? std::optional<std::size_t>(next) : std::nullopt;
    if (groups.empty() || target != groupTarget) {
      InsertionGroup group;
      if (target) {
        group.at = FindEntryStart(path, existing[*target].number, 0, existing[*target].key);
        if (!group.at) return std::nullopt;
      }
      groups.push_back(group);
      groupTarget = target;
    }
    groups.back().entries.push_back(*selected);
  }
  return groups;
}

}  // namespace quarto::update

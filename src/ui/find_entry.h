// Find as you type: a one-line prompt over the list of entries that hold every word typed, which
// narrows with each character. The scan runs in steps between keys, so the first matches show
// while it goes on and typing is never held up. Choosing an entry makes it current; Esc goes back
// to the entry that was current.
#pragma once

#include <cstdint>

#include "ui/browse_context.h"
#include "ui/entry_lists.h"

namespace quarto::ui {

// Entries the scan reads between two looks at the keyboard.
inline constexpr int kFindEntriesPerStep = 256;

// How much a run's scan read: how often it started from the first entry and how many entries it
// read in all.
struct FindScanCounts {
  int starts = 0;
  std::uint64_t entriesRead = 0;
};

EntryListResult FindEntry(const BrowseContext& context, FindScanCounts* counts = nullptr);

}  // namespace quarto::ui

// The two lists built on the bibliography: the key list (keys of 100 entries a page, in five
// columns) and the overview (20 entries a page, one a line, with chosen fields beside each key).
// Choosing an entry makes it current; cancelling goes back to the entry that was current.
#pragma once

#include "ui/browse_context.h"

namespace quarto::ui {

struct EntryListResult {
  bool listed = false;   // at least one entry could be shown
  bool changed = false;  // another entry is current now
};

inline constexpr int kKeyListPageSize = 100;
inline constexpr int kOverviewPageSize = 20;

EntryListResult EntryKeyList(const BrowseContext& context);

// Starts at entry 1 when `startAtFirst` is set (a pattern has just been applied) or no entry is
// current, else at the current entry; `startAtFirst` is cleared.
EntryListResult OverviewList(const BrowseContext& context, bool& startAtFirst);

}  // namespace quarto::ui

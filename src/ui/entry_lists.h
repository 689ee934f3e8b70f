// The two lists built on the bibliography: the key list (a page of keys in columns; 100 in five
// columns on an 80 x 25 screen) and the overview (one entry a line with chosen fields beside each
// key; 20 a page on an 80 x 25 screen). Both take the screen's size and follow its changes.
// Choosing an entry makes it current; cancelling goes back to the entry that was current.
#pragma once

#include "ui/browse_context.h"

namespace quarto::ui {

struct EntryListResult {
  bool listed = false;   // at least one entry could be shown
  bool changed = false;  // another entry is current now
};

EntryListResult EntryKeyList(const BrowseContext& context);

// Starts at entry 1 when `startAtFirst` is set (a pattern has just been applied) or no entry is
// current, else at the current entry; `startAtFirst` is cleared.
EntryListResult OverviewList(const BrowseContext& context, bool& startAtFirst);

}  // namespace quarto::ui

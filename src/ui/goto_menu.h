// The Goto menu: moves the current entry by label, by number, through the key list or the
// overview, to the first or to the last entry.
#pragma once

#include "ui/browse_context.h"

namespace quarto::ui {

// Runs the menu and the chosen command. A move to another entry sets `scrollOffset` to 0;
// `patternApplied` is handed to the overview. True when the menu was left by a press on the
// menu bar's row, which the caller hands on to the bar.
bool GotoMenu(const BrowseContext& context, int& scrollOffset, bool& patternApplied);

}  // namespace quarto::ui

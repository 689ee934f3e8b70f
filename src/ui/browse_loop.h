// The program's main screen: one entry at a time in the framed view under the top menu, and the
// dispatcher of every command of that menu, until the user leaves.
#pragma once

#include "display/entry_display.h"
#include "ui/browse_context.h"

namespace quarto::ui {

// Runs until the user leaves. The current entry stands before the first entry on entry; the
// view stays empty until the first command.
void BrowseLoop(const BrowseContext& context, display::EntryDisplay& display);

}  // namespace quarto::ui

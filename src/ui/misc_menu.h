// The Misc menu: the About box, counting entries, the Options and sorting screens, changing the
// working directory, a shell, suspending the program, and switching the view.
#pragma once

#include "ui/browse_context.h"

namespace quarto::ui {

// Runs the menu and the chosen command. True when the menu was left by a press on the menu
// bar's row, which the caller hands on to the bar.
bool MiscMenu(const BrowseContext& context);

void AboutBox(const BrowseContext& context);
// Both close the bibliography file while the user is away and read the current entry again
// afterwards, so that changes made meanwhile are seen.
void DosShell(const BrowseContext& context);
void Suspend(const BrowseContext& context);

}  // namespace quarto::ui

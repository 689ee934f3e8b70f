// The Dump menu: writes the current entry, all entries, a range of entry numbers or the entries
// an order file names to the dump file, and sets what a dump writes (the fields, and whole
// entries or one line of values per entry).
#pragma once

#include "ui/browse_context.h"

namespace quarto::ui {

// Runs the menu until a dump was made or the user quit it. The current entry is where it was
// afterwards. True when the menu was left by a press on the menu bar's row, which the caller
// hands on to the bar.
bool DumpCommand(const BrowseContext& context);

}  // namespace quarto::ui

// The sort parameters screen: edits the current or the default sort parameters, loads them from
// another file's sort environment and writes them into the open bibliography file.
#pragma once

#include "ui/browse_context.h"

namespace quarto::ui {

// Runs the screen. On acceptance the edited set becomes the current parameters, the default
// ones, both or neither, as the user says. True when it rewrote the open bibliography file (also
// when the user then cancelled).
bool SortParametersScreen(const BrowseContext& context);

}  // namespace quarto::ui

// The Files screen: the eight bibliography file names of the set, the dump file, the current
// file and link mode, edited in one place; leaving it with Esc puts everything back as it was.
#pragma once

#include "ui/browse_context.h"

namespace quarto::ui {

// Edits the file set, the dump file name and link mode in place. The screen does not open or
// close bibliography files: on return the file the set marks current (in link mode the linked
// files) is the one the browse loop's file switch goes to.
void FilesMenu(const BrowseContext& context);

}  // namespace quarto::ui

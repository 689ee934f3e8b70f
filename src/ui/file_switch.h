// Switching the browse loop from one bibliography file of the set to another: the leaving
// file's place is kept in its record, the arriving file is opened with its own sort environment,
// read-only state and backup flag, and its saved entry is made current again.
#pragma once

#include "ui/browse_context.h"

namespace quarto::ui {

// Alt+1 ... Alt+8: file `index` of the set, after the bibliography-file check. A place of the
// set without a file, or a file the check gives up on, leaves the open file as it is.
void SwitchToFile(const BrowseContext& context, int index);

// The Files command: whatever file the Files screen leaves current becomes the open one.
void FilesCommand(const BrowseContext& context);

}  // namespace quarto::ui

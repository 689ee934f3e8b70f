// Runs a file update for a browse command: the update's questions and notices go through the
// browse screen's boxes, and the view is emptied when the update leaves no entry to show.
#pragma once

#include "ui/browse_context.h"
#include "update/update_transaction.h"

namespace quarto::ui {

// The update's view of the browse state, asking through `context.dialogs`. The context must
// outlive the result.
update::UpdateContext MakeUpdateContext(const BrowseContext& context);

// Runs the update on the current entry; afterwards, when the current entry fails the active
// pattern, the view is emptied and the pattern switched off, and when no entry is current the
// view is emptied. True when the file was changed.
bool RunUpdate(const BrowseContext& context, const update::UpdateRequest& request);

}  // namespace quarto::ui

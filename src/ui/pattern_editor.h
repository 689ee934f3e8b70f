// The pattern editor behind the top menu's " Patt. ": builds the active pattern in postfix order
// (terms, then the operators that combine them), switches it on and off, sets whether case
// matters, and saves it to or loads it from a pattern file.
#pragma once

#include "ui/browse_context.h"

namespace quarto::ui {

// Edits context.pattern until the user leaves: with Enter (or RETURN) the pattern stays as
// edited, with Esc it is put back as it was on entry, switch included.
void PatternEditor(const BrowseContext& context);

// The browse loop's " Patt. ": the editor, then the current entry counted again under the
// pattern now in force. An entry the new pattern refuses leaves the view empty. `patternApplied`
// is set when a pattern is left active while an entry was current.
void PatternCommand(const BrowseContext& context, bool& patternApplied);

}  // namespace quarto::ui

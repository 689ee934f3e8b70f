// At start-up, the working files an earlier run left beside the bibliography files (a run killed
// during an update, or a new text kept when it could not take the file's place) are named once.
// Empty ones are removed when the user agrees; ones holding text are only named, never removed.
#pragma once

#include <string>
#include <vector>

#include "ui/browse_context.h"

namespace quarto::ui {

// The question that names `files` (at most four by name, then how many more).
std::string StaleWorkingFilesQuestion(const std::vector<std::string>& files);

// The note that names `files`, left because they hold text.
std::string KeptWorkingFilesNote(const std::vector<std::string>& files);

// Asks about the empty stale working files beside the named bibliography files, if there are any,
// and removes them when the user answers Yes; then names those holding text, which stay.
void OfferToRemoveStaleWorkingFiles(const BrowseContext& context);

}  // namespace quarto::ui

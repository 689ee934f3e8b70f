// Where the open file's working copy goes, chosen again when the open file or the AuxDir list
// changes: the first place of the list that can take a copy of the file, the old copy removed.
#pragma once

#include <string_view>

#include "ui/browse_context.h"

namespace quarto::ui {

// Replaces context.auxFileName by a new working copy for the open file (empty when no place
// qualifies and the user gives up); the AuxDir prompt may replace the list.
void ChooseWorkingCopy(const BrowseContext& context);

// True when the AuxDir list has an item in the open file's own directory ("[bibdir]"), so that a
// change of the open file may move the working copy.
bool AuxDirFollowsOpenFile(std::string_view auxDir);

}  // namespace quarto::ui

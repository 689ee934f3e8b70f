// Writes sort parameters into the open bibliography file as its own sort environment.
#pragma once

#include "search/sort_parameters.h"
#include "ui/browse_context.h"

namespace quarto::ui {

inline constexpr const char* kSortBackupFailed = " Couldn't back up file! ";
inline constexpr const char* kSortNoRoom = " Insufficient memory/disk space! ";

// Rewrites the open file with `parameters` as the environment at its top, in place of an old one
// that begins in the first five lines; every other byte stays. Refused like every change of a
// file in link mode, for a read-only file and without a working copy. The file is backed up first
// when this run has not done so yet (the user may go on without the backup), and the new text
// replaces the old one atomically. True when the file was rewritten.
bool SaveSortEnvironment(const BrowseContext& context, const search::SortParameters& parameters);

}  // namespace quarto::ui

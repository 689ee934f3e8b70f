// Pattern files: the prompts that load a pattern from a ".ptn" file and save one to it. A file
// holds exactly one pattern record, byte for byte.
#pragma once

#include <string>

#include "platform/atomic_file.h"
#include "search/pattern.h"
#include "ui/browse_context.h"

namespace quarto::ui {

// Replaces `path` by the record of `pattern`, followed by the fields its terms name rather than
// number, at one stroke, so that a failed save never leaves half a record under the name.
platform::FileStepResult WritePatternFile(const std::string& path, const search::Pattern& pattern);

// Loads a pattern file into `pattern`. With an empty `name` it asks for the name first (in a box
// at row 21); with a name given it tries that name first and asks again (at row 10, as at
// start-up) only when it fails. After a failure the prompt comes back; an empty answer gives up.
// A loaded pattern is switched on exactly when its program is not empty. True when one was
// loaded; otherwise `pattern` is unchanged.
bool LoadPattern(const BrowseContext& context, search::Pattern& pattern, const std::string& name);

// Asks for a file name and writes the pattern to it; " Nothing to save! " for an empty program.
// An existing file is overwritten only when the user says so.
void SavePattern(const BrowseContext& context, const search::Pattern& pattern);

}  // namespace quarto::ui

// Writes the sort parameters as a sort environment, the block a bibliography file may carry at
// its top so that it is sorted the same way wherever it is opened; and puts one in front of a
// file's text in place of an old one.
#pragma once

#include <string>
#include <string_view>

#include "search/sort_parameters.h"
#include "store/writer.h"

namespace quarto::search {

// How many lines from the top an old environment that is replaced may begin in.
inline constexpr int kReplacedEnvironmentLines = 5;

// Writes "\sort{", one "  key{value}" line per setting in force and "}", in the sink's line
// ending. Only criteria the order uses, and that have what they need (a key field, a pattern
// file), are written with their settings; a file whose mode is off gets the mode line alone.
// The new-file setting is never written: only the configuration can set it. False when a write
// failed.
bool WriteSortEnvironment(store::TextSink& out, const SortParameters& parameters);

// The text of a file with `parameters` written as its sort environment at the top, in the line
// ending of the text's first line (LF when it has none). An old environment whose "\sort{" line
// is among the first five lines is left out, from that line to the one whose closing brace ends
// it (each such line starts one), or, when its braces never balance, up to the first line that
// begins with "@" (or to the end); every other byte is kept as it was.
std::string WithSortEnvironment(std::string_view text, const SortParameters& parameters);

}  // namespace quarto::search

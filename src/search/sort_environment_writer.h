// Writes the sort parameters as a sort environment, the block a bibliography file may carry at
// its top so that it is sorted the same way wherever it is opened.
#pragma once

#include "search/sort_parameters.h"
#include "store/writer.h"

namespace quarto::search {

// Writes "\sort{", one "  key{value}" line per setting in force and "}", in the sink's line
// ending. Only criteria the order uses, and that have what they need (a key field, a pattern
// file), are written with their settings; a file whose mode is off gets the mode line alone.
// The new-file setting is never written: only the configuration can set it. False when a write
// failed.
bool WriteSortEnvironment(store::TextSink& out, const SortParameters& parameters);

}  // namespace quarto::search

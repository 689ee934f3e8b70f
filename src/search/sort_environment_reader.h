// Reads a sort environment: the block of key lines after a "\sort{" line, in the configuration's
// "sort" section or at the top of a bibliography file.
#pragma once

#include "search/sort_parameters.h"
#include "store/line_reader.h"

namespace quarto::search {

// Reads the environment's lines into `parameters`; the file stands on the line after the one that
// opened it. Returns true when the end of the file was reached.
bool ReadSortEnvironment(store::LineReader& file, SortParameters& parameters);

}  // namespace quarto::search

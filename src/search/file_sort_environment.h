// Finds the sort environment a bibliography file may carry at its top and reads it over the
// configured sort parameters.
#pragma once

#include <string>

#include "search/sort_parameters.h"

namespace quarto::search {

// How many lines from the start of a file are looked at for the "\sort{" line.
inline constexpr int kSortEnvironmentSearchLines = 6;

// The sort parameters in force for the file `path`: `defaults`, with the file's own environment
// read over them when one of its first six lines, blanks removed and lower-cased, is "\sort{".
// A file that cannot be opened has no environment of its own and gets `defaults`.
SortParameters ReadFileSortEnvironment(const std::string& path, const SortParameters& defaults);

}  // namespace quarto::search

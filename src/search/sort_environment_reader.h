// Reads a sort environment: the block of key lines after a "\sort{" line, in the configuration's
// "sort" section or at the top of a bibliography file; and finds that line in a file.
#pragma once

#include <string>
#include <string_view>

#include "search/sort_parameters.h"
#include "store/line_reader.h"

namespace quarto::search {

// How many lines from the start of a file are looked at for its own environment, when it is
// opened.
inline constexpr int kSortEnvironmentSearchLines = 6;
// How many lines of a bibliography file are searched for the environment to load.
inline constexpr int kLoadedEnvironmentLines = 5;

// True when the line (without its ending), its blanks left out, is "\sort{" in any case:
// "  \SORT {  " opens an environment too.
bool OpensSortEnvironment(std::string_view line);

// Reads the environment's lines into `parameters`; the file stands on the line after the one that
// opened it. Returns true when the end of the file was reached.
bool ReadSortEnvironment(store::LineReader& file, SortParameters& parameters);

// The sort parameters in force for the file `path`: `defaults`, with the file's own environment
// read over them when it opens in one of the first six lines. A file that cannot be opened has no
// environment of its own and gets `defaults`.
SortParameters ReadFileSortEnvironment(const std::string& path, const SortParameters& defaults);

enum class SortEnvironmentLoad { kLoaded, kNotFound, kCannotOpen };

// Reads the environment of the file `path` over `parameters`: the "\sort{" line is looked for in
// the first five lines, or anywhere with `wholeFile` (a configuration file's "sort" section may
// stand far down). Nothing found or nothing readable leaves `parameters` as they were.
SortEnvironmentLoad LoadSortEnvironment(const std::string& path, bool wholeFile,
                                        SortParameters& parameters);

}  // namespace quarto::search

// A bibliography file's own sort environment as a whole: put in front of the file's text in place
// of an old one, and found in another file to take its settings over.
#pragma once

#include <string>
#include <string_view>

#include "search/sort_parameters.h"

namespace quarto::search {

// How many lines from the top an old environment that is replaced may begin in.
inline constexpr int kReplacedEnvironmentLines = 5;
// How many lines of a bibliography file are searched for the environment to load.
inline constexpr int kLoadedEnvironmentLines = 5;

// The text of a file with `parameters` written as its sort environment at the top, in the line
// ending of the text's first line (LF when it has none). An old environment whose "\sort{" line
// is among the first five lines is left out, from that line to the one whose closing brace ends
// it (each such line starts one), or, when its braces never balance, up to the first line that
// begins with "@" (or to the end); every other byte is kept as it was.
std::string WithSortEnvironment(std::string_view text, const SortParameters& parameters);

enum class SortEnvironmentLoad { kLoaded, kNotFound, kCannotOpen };

// Reads the environment of the file `path` over `parameters`: the "\sort{" line is looked for in
// the first five lines, or anywhere with `wholeFile` (a configuration file's "sort" section may
// stand far down). Nothing found or nothing readable leaves `parameters` as they were.
SortEnvironmentLoad LoadSortEnvironment(const std::string& path, bool wholeFile,
                                        SortParameters& parameters);

}  // namespace quarto::search

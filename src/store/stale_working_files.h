// Working files that an earlier run left beside a bibliography: one killed in the middle of an
// update, or the new text kept when it could not take the file's place.
#pragma once

#include <string>
#include <vector>

namespace quarto::store {

// True for the name of a working file: ".quarto-" and the six characters that make it unique.
bool IsWorkingFileName(const std::string& name);

// The working files in `directory` ("" = the current one) that belong to the user and that no
// process has open (a running session holds its own), by full name, sorted.
std::vector<std::string> FindStaleWorkingFiles(const std::string& directory);

}  // namespace quarto::store

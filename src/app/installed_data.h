// Where the installed configuration and help files lie.
#pragma once

#include <string>

namespace quarto::app {

// The installed data directories, as a ";" list to search: the one beside the running program
// (<prefix>/share/quarto for <prefix>/bin/quarto, so that an install into any prefix, or a
// package unpacked elsewhere, finds its own files), then the one the build was configured to
// install into.
std::string InstalledDataDirs(const std::string& executablePath);

}  // namespace quarto::app

/*
 * Puts the expanded data directory found from the program's own location, when there is one, ahead
 * of the build's configured directory in a single search list.
 */
#include "app/installed_data.h"

#include "store/file_names.h"

namespace quarto::app {

std::string InstalledDataDirs(const std::string& executablePath) {
  const std::string programDirectory = store::SplitFileName(executablePath).directory;
  std::string dirs;
  // A bare program name such as "quarto" has no directory part, so the list is then only the
  // configured directory, with no ";".
  if (!programDirectory.empty()) {
    dirs = store::ExpandPath(programDirectory + QUARTO_DATA_DIR_FROM_PROGRAM) + ";";
  }
  return dirs + QUARTO_DATA_DIR;
}

}  // namespace quarto::app

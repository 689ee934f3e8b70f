// What the program learns from the process it runs in: its arguments, its environment, where
// its executable lies, and whether standard output is a terminal.
#pragma once

#include <string>
#include <vector>

#include "common/environment.h"

namespace quarto::platform {

struct ProcessContext {
  std::vector<std::string> arguments;  // argument 0 is the program as started
  Environment environment;
  std::string executablePath;  // full path of the running program
  bool stdoutIsTerminal = false;
  // The locale's character set is UTF-8: the terminal then shows code page 850's letters best.
  bool utf8Locale = false;
};

ProcessContext ReadProcessContext(int argc, char** argv);

}  // namespace quarto::platform

// The seam through which the program hands the terminal to another program (the user's shell)
// and takes it back afterwards.
#pragma once

#include <string>

namespace quarto::platform {

class ShellRunner {
 public:
  virtual ~ShellRunner() = default;
  // Gives the terminal back to the user, runs `program` without arguments in the inherited
  // environment, waits for it to end and lets the next screen take the terminal again. -1 when
  // the program could not be run at all, else its exit status.
  virtual int RunShell(const std::string& program) = 0;
};

}  // namespace quarto::platform

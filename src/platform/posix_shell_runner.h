// Runs the user's shell (or any program) on the terminal the program gives up for the time:
// the full-screen mode is left first, and the next screen presented takes the terminal again.
#pragma once

#include <string>

#include "platform/shell_runner.h"
#include "screen/terminal.h"

namespace quarto::platform {

class PosixShellRunner : public platform::ShellRunner {
 public:
  explicit PosixShellRunner(screen::Terminal& terminal) : terminal_(terminal) {}

  // Runs `program` (a path; no search along PATH) with itself as its only argument and the
  // inherited environment. While it runs, Ctrl-C and Ctrl-\ reach the program, not this one.
  int RunShell(const std::string& program) override;

 private:
  screen::Terminal& terminal_;
};

}  // namespace quarto::platform

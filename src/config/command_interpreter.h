// Finds the command interpreter the shell command runs.
#pragma once

#include <string>

#include "common/environment.h"

namespace quarto::config {

// The user's own shell ($SHELL) when it is set and not empty; otherwise the first executable
// "sh" along PATH; empty when there is neither, and the shell command is then refused.
std::string FindCommandInterpreter(const Environment& environment);

}  // namespace quarto::config

// Run-wide switches the Options screen changes that belong to no other part of the state.
#pragma once

#include "common/environment.h"

namespace quarto::ui {

struct RunSwitches {
  // Whether the shell swaps the program out (shown and switched on the Options screen). It starts
  // as the configuration allows; this system always runs the shell directly.
  bool swapOn = true;
  // The program's environment, for "%NAME" items of directory lists typed on the Options screen.
  Environment environment;
};

}  // namespace quarto::ui

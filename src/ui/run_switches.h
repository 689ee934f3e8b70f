// Run-wide switches the Options screen changes that belong to no other part of the state.
#pragma once

#include "common/environment.h"

namespace quarto::ui {

struct RunSwitches {
  // The program's environment, for "%NAME" items of directory lists typed on the Options screen.
  Environment environment;
};

}  // namespace quarto::ui

// Turns ncurses' mouse reports into the press, release and move events of buttons 1-3 at a
// screen cell, keeping track of the buttons held down in between.
#pragma once

#include <cstdint>
#include <vector>

#include "screen/terminal.h"

namespace quarto::platform {

class MouseDecoder {
 public:
  // `state` is the report's button state (ncurses' bstate bits); x and y count from 0. A press
  // outside a screen of `size` is not reported; other reports there are put on its edge.
  std::vector<screen::TerminalEvent> Decode(std::uint64_t state, int x, int y,
                                            screen::ScreenSize size = {});
  // Bit 0 left, bit 1 right, bit 2 middle.
  int ButtonsHeld() const { return held_; }
  // Forgets the buttons, when the terminal was given back and may have missed a release.
  void Reset() { held_ = 0; }

 private:
  int held_ = 0;
};

}  // namespace quarto::platform

// Time as the user interface needs it: the pause between the steps of an exploding window and
// the 50 ms flash, and the time limit while waiting for a mouse button to be released. Tests
// pass a clock that does not wait.
#pragma once

#include <cstdint>

namespace quarto::screen {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual void Sleep(int milliseconds) = 0;
  // Milliseconds since an arbitrary start.
  virtual std::int64_t NowMilliseconds() = 0;
};

}  // namespace quarto::screen

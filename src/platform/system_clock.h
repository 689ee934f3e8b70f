// The clock of the running program: real sleeps and a monotonic time, which no change of the
// system's date can turn back.
#pragma once

#include "screen/clock.h"

namespace quarto::platform {

class SystemClock : public screen::Clock {
 public:
  void Sleep(int milliseconds) override;
  std::int64_t NowMilliseconds() override;
};

}  // namespace quarto::platform

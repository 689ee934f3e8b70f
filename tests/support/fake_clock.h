// A clock that never waits: Sleep moves its time on at once and remembers each pause, so timed
// behaviour (explode steps, flashes, the mouse-release limit) is tested instantly and exactly.
#pragma once

#include <cstdint>
#include <numeric>
#include <vector>

#include "screen/clock.h"

namespace quarto::testing {

class FakeClock : public screen::Clock {
 public:
  void Sleep(int milliseconds) override {
    pauses.push_back(milliseconds);
    now += milliseconds;
  }
  std::int64_t NowMilliseconds() override { return now; }

  std::int64_t TotalSlept() const { return std::accumulate(pauses.begin(), pauses.end(), 0LL); }

  std::int64_t now = 0;
  std::vector<int> pauses;
};

}  // namespace quarto::testing

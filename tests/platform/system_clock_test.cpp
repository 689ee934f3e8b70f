/*
 * Checks that Sleep waits at least the given number of milliseconds, as NowMilliseconds measures
 * them, and that a zero or negative wait returns at once.
 */
#include "platform/system_clock.h"

#include <gtest/gtest.h>

namespace quarto::platform {
namespace {

TEST(SystemClockTest, SleepWaitsAtLeastThatManyMilliseconds) {
  SystemClock clock;
  const std::int64_t before = clock.NowMilliseconds();
  clock.Sleep(30);
  const std::int64_t slept = clock.NowMilliseconds() - before;
  EXPECT_GE(slept, 30);
  EXPECT_LT(slept, 3000);  // milliseconds, not microseconds
  const std::int64_t again = clock.NowMilliseconds();
  clock.Sleep(0);
  clock.Sleep(-5);
  EXPECT_LT(clock.NowMilliseconds() - again, 20);
}

}  // namespace
}  // namespace quarto::platform

/*
 * Gives the screen's Clock real time: Sleep blocks the calling thread, and NowMilliseconds reads
 * the steady clock.
 */
#include "platform/system_clock.h"

#include <chrono>
#include <thread>

namespace quarto::platform {

void SystemClock::Sleep(int milliseconds) {
  // A zero or negative wait returns at once.
  if (milliseconds <= 0) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::int64_t SystemClock::NowMilliseconds() {
  const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count();
}

}  // namespace quarto::platform

// The peak resident memory of this process, and a way to start measuring it afresh, so that each
// operation run in-process gets a peak of its own.
#pragma once

#include <sys/resource.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace quarto::bench {

// Starts the peak over from the memory resident now. False when the kernel does not allow it;
// the peak then covers the whole run so far.
inline bool ResetPeakMemory() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

// The peak resident memory since the last reset (VmHWM), or since the start (ru_maxrss) when
// /proc cannot be read; -1 when neither can.
inline std::int64_t PeakMemoryKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
  }
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return -1;
  return usage.ru_maxrss;
}

}  // namespace quarto::bench

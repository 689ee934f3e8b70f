// Available memory from the kernel's own estimate, or the free pages when that is missing.
#include "platform/memory_info.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace quarto::platform {
namespace {

// "MemAvailable" counts the caches the kernel would drop for a program, which the plain free
// page count leaves out; it is what a user means by memory still to be had.
std::uint64_t MemAvailableFromProc() {
  std::ifstream meminfo("/proc/meminfo");
  std::string line;
  while (std::getline(meminfo, line)) {
    std::istringstream fields(line);
    std::string name;
    std::uint64_t kilobytes = 0;
    if (fields >> name >> kilobytes && name == "MemAvailable:") return kilobytes * 1024;
  }
  return 0;
}

std::uint64_t FreePages() {
  const long pages = sysconf(_SC_AVPHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

}  // namespace

std::uint64_t AvailableMemoryBytes() {
  const std::uint64_t available = MemAvailableFromProc();
  return available != 0 ? available : FreePages();
}

}  // namespace quarto::platform

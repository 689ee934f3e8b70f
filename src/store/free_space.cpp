#include "store/free_space.h"

#include <string>

#include "platform/file_system.h"
#include "platform/memory_info.h"
#include "store/file_names.h"
#include "store/memory_location.h"

namespace quarto::store {

std::uint64_t FreeSpace(std::string_view location) {
  if (IsMemoryLocation(location)) return platform::AvailableMemoryBytes();
  // The directory is asked, because the file itself need not exist yet.
  const std::string directory = SplitFileName(location).directory;
  return platform::AvailableDiskBytes(directory.empty() ? "." : directory).value_or(0);
}

}  // namespace quarto::store

// What the system reports about its memory, for the About box.
#pragma once

#include <cstdint>

namespace quarto::platform {

// The memory the system could give to programs now, in bytes; 0 when it cannot be told.
std::uint64_t AvailableMemoryBytes();

}  // namespace quarto::platform

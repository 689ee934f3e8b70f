// The room left at a working-copy location: on the disk of a directory, or in memory for the
// memory stores.
#pragma once

#include <cstdint>
#include <string_view>

namespace quarto::store {

// The bytes that can still be written at `location`: "[xms]" and "[ems]" have the available
// memory; a file name or directory (ending in "/") has the free space of its file system. 0 when
// the system cannot tell.
std::uint64_t FreeSpace(std::string_view location);

}  // namespace quarto::store

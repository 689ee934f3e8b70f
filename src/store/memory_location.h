// The memory locations of a working copy, "[xms]" and "[ems]": names in an AuxDir list, and in
// the places that take a working copy's location, that stand for memory rather than a directory.
#pragma once

#include <string_view>

namespace quarto::store {

inline constexpr std::string_view kXmsLocation = "[xms]";
inline constexpr std::string_view kEmsLocation = "[ems]";

// True for "[xms]" and "[ems]" spelled exactly so: a list item is lowered before it is compared,
// and any other spelling is a file name.
constexpr bool IsMemoryLocation(std::string_view location) {
  return location == kXmsLocation || location == kEmsLocation;
}

}  // namespace quarto::store

// The memory registers: stored text snippets named "0"-"9" and "A"-"Z" that the one-line
// editors can paste and store.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "common/unicode.h"

namespace quarto::config {

class MemoryRegisters {
 public:
  static constexpr std::size_t kMaxLength = 255;

  static bool IsRegisterName(char name) {
    return (name >= '0' && name <= '9') || (name >= 'A' && name <= 'Z');
  }
  // Names outside "0"-"9" and "A"-"Z" hold nothing.
  const std::string& Get(char name) const { return slots_.at(Index(name)); }
  // Stores at most 255 characters (whole ones: a longer text is cut between two characters);
  // names outside the two ranges are ignored.
  void Set(char name, std::string_view text) {
    if (!IsRegisterName(name)) return;
    slots_.at(Index(name)) = std::string(text.substr(0, text::PrefixOfClusters(text, kMaxLength)));
  }
  void Clear() { slots_.fill({}); }

 private:
  // One slot for each code from "0" to "Z", as the register table always had.
  static std::size_t Index(char name) {
    return IsRegisterName(name) ? static_cast<std::size_t>(name - '0') : 0;
  }
  std::array<std::string, 'Z' - '0' + 1> slots_{};
};

}  // namespace quarto::config

// What every fuzz target shares: one directory per process for the files the inputs are written
// to, and a check that stops the run with a message when a property does not hold (a finding).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "support/temp_dir.h"

namespace quarto::fuzz {

// The directory lives as long as the process: made once, removed at exit.
inline const testing::TempDir& ProcessDir() {
  static const testing::TempDir dir;
  return dir;
}

// Writes the input, byte for byte, as `name` in the process's directory; returns its path.
inline std::string WriteInput(std::string_view name, const std::uint8_t* data, std::size_t size) {
  return ProcessDir().Write(name, std::string_view(reinterpret_cast<const char*>(data), size));
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A property every input must keep. abort() makes libFuzzer keep the input as a crash.
inline void Require(bool holds, std::string_view what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz property broken: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

}  // namespace quarto::fuzz

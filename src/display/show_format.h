// The compiled display format: the byte code the entry display interprets for every entry it
// draws, and the code that lists every declared field with its name.
#pragma once

#include <cstdint>
#include <vector>

namespace quarto::display {

struct ShowFormat {
  std::vector<std::uint8_t> formatCode;       // compiled from the "showformat" section
  std::vector<std::uint8_t> allFieldsFormat;  // 8 bytes per declared field
};

}  // namespace quarto::display

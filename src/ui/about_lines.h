// The text of the About box, built apart from the box so that it can be checked on its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quarto::ui {

struct AboutText {
  int width = 0;                  // W: the box's interior is W columns wide
  std::vector<std::string> rows;  // interior row 1, 2, ...; each shown centred, empty ones blank
};

// The program's title, version and credit lines and the memory line for `availableBytes` of
// available memory (0 when the system could not tell).
AboutText AboutLines(std::uint64_t availableBytes);
// The same lines under another title: the box is as wide as the title's cells need.
AboutText AboutLines(std::string_view title, std::uint64_t availableBytes);

}  // namespace quarto::ui

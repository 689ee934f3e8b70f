// Cutting a text to the cells it may take on screen from its end, by whole characters (a wide
// character or a letter with its marks is never split).
#pragma once

#include <string_view>

namespace quarto::display {

// The longest run of whole characters at the end of `text` that fits in `cells`.
std::string_view TailFittingCells(std::string_view text, int cells);

}  // namespace quarto::display

// Fitting a text to the cells it may take on screen, by whole characters (a wide character or a
// letter with its marks is never split).
#pragma once

#include <string>
#include <string_view>

namespace quarto::display {

// The longest run of whole characters at the end of `text` that fits in `cells`.
std::string_view TailFittingCells(std::string_view text, int cells);

// `text` followed by blanks up to `cells` cells; a longer text is kept whole.
std::string PaddedToCells(std::string_view text, int cells);
// `text` cut to the whole characters that fit in `cells`, then blanks up to `cells` cells.
std::string FittedToCells(std::string_view text, int cells);

}  // namespace quarto::display

// Cuts of a text by the cells it takes.
#include "display/cell_cuts.h"

#include <algorithm>

#include "common/unicode.h"

namespace quarto::display {

// Walks back from the end one character at a time, adding each one's cells, and stops before the
// first that would go over `cells`; "abc" in 2 cells gives "bc", and 0 cells gives an empty view.
std::string_view TailFittingCells(std::string_view text, int cells) {
  std::size_t start = text.size();
  int used = 0;
  while (start > 0) {
    const std::size_t previous = text::PreviousClusterStart(text, start);
    used += text::ClusterAt(text, previous).cells;
    if (used > cells) break;
    start = previous;
  }
  return text.substr(start);
}

std::string PaddedToCells(std::string_view text, int cells) {
  std::string padded(text);
  // A text already wider than `cells` gets a shortfall below zero, clamped to no blanks.
  padded.append(static_cast<std::size_t>(std::max(0, cells - text::CellsOf(text))), ' ');
  return padded;
}

std::string FittedToCells(std::string_view text, int cells) {
  // Cutting first makes the padding exact: a wide character that would overrun leaves a cell that
  // becomes a blank.
  return PaddedToCells(text.substr(0, text::PrefixFittingCells(text, cells)), cells);
}

}  // namespace quarto::display

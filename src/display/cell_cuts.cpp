// Cuts of a text by the cells it takes.
#include "display/cell_cuts.h"

#include "common/unicode.h"

namespace quarto::display {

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

}  // namespace quarto::display

// Where the entry view lies on a screen of a given size: its double frame from row 2 to the
// last row over the whole width, and the text rows and columns inside it.
#pragma once

#include "screen/screen.h"

namespace quarto::display {

struct ViewGeometry {
  int topEdge = 2;
  int bottomEdge = screen::kMinRows;
  int frameWidth = screen::kMinColumns;  // from column 1

  constexpr int FirstTextRow() const { return topEdge + 1; }
  constexpr int LastTextRow() const { return bottomEdge - 1; }
  constexpr int TextRows() const { return bottomEdge - topEdge - 1; }
  // Display columns 1 to LineWidth() are screen columns 2 to frameWidth - 1.
  constexpr int LineWidth() const { return frameWidth - 2; }
};

constexpr ViewGeometry ViewGeometryOf(screen::ScreenSize size) {
  return {.topEdge = 2, .bottomEdge = size.rows, .frameWidth = size.columns};
}

}  // namespace quarto::display

// Where the parts of the browse screen lie on a screen of a given size: the menu bar over row 1
// with its items spread over the width as they stand over 80 columns, the entry view's double
// frame from row 2 to the last row over the whole width with the file's name on its bottom edge,
// and the text inside it. On an 80 x 25 screen every part is where it always was.
#pragma once

#include "display/view_geometry.h"
#include "screen/screen.h"
#include "ui/widgets/rect.h"

namespace quarto::ui {

struct BrowseLayout {
  Rect menuBar;
  Rect viewFrame;
  Rect title;     // the room for the file's name on the frame's bottom edge
  Rect textArea;  // the view's interior, where the entry is written
  display::ViewGeometry view;
};

BrowseLayout LayOutBrowse(screen::ScreenSize size);

// The first column, on a screen `columns` wide, of a menu bar item that stands at `column` on an
// 80-column bar: the items keep their share of the width.
constexpr int SpreadColumn(int column, int columns) {
  return 1 + (column - 1) * columns / screen::kMinColumns;
}

// The column of a box that hangs at `column` under a bar item standing at `itemColumn` on an
// 80-column bar, on a screen `columns` wide: it moves with its item.
constexpr int UnderBarItem(int column, int itemColumn, int columns) {
  return column + SpreadColumn(itemColumn, columns) - itemColumn;
}

}  // namespace quarto::ui

#include "ui/entry_list_layout.h"

#include <algorithm>

namespace quarto::ui {

namespace {

// Both windows start at row 3, column 2 and end one row and one column short of the screen.
constexpr int kFrameRow = 3;
constexpr int kFrameColumn = 2;
constexpr int kRowsOutside = 3;     // rows 1 and 2 above the frame, the last row below it
constexpr int kColumnsOutside = 2;  // column 1 left of the frame, the last column right of it
// The key list's frame adds a column and a blank on the left and a column on the right.
constexpr int kKeyFrameCells = 3;
constexpr int kNarrowKeyColumns = 5;
constexpr int kNarrowKeyWidth = 15;
constexpr int kNarrowestKeyWidth = 2;  // one cell of key and the blank

int ListRows(screen::ScreenSize size) {
  return std::max(1, size.rows - kRowsOutside - 2);
}

int KeyCellsAvailable(screen::ScreenSize size) {
  return size.columns - kColumnsOutside - kKeyFrameCells;
}

}  // namespace

OverviewLayout OverviewLayoutFor(screen::ScreenSize size) {
  OverviewLayout layout;
  layout.frame = {.row = kFrameRow,
                  .column = kFrameColumn,
                  .height = size.rows - kRowsOutside,
                  .width = size.columns - kColumnsOutside};
  layout.lines = {.row = kFrameRow + 1,
                  .column = kFrameColumn + 1,
                  .height = layout.frame.height - 2,
                  .width = layout.frame.width - 2};
  layout.columnsWhileShorterThan = size.columns;
  layout.narrowsForLastColumn = size.columns > screen::kMinColumns;
  return layout;
}

void NarrowForLastColumn(std::vector<int>& widths, int lineCells) {
  if (widths.size() < 2) return;
  int total = 0;
  for (const int width : widths)
    total += width;
  const auto keeps = [](std::size_t column) {
    return column == 0 ? kOverviewKeyCells : kOverviewValueCells;
  };
  while (total > lineCells) {
    std::size_t widest = 0;
    int mostAbove = 0;
    for (std::size_t column = 0; column + 1 < widths.size(); ++column) {
      const int above = widths[column] - keeps(column);
      if (above > mostAbove) {
        mostAbove = above;
        widest = column;
      }
    }
    if (mostAbove == 0) return;
    --widths[widest];
    --total;
  }
}

int MostKeysOnPage(screen::ScreenSize size) {
  if (size.columns <= screen::kMinColumns) return ListRows(size) * kNarrowKeyColumns;
  return ListRows(size) * (KeyCellsAvailable(size) / kNarrowestKeyWidth);
}

KeyGrid KeyGridFor(screen::ScreenSize size, std::span<const int> keyCells) {
  KeyGrid grid{
      .columns = kNarrowKeyColumns, .width = kNarrowKeyWidth, .rows = ListRows(size), .keys = 0};
  if (size.columns <= screen::kMinColumns) {
    grid.keys = std::min(static_cast<int>(keyCells.size()), grid.Capacity());
    return grid;
  }
  // A wider key only narrows the grid, so the keys are taken in order while the grid they make
  // still has a place for each of them.
  const int available = KeyCellsAvailable(size);
  int longest = 1;
  for (const int cells : keyCells) {
    const int width = std::max(longest, std::min(cells, kMaxKeyCells)) + 1;
    const int columns = available / width;
    if (grid.keys + 1 > columns * grid.rows) break;
    longest = width - 1;
    ++grid.keys;
  }
  grid.width = longest + 1;
  grid.columns = available / grid.width;
  return grid;
}

}  // namespace quarto::ui

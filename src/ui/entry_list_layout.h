// Where the key list and the overview go on a screen of a given size. Both take the screen below
// the menu bar down to the second last row; on a wider screen the key list fits its columns to
// the page's keys and the overview's lines grow to the window's width.
#pragma once

#include <span>
#include <vector>

#include "screen/screen.h"
#include "ui/widgets/rect.h"

namespace quarto::ui {

// The overview window and the lines inside it, in screen coordinates (from 1).
struct OverviewLayout {
  Rect frame{.row = 3, .column = 2, .height = 22, .width = 78};
  // One entry a row (its height is the entries a page), as wide as a line and the bar.
  Rect lines{.row = 4, .column = 3, .height = 20, .width = 76};
  // Columns of field values are added while a line is shorter than this.
  int columnsWhileShorterThan = 80;
  // Wider than 80 columns: the columns before the last narrow so that the last one gets the room.
  bool narrowsForLastColumn = false;
};

OverviewLayout OverviewLayoutFor(screen::ScreenSize size);

// What the key column and each further column but the last keep at least, a blank included, when
// they narrow for the last column.
inline constexpr int kOverviewKeyCells = 24;
inline constexpr int kOverviewValueCells = 28;

// The overview's column widths (a blank included; the key's first) narrowed so that the line of
// `lineCells` has room for the whole last column: the column furthest above what it keeps gives
// a cell first, until the line fits or none is above it. A line that fits keeps its widths.
void NarrowForLastColumn(std::vector<int>& widths, int lineCells);

// The key list's grid: `keys` keys in `columns` columns of `width` cells, `rows` rows at most.
struct KeyGrid {
  int columns = 5;
  int width = 15;
  int rows = 20;
  int keys = 0;  // how many of the offered keys the page holds
  int Capacity() const { return columns * rows; }
};

// Keys are never shown longer than this.
inline constexpr int kMaxKeyCells = 40;

// The most keys a page can hold on this screen (when they are all as short as can be): the
// list collects this many before it knows how many fit.
int MostKeysOnPage(screen::ScreenSize size);

// The grid for the keys of a page, given the cells each of them takes in list order. On an
// 80-column screen it is five columns of 15 cells, keys cut to them. On a wider one a column is
// as wide as the longest key on the page (at most kMaxKeyCells) and one blank, with as many
// columns as fit; the page holds the most keys for which that grid has room.
KeyGrid KeyGridFor(screen::ScreenSize size, std::span<const int> keyCells);

}  // namespace quarto::ui

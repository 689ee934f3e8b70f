// Where the characters of a wrapped field value stand: the title fills the start of the first
// display row, the value follows it character by character (grapheme cluster by cluster) and
// wraps at the window width. A wide character that does not fit in the last cell of a row starts
// the next one, leaving that cell blank. Positions count clusters from 1; the places before the
// value and after its end count one cell each, so that cursor moves and clicks can reach them.
#pragma once

#include <span>
#include <vector>

#include "common/unicode.h"

namespace quarto::edit {

class FieldLayout {
 public:
  // `width`: cells of the text area; `rows`: display rows shown at once; `titleCells`: the
  // cells the title takes before the first character.
  FieldLayout(int width, int rows, int titleCells);

  // Lays out a value made of these clusters; every query below is about the last one arranged.
  void Arrange(std::span<const text::Cluster> clusters);

  int Width() const { return width_; }
  int Rows() const { return rows_; }
  int TitleCells() const { return titleCells_; }

  // Display row (from 0, counted from the top of the whole value) of text position p.
  int RowOf(int p) const;
  // Column (from 1) of the first cell of text position p within its display row.
  int ColumnOf(int p) const;
  // The text position whose cells cover `column` (from 1) of display row `displayRow` (from 0).
  // A cell after the characters of a row that is not the last one gives the first position of
  // the next row.
  int PositionAtCell(int displayRow, int column) const;
  // The text position shown in a cell of the window, when `top` rows are scrolled off; row and
  // column count from 1 inside the text area and may lie outside it.
  int PositionAt(int row, int column, int top) const {
    return PositionAtCell(row - 1 + top, column);
  }
  // The last display row that holds characters of the value.
  int LastTextRow() const { return RowOf(Length()); }
  // The first and the last position of a display row (the title's cells count as places before
  // the value).
  int FirstPositionOfRow(int row) const;
  int LastPositionOfRow(int row) const { return FirstPositionOfRow(row + 1) - 1; }

 private:
  int Length() const { return static_cast<int>(columns_.size()) - 1; }
  // The cells of the window's rows as one run, row after row, from the first cell of row 0.
  int CellIndex(int row, int column) const { return row * width_ + column - 1; }
  // Positions outside the value take one cell each, counted from position 1 backwards or from
  // the place after the value forwards.
  int BeforeValue(int cellIndex) const { return 1 + cellIndex - firstIndex_; }
  int AfterValue(int cellIndex) const { return Length() + 1 + cellIndex - endIndex_; }
  static int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

  int width_;
  int rows_;
  int titleCells_;
  // The first position of each display row, up to the row of the place after the value.
  std::vector<int> rowStarts_;
  // The column of each position from 1 to length + 1 (index 0 for position 1).
  std::vector<int> columns_;
  std::vector<int> cells_;  // the cells of each of those positions
  int firstIndex_ = 0;      // the cell index of position 1
  int endIndex_ = 0;        // the cell index of the place after the value
};

}  // namespace quarto::edit

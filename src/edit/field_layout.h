// Where the characters of a wrapped field value stand: the title fills the start of the first
// display row, the value follows it character by character and wraps at the window width.
#pragma once

namespace quarto::edit {

struct FieldLayout {
  int width = 76;       // W: columns of the text area
  int rows = 20;        // display rows shown at once
  int titleLength = 0;  // T

  // Display row (from 0, counted from the top of the whole value) of text position p (from 1).
  int RowOf(int p) const { return FloorDiv(p + titleLength - 1, width); }
  // Column (from 1) of text position p within its display row.
  int ColumnOf(int p) const { return p + titleLength - 1 - RowOf(p) * width + 1; }
  // The text position shown in a cell of the window, when `top` rows are scrolled off; row and
  // column count from 1 inside the text area and may lie outside it.
  int PositionAt(int row, int column, int top) const {
    return (row - 1 + top) * width + column - titleLength;
  }
  // The last display row that holds characters of a value of `length` characters.
  int LastTextRow(int length) const { return RowOf(length); }
  // The last position of a display row.
  int LastPositionOfRow(int row) const { return (row + 1) * width - titleLength; }

 private:
  // Rounds towards minus infinity, so that positions before the value fall on rows above.
  static int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
};

}  // namespace quarto::edit

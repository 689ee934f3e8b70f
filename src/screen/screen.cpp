// Screen-absolute cell writes and reads, the text cursor and the row text read back by tests and
// the mouse label finder. Frames and the window stack are in window_stack.cpp.
#include "screen/screen.h"

#include <algorithm>
#include <cstddef>

namespace quarto::screen {

namespace {

bool OnScreen(int row, int column) {
  return row >= 1 && row <= kRows && column >= 1 && column <= kColumns;
}

}  // namespace

Screen::Screen() {
  cells_.fill(Cell{});
}

void Screen::PutCell(int row, int column, std::uint8_t character, Attr attr) {
  if (!OnScreen(row, column)) return;
  At(row, column) = Cell{character, attr};
}

Cell Screen::GetCellWord(int column, int row) const {
  if (!OnScreen(row, column)) return Cell{};
  return At(row, column);
}

void Screen::WriteAt(int row, int column, std::string_view text, Attr attr) {
  if (!OnScreen(row, column)) return;
  // Cut at the right edge: a text never wraps onto the next row.
  const std::size_t length = std::min(text.size(), static_cast<std::size_t>(kColumns + 1 - column));
  Cell* cell = &At(row, column);
  for (std::size_t i = 0; i < length; ++i) {
    cell[i] = Cell{static_cast<std::uint8_t>(text[i]), attr};
  }
}

void Screen::FillArea(int row, int column, int height, int width, std::uint8_t character,
                      Attr attr) {
  if (height < 1 || width < 1 || !OnScreen(row, column)) return;
  const int lastColumn = std::min(column + width - 1, kColumns);
  const int lastRow = std::min(row + height - 1, kRows);
  for (int r = row; r <= lastRow; ++r) {
    for (int c = column; c <= lastColumn; ++c)
      At(r, c) = Cell{character, attr};
  }
}

void Screen::PaintArea(int row, int column, int height, int width, Attr attr) {
  // A rectangle starting above or left of the screen is ignored, as FillArea does, rather than
  // painting cells that do not exist.
  if (height < 1 || width < 1 || !OnScreen(row, column)) return;
  const int lastColumn = std::min(column + width - 1, kColumns);
  const int lastRow = std::min(row + height - 1, kRows);
  for (int r = row; r <= lastRow; ++r) {
    for (int c = column; c <= lastColumn; ++c)
      At(r, c).attr = attr;
  }
}

void Screen::GotoInWindow(int row, int column) {
  // The position may lie outside the text window (an editor's cursor just past its field), but
  // never off the screen.
  const CursorPosition position{Current().row + row, Current().column + column};
  if (!OnScreen(position.row, position.column)) return;
  cursor_ = position;
}

std::string Screen::RowText(int row) const {
  if (row < 1 || row > kRows) return {};
  std::string text(kColumns, ' ');
  for (int c = 1; c <= kColumns; ++c) {
    text[c - 1] = static_cast<char>(At(row, c).character);
  }
  return text;
}

}  // namespace quarto::screen

// A rectangle of screen cells, from 1: where a layout puts a window or the text inside it.
#pragma once

namespace quarto::ui {

struct Rect {
  int row = 1;
  int column = 1;
  int height = 1;
  int width = 1;
  constexpr int LastRow() const { return row + height - 1; }
  constexpr int LastColumn() const { return column + width - 1; }
  bool operator==(const Rect&) const = default;
};

}  // namespace quarto::ui

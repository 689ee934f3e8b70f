// The buttons of a dialog box: three lines of box characters built from the labels, each button
// framed, buttons three blanks apart. Offsets and widths count cells.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace quarto::ui {

class ButtonBlock {
 public:
  explicit ButtonBlock(std::vector<std::string> labels);

  int Count() const { return static_cast<int>(labels_.size()); }
  int Width() const { return width_; }
  const std::string& Line(int i) const { return lines_.at(i); }  // 0 top, 1 middle, 2 bottom
  const std::string& Label(int button) const { return labels_.at(button - 1); }

  // Offset of button `button` (from 1) within a line: its frame's first cell.
  int Offset(int button) const { return offsets_.at(button - 1); }
  // Cells the button covers on a line, frame included.
  int ButtonWidth(int button) const { return widths_.at(button - 1); }
  // The button whose frame covers `offset` (from 0) on any of the three lines; 0 when none.
  int ButtonAt(int offset) const;

 private:
  std::vector<std::string> labels_;
  std::vector<int> offsets_;
  std::vector<int> widths_;
  int width_ = 0;
  std::array<std::string, 3> lines_;
};

}  // namespace quarto::ui

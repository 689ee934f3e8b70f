// The writing position of the entry view: numbered display lines, of which those not scrolled
// off the top land on the view's text rows (3-24 on an 80 x 25 screen), and the word-wrapping
// writer for labels and values.
#pragma once

#include <string>
#include <string_view>

#include "display/view_geometry.h"
#include "screen/attributes.h"
#include "screen/screen.h"

namespace quarto::display {

// How values are written: the end-of-line command and the tilde as a tie.
struct FlowOptions {
  bool eolDisplay = false;
  std::string eolString;
  bool tildeToSpace = false;
};

class DisplayWriter {
 public:
  // The line width of the view on an 80 x 25 screen.
  static constexpr int kLineWidth = ViewGeometry{}.LineWidth();

  // `top` display lines are scrolled off; blanks are cleared in `blankAttr`. The lines are as
  // wide as the view of `view`.
  DisplayWriter(screen::Screen& screen, int top, screen::Attr blankAttr, FlowOptions options,
                ViewGeometry view = {});

  int Column() const { return column_; }  // C: 1 to the line width
  int Line() const { return line_; }      // L: from 1
  // The screen row of display line `line` (it may lie outside the view).
  int RowOf(int line) const { return line - top_ + view_.topEdge; }
  int Row() const { return RowOf(line_); }
  // Starts watching where text goes: LastWrittenLine is then the line of the last piece
  // FlowText wrote since, or the current line when it wrote nothing.
  void MarkZoneStart() { lastWrittenLine_ = line_; }
  int LastWrittenLine() const { return lastWrittenLine_; }
  // True once anything but blanks was written.
  bool ShowedText() const { return showedText_; }

  screen::Attr Attr() const { return attr_; }
  void SetAttr(screen::Attr attr) { attr_ = attr; }

  // One character; a character in the line's last column ends the line.
  void PutChar(char character);
  // Characters one after another as PutChar puts them, without word wrap; a wide character
  // that would cross the line's end starts the next line.
  void PutText(std::string_view text);
  // Writes `text` word by word, moving to the next line where a word would be cut.
  void FlowText(std::string_view text);
  // Blanks from the current column to the line's end (when the line is in the view).
  void ClearRestOfLine();
  // Ends the current line: the next character goes to column 1 of the next line.
  void EndLine();
  // `count` line breaks: the rest of this line and the `count` lines below it become blank.
  void LineBreaks(int count);
  // Blanks every view row from `firstRow` down to the last, so no earlier entry shows through.
  void ClearRowsFrom(int firstRow);

 private:
  bool Visible() const { return line_ > top_ && line_ <= top_ + view_.TextRows(); }
  void NextLine();
  void WritePiece(std::string_view piece);

  screen::Screen& screen_;
  ViewGeometry view_;
  int lineWidth_;
  int top_;
  screen::Attr blankAttr_;
  FlowOptions options_;
  screen::Attr attr_;
  int column_ = 1;
  int line_ = 1;
  int lastWrittenLine_ = 1;
  bool showedText_ = false;
};

}  // namespace quarto::display

// The text screen as an array of cells (a character and an attribute byte), as large as the
// terminal and at least 80 x 25, with a stack of framed windows whose covered area is saved when
// they open and restored when they close. Every drawing operation checks its coordinates and
// silently does nothing outside the rules it states. Nothing here talks to a terminal: the whole
// array is presented by the input layer whenever the program waits.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "screen/attributes.h"

namespace quarto::screen {

// The smallest screen the program runs on. Boxes placed at fixed positions are given in the
// coordinates of a screen this size.
inline constexpr int kMinRows = 25;
inline constexpr int kMinColumns = 80;
inline constexpr int kMaxWindows = 9;  // open on top of the bare screen

// One cell: a character (a Unicode scalar value) with up to two zero-width characters (combining
// marks, joiners) drawn on it.
// A wide character takes two cells: the left one holds it (width 2), the right one is its
// other half (width 0) and repeats the character without its marks. A byte of a text that is not
// UTF-8 shows as U+FFFD and is kept, so that the text read back is the text written.
struct Cell {
  char32_t character = U' ';
  Attr attr = kNormalAttr;
  std::uint8_t width = 1;
  std::array<char32_t, 2> marks{};  // 0 where there is none
  std::uint8_t invalidByte = 0;     // 0 unless the cell shows such a byte
  bool operator==(const Cell&) const = default;
};

// Appends what a cell shows as text: its character and marks in UTF-8, the byte itself for a
// byte that is not UTF-8, nothing for the right half of a wide character.
void AppendCellText(std::string& out, const Cell& cell);

// Where the text cursor stands, screen-absolute (row and column from 1).
struct CursorPosition {
  int row = 1;
  int column = 1;
  bool operator==(const CursorPosition&) const = default;
};

// A screen's or terminal's size in cells.
struct ScreenSize {
  int rows = kMinRows;
  int columns = kMinColumns;
  bool operator==(const ScreenSize&) const = default;
};

// The size a screen takes for a terminal of `size`: the terminal's, but never below the minimum.
constexpr ScreenSize FittingScreenSize(ScreenSize size) {
  return {size.rows < kMinRows ? kMinRows : size.rows,
          size.columns < kMinColumns ? kMinColumns : size.columns};
}

enum class FrameStyle {
  kBlank = 0,
  kSingle = 1,
  kDouble = 2,
  kSingleHorizontal = 3,
  kDoubleHorizontal = 4
};

// Everything a framed box is drawn from.
struct FrameSpec {
  int row = 1;
  int column = 1;
  int height = 2;
  int width = 2;
  Attr fill = kNormalAttr;       // interior
  Attr frameAttr = kNormalAttr;  // border
  int style = 2;                 // 1-4 (see FrameStyle); any other value: a blank border
  Attr shadowAttr = kShadowAttr;
  int shadowKind = 0;    // 0 none; 2, 4, 6, 8, 10 right and below; 1, 3, 5, 7, 9 left and below
  bool explode = false;  // grow from the centre, one picture per step
};

// A box whose interior and border share one attribute, the way every dialog, menu, list and prompt
// is drawn.
constexpr FrameSpec OneColourBox(int row, int column, int height, int width, Attr attr,
                                 FrameStyle style, int shadowKind = 0, bool explode = false) {
  return {.row = row,
          .column = column,
          .height = height,
          .width = width,
          .fill = attr,
          .frameAttr = attr,
          .style = static_cast<int>(style),
          .shadowAttr = kShadowAttr,
          .shadowKind = shadowKind,
          .explode = explode};
}

// Told about every intermediate picture of an exploding window, so it can be presented and
// the 2 ms pause between steps be made.
class ExplodeObserver {
 public:
  virtual ~ExplodeObserver() = default;
  virtual void ExplodeStep(const class Screen& screen) = 0;
};

class Screen {
 public:
  Screen() : Screen(ScreenSize{}) {}
  // A blank screen of `size` (at least the minimum).
  explicit Screen(ScreenSize size);

  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  ScreenSize Size() const { return {rows_, columns_}; }
  // Takes a new size (at least the minimum). Every cell keeps its place; new cells are blank, and
  // cells beyond the new edges are gone. The window stack stays as it is: a window that now
  // reaches past an edge writes and restores only what is on the screen.
  void Resize(ScreenSize size);

  // Screen-absolute cells (row, column from 1). Whatever is written over either half of a wide
  // character blanks its other half. PutCell puts one character in one cell whatever its width
  // (for glyphs); text goes through WriteAt.
  void PutCell(int row, int column, char32_t character, Attr attr);
  // Column first, as the callers that read cells back use them; a blank normal cell outside.
  Cell GetCellWord(int column, int row) const;
  Attr CellAttrAt(int column, int row) const { return GetCellWord(column, row).attr; }
  char32_t CellCharAt(int column, int row) const { return GetCellWord(column, row).character; }
  // Writes UTF-8 text one grapheme cluster at a time: each character of a cluster that takes
  // cells in the cells of its width, the zero-width characters after it as its marks. Cut at
  // the right edge: a cluster that would cross it leaves blanks up to it. A byte that is not
  // UTF-8 shows as U+FFFD in PlaceholderAttr(attr); control codes show as the PC glyphs.
  void WriteAt(int row, int column, std::string_view text, Attr attr);
  void FillArea(int row, int column, int height, int width, char32_t character, Attr attr);
  void PaintArea(int row, int column, int height, int width, Attr attr);

  // Frames and the window stack.
  void DrawFrame(const FrameSpec& frame);
  void OpenWindow(const FrameSpec& frame);
  void CloseWindow();
  int Level() const { return level_; }  // 1 = the bare screen

  // Window-relative writes: row 1, column 1 is the first interior cell of the current level's
  // frame; the text goes in the current window attribute.
  void WriteInWindow(int row, int column, std::string_view text);
  void WriteCentred(int row, std::string_view text);
  // Writes on the frame: 1-3 top edge (left, centred, right), 4-6 the same on the bottom edge.
  void WriteOnFrame(int position, Attr attr, std::string_view text);
  Attr WindowAttr() const { return windowAttr_; }

  // The text cursor, moved relative to the current text window (the interior of the frame
  // last drawn at the current level) or absolutely.
  void GotoInWindow(int row, int column);
  void SetCursor(CursorPosition position) { cursor_ = position; }
  CursorPosition Cursor() const { return cursor_; }
  void ShowCursor(bool visible) { cursorVisible_ = visible; }
  bool CursorVisible() const { return cursorVisible_; }

  void SetExplodeObserver(ExplodeObserver* observer) { explodeObserver_ = observer; }

  // One byte per cell, so that a column is an index (for tests): an
  // ASCII character as itself, another character as its code page 437 byte where it has one
  // (frames, the PC glyphs), else "?"; the right half of a wide character is 0x7F; a byte that
  // is not UTF-8 as itself.
  std::string RowText(int row) const;
  // The row's text, each character once (UTF-8 with the bytes that were not); and `cells` cells
  // of it from `column`. Written back with WriteAt it gives the same cells.
  std::string RowUtf8(int row) const;
  std::string TextAt(int row, int column, int cells) const;
  // For the terminal: all cells, row by row (Columns() to a row).
  const std::vector<Cell>& Cells() const { return cells_; }

 private:
  struct WindowRecord {
    int row = 1, height = kMinRows, column = 1, width = kMinColumns;
    Attr fill = kNormalAttr;
    // The area covered when the window of the next level was opened.
    int savedRow = 0, savedColumn = 0, savedHeight = 0, savedWidth = 0;
    std::vector<Cell> saved;
  };

  bool OnScreen(int row, int column) const {
    return row >= 1 && row <= rows_ && column >= 1 && column <= columns_;
  }
  Cell& At(int row, int column) { return cells_[(row - 1) * columns_ + (column - 1)]; }
  const Cell& At(int row, int column) const { return cells_[(row - 1) * columns_ + (column - 1)]; }
  // A frame must start at least two rows above the bottom and two columns left of the right
  // edge and end on the screen.
  bool FrameFits(const FrameSpec& frame) const;
  // Puts `cell` on the screen; what is left of a wide character it covers half of is blanked.
  void Store(int row, int column, const Cell& cell);
  WindowRecord& Current() { return windows_[level_ - 1]; }
  const WindowRecord& Current() const { return windows_[level_ - 1]; }
  void DrawFramePicture(const FrameSpec& frame, int row, int column, int height, int width);

  int rows_ = kMinRows;
  int columns_ = kMinColumns;
  std::vector<Cell> cells_;
  std::array<WindowRecord, kMaxWindows + 1> windows_;
  int level_ = 1;
  Attr windowAttr_ = kNormalAttr;
  CursorPosition cursor_;
  bool cursorVisible_ = true;
  ExplodeObserver* explodeObserver_ = nullptr;
};

}  // namespace quarto::screen

// Framed boxes, the stack of windows that save and restore the area they cover, and the writes
// placed relative to the frame of the current level.
#include <algorithm>
#include <cstddef>

#include "common/unicode.h"
#include "screen/frame_glyphs.h"
#include "screen/screen.h"

namespace quarto::screen {

namespace {

// The lines and corners of the four styles; any other style is a blank border.
FrameGlyphs FrameGlyphsOf(int style) {
  switch (style) {
    case 1:
      return kSingleFrame;
    case 2:
      return kDoubleFrame;
    case 3:
      return kSingleHorizontalFrame;
    case 4:
      return kDoubleHorizontalFrame;
    default:
      return {' ', ' ', ' ', ' ', ' ', ' '};
  }
}

enum class ShadowSide { kNone, kRight, kLeft };

// Even kinds 2-10 cast the shadow to the right, odd kinds 1-9 to the left; others cast none.
ShadowSide ShadowSideOf(int kind) {
  if (kind < 1 || kind > 10) return ShadowSide::kNone;
  return kind % 2 == 0 ? ShadowSide::kRight : ShadowSide::kLeft;
}

// The whole characters of `text` that fit in `cells`.
std::string_view CutTo(std::string_view text, int cells) {
  return text.substr(0, text::PrefixFittingCells(text, std::max(cells, 0)));
}

}  // namespace

bool Screen::FrameFits(const FrameSpec& frame) const {
  return frame.row >= 1 && frame.row <= rows_ - 2 && frame.column >= 1 &&
         frame.column <= columns_ - 2 && frame.height >= 2 && frame.width >= 2 &&
         frame.row + frame.height <= rows_ + 1 && frame.column + frame.width <= columns_ + 1;
}

void Screen::DrawFramePicture(const FrameSpec& frame, int row, int column, int height, int width) {
  const FrameGlyphs chars = FrameGlyphsOf(frame.style);
  const int bottom = row + height - 1;
  const int right = column + width - 1;
  FillArea(row + 1, column + 1, height - 2, width - 2, ' ', frame.fill);
  FillArea(row, column + 1, 1, width - 2, chars.horizontal, frame.frameAttr);
  FillArea(bottom, column + 1, 1, width - 2, chars.horizontal, frame.frameAttr);
  FillArea(row + 1, column, height - 2, 1, chars.vertical, frame.frameAttr);
  FillArea(row + 1, right, height - 2, 1, chars.vertical, frame.frameAttr);
  PutCell(row, column, chars.topLeft, frame.frameAttr);
  PutCell(row, right, chars.topRight, frame.frameAttr);
  PutCell(bottom, column, chars.bottomLeft, frame.frameAttr);
  PutCell(bottom, right, chars.bottomRight, frame.frameAttr);

  // The shadow starts one row down and runs one row below the box where the screen allows.
  const int shadowBottom = std::min(row + height, rows_);
  const bool rowBelow = row + height <= rows_;
  switch (ShadowSideOf(frame.shadowKind)) {
    case ShadowSide::kRight: {
      const int last = std::min(column + width + 1, columns_);
      PaintArea(row + 1, column + width, shadowBottom - row, last - (column + width) + 1,
                frame.shadowAttr);
      if (rowBelow)
        PaintArea(row + height, column + 2, 1, last - (column + 2) + 1, frame.shadowAttr);
      break;
    }
    case ShadowSide::kLeft: {
      const int first = std::max(column - 2, 1);
      const int last = column + width - 3;
      PaintArea(row + 1, first, shadowBottom - row, column - first, frame.shadowAttr);
      if (rowBelow) PaintArea(row + height, first, 1, last - first + 1, frame.shadowAttr);
      break;
    }
    case ShadowSide::kNone:
      break;
  }
}

void Screen::DrawFrame(const FrameSpec& frame) {
  if (!FrameFits(frame)) return;
  WindowRecord& record = Current();
  record.row = frame.row;
  record.height = frame.height;
  record.column = frame.column;
  record.width = frame.width;
  record.fill = frame.fill;
  windowAttr_ = frame.fill;

  int row = frame.row;
  int column = frame.column;
  int height = frame.height;
  int width = frame.width;
  if (frame.explode) {
    row += frame.height / 2 - 1;
    height = 2;
    column += frame.width / 2 - 1;
    width = frame.width % 2 == 1 ? 3 : 2;
  }
  for (;;) {
    DrawFramePicture(frame, row, column, height, width);
    if (row <= frame.row && column <= frame.column && height >= frame.height &&
        width >= frame.width) {
      break;
    }
    // The observer shows this picture and pauses; the full box is shown by the next wait.
    if (explodeObserver_ != nullptr) explodeObserver_->ExplodeStep(*this);
    // One column more on each side; one row more, alternately downwards and upwards.
    if (column > frame.column) --column;
    if (width < frame.width) width += 2;
    if (height % 2 == 1 && row > frame.row) --row;
    if (height < frame.height) ++height;
  }
  cursor_ = CursorPosition{frame.row + 1, frame.column + 1};
}

void Screen::OpenWindow(const FrameSpec& frame) {
  if (!FrameFits(frame) || level_ < 1 || level_ > kMaxWindows) return;

  // The area the window and its shadow will cover: the frame, the row below it, and two
  // columns on the shadow's side, as far as the screen reaches.
  WindowRecord& record = Current();
  record.savedRow = frame.row;
  record.savedColumn = frame.column;
  record.savedHeight = frame.height;
  record.savedWidth = frame.width;
  if (frame.row + frame.height <= rows_) ++record.savedHeight;
  const ShadowSide side = ShadowSideOf(frame.shadowKind);
  for (int i = 0; i < 2; ++i) {
    // The right side is tested against the area grown so far, so that a window ending in
    // column 79 saves column 80 and nothing past it.
    if (side == ShadowSide::kRight && record.savedColumn + record.savedWidth <= columns_) {
      ++record.savedWidth;
    } else if (side == ShadowSide::kLeft && record.savedColumn > 1) {
      --record.savedColumn;
      ++record.savedWidth;
    }
  }

  record.saved.resize(static_cast<std::size_t>(record.savedHeight * record.savedWidth));
  auto saved = record.saved.begin();
  for (int r = record.savedRow; r < record.savedRow + record.savedHeight; ++r) {
    const Cell* rowStart = &At(r, record.savedColumn);
    saved = std::copy(rowStart, rowStart + record.savedWidth, saved);
  }

  ++level_;
  DrawFrame(frame);
}

void Screen::CloseWindow() {
  if (level_ <= 1) return;
  --level_;
  WindowRecord& record = Current();
  // The screen may have shrunk since the window opened: what lies beyond its edges now is gone.
  const int lastRow = std::min(record.savedRow + record.savedHeight - 1, rows_);
  const int lastColumn = std::min(record.savedColumn + record.savedWidth - 1, columns_);
  for (int r = record.savedRow; r <= lastRow && record.savedColumn <= lastColumn; ++r) {
    const auto saved = record.saved.cbegin() + (r - record.savedRow) * record.savedWidth;
    std::copy(saved, saved + (lastColumn - record.savedColumn + 1), &At(r, record.savedColumn));
    // A wide character that straddled the area's edge lost its outer half when the window
    // opened; the half that comes back alone becomes a blank.
    Cell& first = At(r, record.savedColumn);
    if (first.width == 0 && (record.savedColumn == 1 || At(r, record.savedColumn - 1).width != 2))
      first = Cell{U' ', first.attr};
    Cell& last = At(r, lastColumn);
    if (last.width == 2 && (lastColumn == columns_ || At(r, lastColumn + 1).width != 0))
      last = Cell{U' ', last.attr};
  }
  record.saved.clear();
  record.saved.shrink_to_fit();

  windowAttr_ = record.fill;
  cursor_ = CursorPosition{std::min(record.row + 1, rows_), std::min(record.column + 1, columns_)};
}

void Screen::WriteInWindow(int row, int column, std::string_view text) {
  const WindowRecord& frame = Current();
  if (row < 1 || row > frame.height - 2 || column < 1 || column > frame.width - 2) return;
  // Cut so that the text ends at the last interior column at the latest.
  WriteAt(frame.row + row, frame.column + column, CutTo(text, frame.width - column - 1),
          windowAttr_);
}

void Screen::WriteCentred(int row, std::string_view text) {
  const WindowRecord& frame = Current();
  if (row < 1 || row > frame.height - 2) return;
  // Cut to the interior: a longer text would cover the side borders.
  text = CutTo(text, frame.width - 2);
  const int length = text::CellsOf(text);
  WriteAt(frame.row + row, frame.column + (frame.width - length) / 2, text, windowAttr_);
}

void Screen::WriteOnFrame(int position, Attr attr, std::string_view text) {
  if (position < 1 || position > 6) return;
  const WindowRecord& frame = Current();
  const int row = position <= 3 ? frame.row : frame.row + frame.height - 1;
  const bool centred = position == 2 || position == 5;
  // A text at the left or right end is cut so that it never covers the corner at the far end.
  text = CutTo(text, centred ? frame.width - 2 : frame.width - 3);
  const int length = text::CellsOf(text);
  int column = frame.column + 2;                                    // 1 and 4
  if (centred) column = frame.column + (frame.width - length) / 2;  // 2 and 5
  if (position == 3 || position == 6) column = frame.column + frame.width - length - 2;
  WriteAt(row, column, text, attr);
}

}  // namespace quarto::screen

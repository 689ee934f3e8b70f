// Screen-absolute cell writes and reads, the text cursor, and the text read back by tests and the
// mouse label finder. Frames and the window stack are in window_stack.cpp.
#include "screen/screen.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

#include "common/unicode.h"
#include "common/utf8.h"
#include "screen/code_page.h"

namespace quarto::screen {

namespace {

// The code page whose glyphs show control codes, and whose bytes RowText gives.
constexpr int kGlyphCodePage = 437;
constexpr char kRightHalfByte = '\x7F';

bool IsControlByte(unsigned char byte) {
  return byte < 0x20 || byte == 0x7F;
}

// The characters a well-formed cluster is drawn from: its composed form ("e" + U+0301 as "é"),
// or the characters as they come where composing would change the cells it takes (two vowel
// signs that compose into one).
std::u32string DrawnCharacters(std::string_view cluster, int cells) {
  std::u32string characters = text::ComposedCharacters(cluster);
  if (text::CellsOfCluster(characters) == cells) return characters;
  characters.clear();
  for (std::size_t at = 0; at < cluster.size();) {
    const text::Utf8Unit unit = text::DecodeUtf8At(cluster, at);
    characters.push_back(unit.character);
    at += unit.length;
  }
  return characters;
}

// Hands `put` the cells that show one grapheme cluster of a text, left to right, as many as the
// cluster takes: each character that takes cells in its own (a wide one in two, the right half
// repeating it without marks), carrying the zero-width characters after it as its marks.
template <typename Put>
void LayOutCluster(std::string_view text, const text::Cluster& cluster, Attr attr, Put put) {
  if (!cluster.valid) {
    put(Cell{.character = text::kReplacementCharacter,
             .attr = PlaceholderAttr(attr),
             .invalidByte = static_cast<std::uint8_t>(text[cluster.start])});
    return;
  }
  const auto first = static_cast<unsigned char>(text[cluster.start]);
  // A control code (also one that starts the CR LF cluster) shows as its PC glyph.
  if (IsControlByte(first)) {
    put(Cell{CodePageToUnicode(first, kGlyphCodePage), attr});
    return;
  }
  const auto putWhole = [&put](const Cell& cell) {
    put(cell);
    // The right half repeats the character, so that a click on it finds the same word.
    if (cell.width == 2) put(Cell{cell.character, cell.attr, 0});
  };
  const text::Utf8Unit unit = text::DecodeUtf8At(text, cluster.start);
  // A C1 control is what a byte its code page leaves undefined becomes: it is kept, and shown
  // like a byte that is not text.
  if (text::IsC1Control(unit.character)) {
    put(Cell{unit.character, PlaceholderAttr(attr)});
    return;
  }
  const int width = text::CellWidth(unit.character);
  if (unit.length == cluster.length && width != 0) {
    putWhole(Cell{unit.character, attr, static_cast<std::uint8_t>(width)});
    return;
  }

  Cell cell{U' ', attr};  // a mark with no character before it stands on a blank
  std::size_t marks = 0;
  int used = 1;  // the cells of the characters put and of `cell`
  bool atStart = true;
  for (const char32_t character :
       DrawnCharacters(text.substr(cluster.start, cluster.length), cluster.cells)) {
    const int cells = text::CellWidth(character);
    const Cell next{character, attr, static_cast<std::uint8_t>(cells)};
    if (cells == 0) {
      // Marks beyond two are left off the screen (never off the text).
      if (marks < cell.marks.size()) cell.marks[marks++] = character;
    } else if (atStart) {
      cell = next;
      used = cells;
    } else if (used + cells <= cluster.cells) {
      putWhole(cell);
      cell = next;
      marks = 0;
      used += cells;
    } else {
      break;  // beyond the most cells a cluster shows
    }
    atStart = false;
  }
  putWhole(cell);
  // A wide character that would have crossed that limit leaves a blank.
  for (; used < cluster.cells; ++used)
    put(Cell{U' ', attr});
}

char CodePageByteOf(const Cell& cell) {
  if (cell.width == 0) return kRightHalfByte;
  if (cell.invalidByte != 0) return static_cast<char>(cell.invalidByte);
  const char32_t character = cell.character;
  if (character >= 0x20 && character < 0x7F) return static_cast<char>(character);
  const std::optional<std::uint8_t> byte = UnicodeToCodePage(character, kGlyphCodePage);
  return byte ? static_cast<char>(*byte) : '?';
}

}  // namespace

void AppendCellText(std::string& out, const Cell& cell) {
  if (cell.width == 0) return;  // the wide character was given with its left half
  if (cell.invalidByte != 0) {
    out += static_cast<char>(cell.invalidByte);
    return;
  }
  text::AppendUtf8(out, cell.character);
  for (const char32_t mark : cell.marks) {
    if (mark != 0) text::AppendUtf8(out, mark);
  }
}

Screen::Screen(ScreenSize size)
    : rows_(FittingScreenSize(size).rows),
      columns_(FittingScreenSize(size).columns),
      cells_(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_)) {}

void Screen::Resize(ScreenSize size) {
  size = FittingScreenSize(size);
  if (size == Size()) return;
  std::vector<Cell> cells(static_cast<std::size_t>(size.rows) *
                          static_cast<std::size_t>(size.columns));
  const int keptRows = std::min(rows_, size.rows);
  const int keptColumns = std::min(columns_, size.columns);
  for (int row = 1; row <= keptRows; ++row) {
    const Cell* from = &At(row, 1);
    Cell* to = &cells[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(size.columns)];
    std::copy(from, from + keptColumns, to);
    // A wide character whose right half fell off the edge would be half a character.
    if (keptColumns < columns_ && to[keptColumns - 1].width == 2)
      to[keptColumns - 1] = Cell{U' ', to[keptColumns - 1].attr};
  }
  cells_ = std::move(cells);
  rows_ = size.rows;
  columns_ = size.columns;
  cursor_.row = std::min(cursor_.row, rows_);
  cursor_.column = std::min(cursor_.column, columns_);
}

void Screen::Store(int row, int column, const Cell& cell) {
  Cell& target = At(row, column);
  if (target.width == 2 && column < columns_ && At(row, column + 1).width == 0) {
    At(row, column + 1) = Cell{U' ', At(row, column + 1).attr};
  } else if (target.width == 0 && column > 1 && At(row, column - 1).width == 2) {
    At(row, column - 1) = Cell{U' ', At(row, column - 1).attr};
  }
  target = cell;
}

void Screen::PutCell(int row, int column, char32_t character, Attr attr) {
  if (!OnScreen(row, column)) return;
  Store(row, column, Cell{character, attr});
}

Cell Screen::GetCellWord(int column, int row) const {
  if (!OnScreen(row, column)) return Cell{};
  return At(row, column);
}

void Screen::WriteAt(int row, int column, std::string_view text, Attr attr) {
  if (!OnScreen(row, column)) return;
  // Cut at the right edge: a text never wraps onto the next row.
  for (std::size_t at = 0; at < text.size() && column <= columns_;) {
    const text::Cluster cluster = text::ClusterAt(text, at);
    at = cluster.end();
    if (column + cluster.cells - 1 > columns_) {
      // Part of a character would be another character: what does not fit whole is blanks.
      for (; column <= columns_; ++column)
        Store(row, column, Cell{U' ', attr});
      break;
    }
    LayOutCluster(text, cluster, attr, [&](const Cell& cell) { Store(row, column++, cell); });
  }
}

void Screen::FillArea(int row, int column, int height, int width, char32_t character, Attr attr) {
  if (height < 1 || width < 1 || !OnScreen(row, column)) return;
  const int lastColumn = std::min(column + width - 1, columns_);
  const int lastRow = std::min(row + height - 1, rows_);
  for (int r = row; r <= lastRow; ++r) {
    for (int c = column; c <= lastColumn; ++c)
      Store(r, c, Cell{character, attr});
  }
}

void Screen::PaintArea(int row, int column, int height, int width, Attr attr) {
  // A rectangle starting above or left of the screen is ignored, as FillArea does, rather than
  // painting cells that do not exist.
  if (height < 1 || width < 1 || !OnScreen(row, column)) return;
  const int lastColumn = std::min(column + width - 1, columns_);
  const int lastRow = std::min(row + height - 1, rows_);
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
  if (row < 1 || row > rows_) return {};
  std::string text(static_cast<std::size_t>(columns_), ' ');
  for (int c = 1; c <= columns_; ++c) {
    text[c - 1] = CodePageByteOf(At(row, c));
  }
  return text;
}

std::string Screen::RowUtf8(int row) const {
  return TextAt(row, 1, columns_);
}

std::string Screen::TextAt(int row, int column, int cells) const {
  std::string text;
  if (row < 1 || row > rows_) return text;
  const int last = std::min(column + cells - 1, columns_);
  for (int c = std::max(column, 1); c <= last; ++c) {
    AppendCellText(text, At(row, c));
  }
  return text;
}

}  // namespace quarto::screen

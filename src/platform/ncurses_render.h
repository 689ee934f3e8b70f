// What each screen cell becomes on the terminal: the colour pair and video attributes of its
// attribute byte, and the character that shows it. No ncurses calls here, so the choices can be
// checked without a terminal.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "screen/attributes.h"
#include "screen/screen.h"

namespace quarto::platform {

// How much colour the terminal has: sixteen foregrounds (colours 8-15 for the bright ones),
// eight (bright foregrounds drawn bold), or none (reverse and bold stand in for colours).
enum class ColourMode { kSixteen, kEight, kMonochrome };

ColourMode ChooseColourMode(bool hasColours, int colours, int colourPairs);

// The curses number of a DOS colour 0-15 (DOS counts blue as 1 and red as 4, curses the other
// way round). Bright colours are 8-15 in curses as well.
int CursesColour(int dosColour);

struct CellStyle {
  int pair = 0;
  bool bold = false;
  bool reverse = false;
  bool blink = false;
  bool operator==(const CellStyle&) const = default;
};

CellStyle StyleOf(screen::Attr attr, ColourMode mode);

struct ColourPair {
  int pair = 0;
  int foreground = 0;  // curses colour numbers
  int background = 0;
};
// The pairs `mode` uses, from 1 up. Pair 0, light grey on black (the normal attribute), is the
// terminal's own and needs no definition.
std::vector<ColourPair> PairsToDefine(ColourMode mode);

// What shows a cell: Unicode text (a character with the marks drawn on it), or a letter of the
// terminal's alternate character set (the VT100 line-drawing letters ncurses' ACS names stand
// for); and the terminal cells it covers.
struct Glyph {
  enum class Kind { kText, kLineDrawing };
  Kind kind = Kind::kText;
  char32_t character = ' ';
  std::array<char32_t, 2> marks{};  // 0 where there is none
  int cells = 1;
  bool operator==(const Glyph&) const = default;
};

// The cells the terminal gives a character in its locale (wcwidth), -1 for one it cannot show.
using TerminalWidth = std::function<int(char32_t)>;

// A cell's character as the terminal shows it, so that its row never shifts: one the terminal
// cannot show, or would draw in other than the cells the screen gives it, appears as "?" (and the
// right half of a wide one then as a blank); a zero-width joiner among the marks is not drawn, so
// the characters of a joined emoji stay side by side. Outside a UTF-8 locale lines, blocks and
// arrows go through the alternate character set. The right half of a wide character is a blank: it
// is only drawn when its left half was not drawn whole.
Glyph GlyphOf(const screen::Cell& cell, bool utf8Locale, const TerminalWidth& terminalWidth);

// The columns (from 0, both included) of one row of cells to draw again so that a terminal that
// shows `before` shows `now`: from the first changed cell to the last, widened to whole wide
// characters; nothing when the row did not change. Both rows have the same length.
std::optional<std::pair<int, int>> ChangedSpan(std::span<const screen::Cell> before,
                                               std::span<const screen::Cell> now);

// The lines shown instead of the screen while the window is smaller than 25 x 80, each cut to
// the window's width.
std::vector<std::string> SmallWindowNotice(int columns, int rows);

}  // namespace quarto::platform

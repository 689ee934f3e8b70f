// What each screen cell becomes on the terminal: the colour pair and video attributes of its
// attribute byte, and the character that shows its code-page byte. No ncurses calls here, so
// the choices can be checked without a terminal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screen/attributes.h"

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

// The character that shows a cell: Unicode text, or a letter of the terminal's alternate
// character set (the VT100 line-drawing letters ncurses' ACS names stand for).
struct Glyph {
  enum class Kind { kText, kLineDrawing };
  Kind kind = Kind::kText;
  char32_t character = ' ';
  bool operator==(const Glyph&) const = default;
};

// In a UTF-8 locale every byte shows as its code-page character. Elsewhere plain ASCII shows
// as itself, line and block characters through the alternate character set, and anything
// else above 127 as "?".
Glyph GlyphOf(std::uint8_t byte, int codePage, bool utf8Locale);

// The lines shown instead of the screen while the window is smaller than 25 x 80, each cut to
// the window's width.
std::vector<std::string> SmallWindowNotice(int columns, int rows);

}  // namespace quarto::platform

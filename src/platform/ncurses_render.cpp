#include "platform/ncurses_render.h"

#include <array>

#include "common/utf8.h"

namespace quarto::platform {

namespace {

constexpr int kBrightBit = 8;
constexpr int kBlinkBit = 0x80;

// Foreground f on background b is pair b * 16 + (f xor 7) (b * 8 + ... with eight colours),
// which makes light grey on black pair 0: the pair a terminal with few pairs already has.
constexpr int kNormalForeground = 7;

constexpr char32_t kZeroWidthJoiner = U'\u200D';

struct LineDrawing {
  char32_t character;
  char letter;
};

// Single and double lines alike become the terminal's single lines; the letters are those of
// the VT100 graphics set (ACS_HLINE is 'q', ACS_ULCORNER 'l', ...).
constexpr std::array<LineDrawing, 56> kLineDrawing = {{
    {U'─', 'q'}, {U'│', 'x'}, {U'┌', 'l'}, {U'┐', 'k'}, {U'└', 'm'}, {U'┘', 'j'}, {U'├', 't'},
    {U'┤', 'u'}, {U'┬', 'w'}, {U'┴', 'v'}, {U'┼', 'n'}, {U'═', 'q'}, {U'║', 'x'}, {U'╒', 'l'},
    {U'╓', 'l'}, {U'╔', 'l'}, {U'╕', 'k'}, {U'╖', 'k'}, {U'╗', 'k'}, {U'╘', 'm'}, {U'╙', 'm'},
    {U'╚', 'm'}, {U'╛', 'j'}, {U'╜', 'j'}, {U'╝', 'j'}, {U'╞', 't'}, {U'╟', 't'}, {U'╠', 't'},
    {U'╡', 'u'}, {U'╢', 'u'}, {U'╣', 'u'}, {U'╤', 'w'}, {U'╥', 'w'}, {U'╦', 'w'}, {U'╧', 'v'},
    {U'╨', 'v'}, {U'╩', 'v'}, {U'╪', 'n'}, {U'╫', 'n'}, {U'╬', 'n'}, {U'░', 'a'}, {U'▒', 'a'},
    {U'▓', 'a'}, {U'█', '0'}, {U'■', '~'}, {U'•', '~'}, {U'·', '~'}, {U'∙', '~'}, {U'▲', '-'},
    {U'↑', '-'}, {U'▼', '.'}, {U'↓', '.'}, {U'►', '+'}, {U'→', '+'}, {U'◄', ','}, {U'←', ','},
}};

}  // namespace

ColourMode ChooseColourMode(bool hasColours, int colours, int colourPairs) {
  if (!hasColours || colours < 8 || colourPairs < 64) return ColourMode::kMonochrome;
  if (colours >= 16 && colourPairs >= 128) return ColourMode::kSixteen;
  return ColourMode::kEight;
}

int CursesColour(int dosColour) {
  // DOS bits: 1 blue, 2 green, 4 red. Curses bits: 1 red, 2 green, 4 blue.
  constexpr std::array<int, 8> kCurses = {0, 4, 2, 6, 1, 5, 3, 7};
  return kCurses[dosColour & 7] + (dosColour & kBrightBit);
}

CellStyle StyleOf(screen::Attr attr, ColourMode mode) {
  const int foreground = attr & 0x0F;
  const int background = (attr >> 4) & 0x07;
  CellStyle style;
  style.blink = (attr & kBlinkBit) != 0;
  switch (mode) {
    case ColourMode::kSixteen:
      style.pair = background * 16 + (foreground ^ kNormalForeground);
      break;
    case ColourMode::kEight:
      style.pair = background * 8 + ((foreground & 7) ^ kNormalForeground);
      style.bold = (foreground & kBrightBit) != 0;
      break;
    case ColourMode::kMonochrome:
      style.reverse = background != 0;
      style.bold = (foreground & kBrightBit) != 0;
      break;
  }
  return style;
}

std::vector<ColourPair> PairsToDefine(ColourMode mode) {
  std::vector<ColourPair> pairs;
  if (mode == ColourMode::kMonochrome) return pairs;
  const int foregrounds = mode == ColourMode::kSixteen ? 16 : 8;
  for (int pair = 1; pair < foregrounds * 8; ++pair) {
    const int foreground = (pair % foregrounds) ^ kNormalForeground;
    const int background = pair / foregrounds;
    pairs.push_back({pair, CursesColour(foreground), CursesColour(background)});
  }
  return pairs;
}

Glyph GlyphOf(const screen::Cell& cell, bool utf8Locale, const TerminalWidth& terminalWidth) {
  // A C1 control (a byte its code page leaves undefined) shows as the placeholder.
  const char32_t character =
      text::IsC1Control(cell.character) ? text::kReplacementCharacter : cell.character;
  if (cell.width == 0 || character == 0) return {};
  const bool hasMarks = cell.marks[0] != 0;
  if (character >= 0x20 && character < 0x7F && !hasMarks) return {.character = character};
  if (!utf8Locale) {
    for (const LineDrawing& line : kLineDrawing) {
      if (line.character == character) {
        return {.kind = Glyph::Kind::kLineDrawing, .character = static_cast<char32_t>(line.letter)};
      }
    }
  }
  const int cells = cell.width == 2 ? 2 : 1;
  if (terminalWidth(character) != cells) return {.character = U'?'};
  Glyph glyph{.character = character, .cells = cells};
  // Marks the terminal cannot draw on the character are left off, and so is a zero-width joiner:
  // each character of a joined emoji has cells of its own, and a terminal that drew the joined
  // picture in fewer cells would shift the rest of the row.
  auto next = glyph.marks.begin();
  for (const char32_t mark : cell.marks) {
    if (mark != 0 && mark != kZeroWidthJoiner && terminalWidth(mark) == 0) *next++ = mark;
  }
  return glyph;
}

std::optional<std::pair<int, int>> ChangedSpan(std::span<const screen::Cell> before,
                                               std::span<const screen::Cell> now) {
  const int length = static_cast<int>(std::min(before.size(), now.size()));
  int first = 0;
  while (first < length && before[first] == now[first])
    ++first;
  if (first == length) return std::nullopt;
  int last = length - 1;
  while (before[last] == now[last])
    --last;
  // A wide character is drawn from its left half and covers its right half: neither is drawn
  // alone.
  const auto isRightHalf = [&](int at) { return before[at].width == 0 || now[at].width == 0; };
  const auto isLeftHalf = [&](int at) { return before[at].width == 2 || now[at].width == 2; };
  if (first > 0 && isRightHalf(first)) --first;
  if (last + 1 < length && isLeftHalf(last)) ++last;
  return std::pair{first, last};
}

std::vector<std::string> SmallWindowNotice(int columns, int rows) {
  std::vector<std::string> lines = {
      "Please make this window larger:",
      "Quarto needs " + std::to_string(screen::kMinColumns) + " x " +
          std::to_string(screen::kMinRows) + ",",
      "it has " + std::to_string(columns) + " x " + std::to_string(rows) + ".",
  };
  if (rows < 0) rows = 0;
  if (lines.size() > static_cast<std::size_t>(rows)) lines.resize(rows);
  for (std::string& line : lines) {
    if (columns <= 0) {
      line.clear();
    } else if (line.size() > static_cast<std::size_t>(columns)) {
      line.resize(columns);
    }
  }
  return lines;
}

}  // namespace quarto::platform

// The characters frames are drawn with (lines, corners, the scroll arrows in a frame's corners)
// and the texts of the buttons that stand on frames. Every window takes them from here, so
// frames look alike and a click on a button is known by the same text that drew it.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace quarto::screen {

namespace glyph {

// Single lines.
inline constexpr char32_t kHorizontal = U'─';
inline constexpr char32_t kVertical = U'│';
inline constexpr char32_t kTopLeft = U'┌';
inline constexpr char32_t kTopRight = U'┐';
inline constexpr char32_t kBottomLeft = U'└';
inline constexpr char32_t kBottomRight = U'┘';
inline constexpr char32_t kTeeDown = U'┬';  // a horizontal line with a vertical one going down
inline constexpr char32_t kCross = U'┼';

// Double lines.
inline constexpr char32_t kDoubleHorizontal = U'═';
inline constexpr char32_t kDoubleVertical = U'║';
inline constexpr char32_t kDoubleTopLeft = U'╔';
inline constexpr char32_t kDoubleTopRight = U'╗';
inline constexpr char32_t kDoubleBottomLeft = U'╚';
inline constexpr char32_t kDoubleBottomRight = U'╝';

// The triangles in the corners of a frame whose contents scroll.
inline constexpr char32_t kUpArrow = U'▲';
inline constexpr char32_t kDownArrow = U'▼';
// The square on the close button.
inline constexpr char32_t kCloseSquare = U'■';

// The same glyphs as UTF-8, for building texts of them.
namespace text {
inline constexpr std::string_view kHorizontal = "\u2500";
inline constexpr std::string_view kVertical = "\u2502";
inline constexpr std::string_view kTopLeft = "\u250C";
inline constexpr std::string_view kTopRight = "\u2510";
inline constexpr std::string_view kBottomLeft = "\u2514";
inline constexpr std::string_view kBottomRight = "\u2518";
inline constexpr std::string_view kDoubleHorizontal = "\u2550";
}  // namespace text

}  // namespace glyph

// True for the lines and corners of the box-drawing block, single, double and mixed.
constexpr bool IsFrameCharacter(char32_t character) {
  return character >= U'\u2500' && character <= U'\u257F';
}

// `piece` `count` times: a run of a glyph as text.
inline std::string Repeated(std::string_view piece, int count) {
  std::string run;
  for (int i = 0; i < count; ++i)
    run += piece;
  return run;
}

// The lines and corners of one frame style.
struct FrameGlyphs {
  char32_t horizontal, vertical, topLeft, topRight, bottomLeft, bottomRight;
};

inline constexpr FrameGlyphs kSingleFrame{glyph::kHorizontal, glyph::kVertical,
                                          glyph::kTopLeft,    glyph::kTopRight,
                                          glyph::kBottomLeft, glyph::kBottomRight};
inline constexpr FrameGlyphs kDoubleFrame{glyph::kDoubleHorizontal, glyph::kDoubleVertical,
                                          glyph::kDoubleTopLeft,    glyph::kDoubleTopRight,
                                          glyph::kDoubleBottomLeft, glyph::kDoubleBottomRight};
// Single lines across, double lines down; and the other way round.
inline constexpr FrameGlyphs kSingleHorizontalFrame{
    glyph::kHorizontal, glyph::kDoubleVertical, U'╓', U'╖', U'╙', U'╜'};
inline constexpr FrameGlyphs kDoubleHorizontalFrame{
    glyph::kDoubleHorizontal, glyph::kVertical, U'╒', U'╕', U'╘', U'╛'};

// The buttons written on frames; a click on one is recognised by finding the same text under it.
namespace button {

inline constexpr std::string_view kClose = "[\u25A0]";  // the left of the top edge
inline constexpr int kCloseCells = 3;
inline constexpr std::string_view kOk = "[ok]";
inline constexpr std::string_view kErase = "[erase]";
inline constexpr std::string_view kPageUp = "[PgUp]";
inline constexpr std::string_view kPageDown = "[PgDn]";
// The memory register buttons of the editors.
inline constexpr std::string_view kStore = "[S]";
inline constexpr std::string_view kRecall = "[R]";

}  // namespace button

// Buttons side by side on a double frame line, one piece of the line between each two (the
// piece stays frame, so a click on it hits neither button).
inline std::string ButtonRow(std::initializer_list<std::string_view> buttons) {
  std::string row;
  bool first = true;
  for (const std::string_view button : buttons) {
    if (!first) row += glyph::text::kDoubleHorizontal;
    row += button;
    first = false;
  }
  return row;
}

}  // namespace quarto::screen

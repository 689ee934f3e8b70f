// The code page 437 characters frames are drawn with (lines, corners, the scroll arrows in a
// frame's corners) and the texts of the buttons that stand on frames. Every window takes them from
// here, so frames look alike and a click on a button is known by the same text that drew it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace quarto::screen {

namespace glyph {

// Single lines.
inline constexpr char kHorizontal = '\xC4';
inline constexpr char kVertical = '\xB3';
inline constexpr char kTopLeft = '\xDA';
inline constexpr char kTopRight = '\xBF';
inline constexpr char kBottomLeft = '\xC0';
inline constexpr char kBottomRight = '\xD9';
inline constexpr char kTeeDown = '\xC2';  // a horizontal line with a vertical one going down
inline constexpr char kCross = '\xC5';

// Double lines.
inline constexpr char kDoubleHorizontal = '\xCD';
inline constexpr char kDoubleVertical = '\xBA';
inline constexpr char kDoubleTopLeft = '\xC9';
inline constexpr char kDoubleTopRight = '\xBB';
inline constexpr char kDoubleBottomLeft = '\xC8';
inline constexpr char kDoubleBottomRight = '\xBC';

// The triangles in the corners of a frame whose contents scroll.
inline constexpr char kUpArrow = '\x1E';
inline constexpr char kDownArrow = '\x1F';
// The square on the close button.
inline constexpr char kCloseSquare = '\xFE';

// The first and the last line character of the code page: every line and corner lies between.
inline constexpr std::uint8_t kFirstLineCode = 0xB3;
inline constexpr std::uint8_t kLastLineCode = 0xDA;

}  // namespace glyph

// A glyph as the screen holds it in a cell, for comparing with what a cell shows.
constexpr std::uint8_t CellCodeOf(char glyph) {
  return static_cast<std::uint8_t>(glyph);
}

// The lines and corners of one frame style.
struct FrameGlyphs {
  char horizontal, vertical, topLeft, topRight, bottomLeft, bottomRight;
};

inline constexpr FrameGlyphs kSingleFrame{glyph::kHorizontal, glyph::kVertical,
                                          glyph::kTopLeft,    glyph::kTopRight,
                                          glyph::kBottomLeft, glyph::kBottomRight};
inline constexpr FrameGlyphs kDoubleFrame{glyph::kDoubleHorizontal, glyph::kDoubleVertical,
                                          glyph::kDoubleTopLeft,    glyph::kDoubleTopRight,
                                          glyph::kDoubleBottomLeft, glyph::kDoubleBottomRight};
// Single lines across, double lines down; and the other way round.
inline constexpr FrameGlyphs kSingleHorizontalFrame{
    glyph::kHorizontal, glyph::kDoubleVertical, '\xD6', '\xB7', '\xD3', '\xBD'};
inline constexpr FrameGlyphs kDoubleHorizontalFrame{
    glyph::kDoubleHorizontal, glyph::kVertical, '\xD5', '\xB8', '\xD4', '\xBE'};

// The buttons written on frames; a click on one is recognised by finding the same text under it.
namespace button {

inline constexpr std::string_view kClose = "[\xFE]";  // the left of the top edge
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
    if (!first) row += glyph::kDoubleHorizontal;
    row += button;
    first = false;
  }
  return row;
}

}  // namespace quarto::screen

/*
 * Draws the pattern editor's window and redraws parts of it on request. Open sizes the layout from
 * the screen, opens the double-framed window and draws all ten buttons with their table labels. It
 * also draws a preview box with the first three items of the field menu and the frame of the
 * program window. DrawSwitches, DrawProgram and MarkButton then repaint single parts, and
 * DrawProgram relies on the layout that Open stored. Each button's place and width come from
 * kButtons, indexed by the button's enum value, so the table's order must match PatternButton's
 * order.
 */
#include "ui/pattern_screen.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "common/unicode.h"

namespace quarto::ui {

namespace {

using config::ColourRole;

struct ButtonPlace {
  int row;     // the top line of the button's box
  int column;  // its left line
  const char* label;
};

// Each button is its label between two box lines, two columns apart from the one before.
constexpr std::array<ButtonPlace, 10> kButtons = {{
    {3, 3, " Enter pattern "},
    {3, 22, " + "},
    {3, 29, " * "},
    {3, 36, " ^/- "},
    {3, 45, " <-- "},
    {3, 54, " Clear all "},
    {3, 69, " RETURN "},
    {6, 3, " Off "},
    {6, 12, " Save/Load "},
    {6, 27, " Respect case off "},
}};

constexpr int kWindowRow = 2;
constexpr int kPreviewRow = 6;
constexpr int kPreviewColumn = 49;
constexpr int kPreviewHeight = 5;
constexpr int kPreviewWidth = 30;
constexpr int kProgramWindowRow = 10;
constexpr int kProgramWindowColumn = 2;
// The interior starts one cell inside the frame lines, on both axes.
constexpr int kFirstProgramRow = kProgramWindowRow + 1;
constexpr int kFirstProgramColumn = kProgramWindowColumn + 1;

const ButtonPlace& Place(PatternButton button) {
  return kButtons[static_cast<std::size_t>(button)];
}

int LabelLength(PatternButton button) {
  return text::CellsOf(Place(button).label);
}

}  // namespace

// Example for 80 x 25: window height 25-2+1 = 24 and width 80; program window 25-10 = 15 rows high
// and 78 wide, giving 13 rows of 76 cells inside it.
PatternScreenLayout PatternScreenLayoutFor(screen::ScreenSize size) {
  return {.windowHeight = size.rows - kWindowRow + 1,
          .windowWidth = size.columns,
          .programWindowHeight = size.rows - kProgramWindowRow,
          .programWindowWidth = size.columns - 2};
}

void PatternScreen::Open(const std::vector<std::string>& preview) {
  layout_ = PatternScreenLayoutFor(screen_.Size());
  const screen::Attr plain = colours_.Get(ColourRole::kPattern, 1);
  screen_.OpenWindow(screen::OneColourBox(kWindowRow, 1, layout_.windowHeight, layout_.windowWidth,
                                          plain, screen::FrameStyle::kDouble, shadowKind_));
  screen_.WriteOnFrame(2, plain, "Edit Pattern");
  for (std::size_t i = 0; i < kButtons.size(); ++i) {
    const auto button = static_cast<PatternButton>(i);
    DrawButton(button, Place(button).label);
  }

  // The field menu opens over this box; until then it shows what the menu starts with.
  screen_.DrawFrame(screen::OneColourBox(kPreviewRow, kPreviewColumn, kPreviewHeight, kPreviewWidth,
                                         plain, screen::FrameStyle::kDouble));
  screen_.WriteAt(kPreviewRow, kPreviewColumn + 2, "Choose Field:", plain);
  // Only the first three items fit the box. Each is cut to the longest prefix that fits in
  // kPreviewWidth-4 = 26 cells.
  for (std::size_t i = 0; i < preview.size() && i < 3; ++i) {
    const std::string_view item = preview[i];
    const std::string_view shown =
        item.substr(0, text::PrefixFittingCells(item, kPreviewWidth - 4));
    screen_.WriteAt(kPreviewRow + 1 + static_cast<int>(i), kPreviewColumn + 2, shown, plain);
  }

  const screen::Attr program = colours_.Get(ColourRole::kPattern, 3);
  screen_.DrawFrame(screen::OneColourBox(kProgramWindowRow, kProgramWindowColumn,
                                         layout_.programWindowHeight, layout_.programWindowWidth,
                                         program, screen::FrameStyle::kSingle));
}

void PatternScreen::DrawSwitches(const search::Pattern& pattern) {
  // The labels keep their widths, so the boxes around them stay as drawn.
  DrawButton(PatternButton::kOnOff, pattern.active ? " On  " : " Off ");
  DrawButton(PatternButton::kCase,
             pattern.ignoreCase ? " Respect case off " : " Respect case on  ");
}

void PatternScreen::DrawProgram(const std::vector<std::string>& lines, int scroll) {
  const screen::Attr attr = colours_.Get(ColourRole::kPattern, 3);
  const int rows = layout_.ProgramRows();
  screen_.FillArea(kFirstProgramRow, kFirstProgramColumn, rows, layout_.ProgramWidth(), ' ', attr);
  for (int row = 0; row < rows; ++row) {
    const std::size_t line = static_cast<std::size_t>(scroll + row);
    // The signed sum is tested before the index is used, because a negative sum turns into a huge
    // value once cast.
    if (scroll + row < 0 || line >= lines.size()) break;
    screen_.WriteAt(kFirstProgramRow + row, kFirstProgramColumn, lines[line], attr);
  }
}

void PatternScreen::MarkButton(PatternButton button, bool pressed) {
  const ButtonPlace& place = Place(button);
  // Only the label's cells are repainted, across the width of the table label, so the frame keeps
  // its colour.
  screen_.PaintArea(place.row + 1, place.column + 1, 1, LabelLength(button),
                    colours_.Get(ColourRole::kPattern, pressed ? 2 : 1));
}

void PatternScreen::DrawButton(PatternButton button, const std::string& label) {
  const ButtonPlace& place = Place(button);
  const screen::Attr plain = colours_.Get(ColourRole::kPattern, 1);
  // The box is 3 rows high and as wide as the table label plus its two frame lines, whatever label
  // is passed. Any replacement label must therefore keep that width.
  screen_.DrawFrame(screen::OneColourBox(place.row, place.column, 3, LabelLength(button) + 2, plain,
                                         screen::FrameStyle::kSingle));
  screen_.WriteAt(place.row + 1, place.column + 1, label, plain);
}

}  // namespace quarto::ui

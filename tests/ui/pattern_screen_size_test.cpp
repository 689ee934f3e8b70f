// The pattern editor on screens larger than 80 x 25 and when the size changes while it is open.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "search/pattern_program.h"
#include "support/browse_world.h"
#include "ui/pattern_editor.h"
#include "ui/pattern_screen.h"

namespace quarto::ui {
namespace {

using search::Pattern;

// Five terms of 250 characters joined by ORs: more lines than any screen shows at once.
Pattern LongPattern() {
  Pattern pattern;
  for (const char letter : {'a', 'b', 'c', 'd', 'e'}) {
    search::AddTerm(pattern, {Pattern::kKeyField}, std::string(250, letter));
    if (letter != 'a') search::ApplyOperator(pattern, Pattern::kOr);
  }
  return pattern;
}

TEST(PatternScreenSizeTest, LayoutsForScreenSizes) {
  const struct {
    screen::ScreenSize size;
    int windowHeight, windowWidth, programRows, programWidth;
  } cases[] = {
      {{25, 80}, 24, 80, 13, 76},
      {{40, 120}, 39, 120, 28, 116},
      {{60, 200}, 59, 200, 48, 196},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size.columns);
    const PatternScreenLayout layout = PatternScreenLayoutFor(c.size);
    EXPECT_EQ(layout.windowHeight, c.windowHeight);
    EXPECT_EQ(layout.windowWidth, c.windowWidth);
    EXPECT_EQ(layout.ProgramRows(), c.programRows);
    EXPECT_EQ(layout.ProgramWidth(), c.programWidth);
  }
}

// The window takes everything from row 2 down, the program window grows to the second last row
// and column and flows the program to its width, the buttons stay at the top left and answer
// clicks there; a resize while the editor waits lays it out again.
TEST(PatternScreenSizeTest, TheEditorTakesTheWholeScreen) {
  const struct {
    screen::ScreenSize start;
    const char* keys;
    screen::ScreenSize size;  // of the last screen
  } cases[] = {
      {{25, 80}, "<End><Enter>", {25, 80}},
      {{40, 120}, "<End><Enter>", {40, 120}},
      {{60, 200}, "<End><Enter>", {60, 200}},
      {{25, 80}, "<Resize 120,40><End><Enter>", {40, 120}},
      {{60, 200}, "<End><Resize 80,25><End><Click 72,4>", {25, 80}},
  };
  const Pattern pattern = LongPattern();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    testing::BrowseWorld world;
    world.pattern = pattern;
    world.terminal.SetSize(c.start);
    world.screen.Resize(c.start);
    const std::size_t mark = world.Script(c.keys);
    PatternEditor(world.context);
    EXPECT_EQ(world.terminal.Remaining(), 0u) << world.ScreensSince(mark);
    EXPECT_EQ(world.pattern.programLength, pattern.programLength);

    const testing::PresentedScreen& shown = world.terminal.LastScreen();
    ASSERT_EQ(shown.size, c.size);
    const int rows = c.size.rows;
    const int columns = c.size.columns;
    EXPECT_EQ(shown.CellAt(1, 2).character, U'╔');
    EXPECT_EQ(shown.CellAt(columns, 2).character, U'╗');
    EXPECT_EQ(shown.CellAt(1, rows).character, U'╚');
    EXPECT_EQ(shown.CellAt(columns, rows).character, U'╝');
    EXPECT_EQ(shown.CellAt(2, 10).character, U'┌');
    EXPECT_EQ(shown.CellAt(columns - 1, 10).character, U'┐');
    EXPECT_EQ(shown.CellAt(2, rows - 1).character, U'└');
    EXPECT_EQ(shown.CellAt(columns - 1, rows - 1).character, U'┘');
    EXPECT_EQ(shown.TextCells(4, 71, 6), "RETURN");

    // Scrolled to the end: the program flowed to the window's width, its last line on the
    // window's last row when there are more lines than rows.
    store::FieldTable noFields;
    const std::vector<std::string> lines =
        search::FlowLines(search::ProgramText(pattern, noFields), columns - 4);
    const int programRows = rows - 12;
    const int count = static_cast<int>(lines.size());
    const int lastRow = 11 + std::min(count, programRows) - 1;
    const std::string& last = lines.back();
    EXPECT_EQ(shown.TextCells(lastRow, 3, static_cast<int>(last.size())), last);
    const std::string& first = lines[static_cast<std::size_t>(std::max(0, count - programRows))];
    EXPECT_EQ(shown.TextCells(11, 3, static_cast<int>(first.size())), first);
  }
}

}  // namespace
}  // namespace quarto::ui

// The count box of long commands: its label, then the count in the cells after it.
#include "ui/count_window.h"

#include <gtest/gtest.h>

#include <string>

#include "support/browse_world.h"

namespace quarto::ui {
namespace {

// The label and the count share the box's row from column 29 to the frame's 23 cells; the
// number stands one blank after the label's cells, and a shorter count leaves no digit behind.
TEST(CountWindowTest, TheCountFollowsTheLabelsCells) {
  const struct {
    const char* label;
    const char* shown;  // the row's 23 cells after the count went from 1234 to 12
  } cases[] = {
      {"Written", "Written 12 entries     "},
      {"Gelesen\u00B7\u00DC", "Gelesen\u00B7\u00DC 12 entries   "},
      {"\u4E2D\u6587", "\u4E2D\u6587 12 entries        "},
      {"Re\u0301sume\u0301", "R\u00E9sum\u00E9 12 entries      "},
  };
  for (const auto& c : cases) {
    testing::BrowseWorld world;
    const int levelBefore = world.screen.Level();
    {
      CountWindow window(world.context, c.label);
      window.Show(1234);
      window.Show(12);
      const testing::PresentedScreen& shown = world.terminal.LastScreen();
      EXPECT_EQ(shown.TextCells(11, 29, 23), c.shown) << c.label << shown.Text();
      EXPECT_EQ(shown.CellAt(52, 11).character, U'\u2551') << c.label;
    }
    EXPECT_EQ(world.screen.Level(), levelBefore) << c.label;
  }
}

// The box keeps its size and stands centred on any screen.
TEST(CountWindowTest, TheBoxIsCentredOnTheScreen) {
  const struct {
    screen::ScreenSize size;
    int left;  // the frame's left column
  } cases[] = {
      {{.rows = 25, .columns = 80}, 27},
      {{.rows = 40, .columns = 120}, 47},
      {{.rows = 60, .columns = 200}, 87},
  };
  for (const auto& c : cases) {
    testing::BrowseWorld world;
    world.screen.Resize(c.size);
    world.terminal.SetSize(c.size);
    const int levelBefore = world.screen.Level();
    {
      CountWindow window(world.context, "Imported");
      window.Show(7);
      const testing::PresentedScreen& shown = world.terminal.LastScreen();
      ASSERT_EQ(shown.size, c.size);
      EXPECT_EQ(shown.CellAt(c.left, 10).character, U'\u2554') << shown.Text();
      EXPECT_EQ(shown.CellAt(c.left + 25, 12).character, U'\u255D') << shown.Text();
      EXPECT_EQ(shown.TextCells(11, c.left + 2, 18), "Imported 7 entries");
    }
    EXPECT_EQ(world.screen.Level(), levelBefore);
  }
}

}  // namespace
}  // namespace quarto::ui

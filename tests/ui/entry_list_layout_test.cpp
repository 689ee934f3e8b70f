#include "ui/entry_list_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace quarto::ui {
namespace {

// The overview takes rows 3 to the second last and columns 2 to the second last; its lines fill
// the inside of the frame.
TEST(EntryListLayoutTest, TheOverviewTakesTheScreenBelowTheMenuBar) {
  const struct {
    screen::ScreenSize size;
    int frameHeight, frameWidth, lines, lineCells;
  } cases[] = {
      {{25, 80}, 22, 78, 20, 76},
      {{40, 120}, 37, 118, 35, 116},
      {{43, 132}, 40, 130, 38, 128},
      {{60, 200}, 57, 198, 55, 196},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size.columns << "x" << c.size.rows);
    const OverviewLayout layout = OverviewLayoutFor(c.size);
    EXPECT_EQ(layout.frame,
              (Rect{.row = 3, .column = 2, .height = c.frameHeight, .width = c.frameWidth}));
    EXPECT_EQ(layout.lines, (Rect{.row = 4, .column = 3, .height = c.lines, .width = c.lineCells}));
    EXPECT_EQ(layout.columnsWhileShorterThan, c.size.columns);
    EXPECT_EQ(layout.narrowsForLastColumn, c.size.columns > 80);
  }
}

// The columns before the last give up cells, the one furthest above what it keeps (24 cells for
// the key, 28 for a value) first, until the line has room for the last column or all are down to
// what they keep; a line that fits, and the last column, are left alone.
TEST(EntryListLayoutTest, OverviewColumnsNarrowForTheLastOne) {
  const struct {
    const char* name;
    std::vector<int> widths;
    int lineCells;
    std::vector<int> narrowed;
  } cases[] = {
      {"fits", {37, 39, 5, 40}, 128, {37, 39, 5, 40}},
      {"fits exactly", {37, 39, 5, 47}, 128, {37, 39, 5, 47}},
      {"a little too long", {37, 39, 5, 50}, 128, {34, 39, 5, 50}},
      {"both narrow", {37, 39, 5, 60}, 128, {29, 34, 5, 60}},
      {"down to what they keep", {37, 39, 5, 91}, 128, {24, 28, 5, 91}},
      {"short columns stay", {10, 20, 5, 200}, 128, {10, 20, 5, 200}},
      {"the last column alone", {300}, 128, {300}},
      {"a long last key column", {60, 40}, 50, {24, 40}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> widths = c.widths;
    NarrowForLastColumn(widths, c.lineCells);
    EXPECT_EQ(widths, c.narrowed);
  }
}

// On 80 columns keys go five to a row in 15 cells whatever their length; on a wider screen a
// column is the longest key (at most 40 cells) and a blank, as many as fit, and the page holds
// the keys for which its grid still has a place: a long key late on the page ends it there.
TEST(EntryListLayoutTest, KeyGridsFollowTheScreenAndTheKeys) {
  const std::vector<int> short100(100, 4);
  std::vector<int> longLate(300, 9);
  longLate[200] = 30;  // 31 cells a column: three columns of 35 rows on 120 x 40
  const struct {
    const char* name;
    screen::ScreenSize size;
    std::vector<int> keys;
    int columns, width, rows, fits;
  } cases[] = {
      {"80x25 short keys", {25, 80}, short100, 5, 15, 20, 100},
      {"80x25 long keys", {25, 80}, std::vector<int>(120, 30), 5, 15, 20, 100},
      {"80x40 taller", {40, 80}, std::vector<int>(200, 20), 5, 15, 35, 175},
      {"120x40 keys of 20", {40, 120}, std::vector<int>(400, 20), 5, 21, 35, 175},
      {"200x60 keys of 20", {60, 200}, std::vector<int>(600, 20), 9, 21, 55, 495},
      {"120x40 few short keys", {40, 120}, {3, 1, 2}, 28, 4, 35, 3},
      {"120x40 a key past the cut", {40, 120}, {60, 5}, 2, 41, 35, 2},
      {"120x40 a long key late", {40, 120}, longLate, 11, 10, 35, 200},
      {"120x40 a long key early", {40, 120}, {30, 9, 9, 9}, 3, 31, 35, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const KeyGrid grid = KeyGridFor(c.size, c.keys);
    EXPECT_EQ(grid.columns, c.columns);
    EXPECT_EQ(grid.width, c.width);
    EXPECT_EQ(grid.rows, c.rows);
    EXPECT_EQ(grid.keys, c.fits);
    // The frame (the grid, a column and a blank on the left, a column on the right) ends before
    // the last column, and the keys fit in the grid.
    EXPECT_LE(2 + grid.columns * grid.width + 3, c.size.columns);
    EXPECT_LE(grid.keys, grid.Capacity());
    EXPECT_LE(grid.keys, MostKeysOnPage(c.size));
  }
}

}  // namespace
}  // namespace quarto::ui

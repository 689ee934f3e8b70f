#include "screen/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/attributes.h"
#include "screen/screen_pictures.h"

namespace quarto::screen {
namespace {

using pictures::CellOf;
using pictures::Cells;
using pictures::FillWithPattern;
using pictures::FirstDifference;

const Cell kBlank{' ', kNormalAttr};

TEST(ScreenCellTest, FreshScreenIsBlankAtLevelOne) {
  Screen screen;
  for (const Cell& cell : screen.Cells())
    ASSERT_EQ(cell, kBlank);
  EXPECT_EQ(screen.Level(), 1);
  EXPECT_EQ(screen.WindowAttr(), kNormalAttr);
  EXPECT_EQ(screen.RowText(1), std::string(80, ' '));
}

struct PutCellCase {
  int row;
  int column;
  bool written;
};

TEST(ScreenCellTest, PutCellWritesOnlyOnTheScreen) {
  const PutCellCase cases[] = {{1, 1, true},   {25, 80, true},  {13, 40, true},
                               {0, 1, false},  {26, 1, false},  {1, 0, false},
                               {1, 81, false}, {-1, -1, false}, {25, 81, false}};
  for (const PutCellCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "row " << c.row << " col " << c.column);
    Screen screen;
    Cells expected = screen.Cells();
    if (c.written) CellOf(expected, c.row, c.column) = Cell{'Q', 0x1E};
    screen.PutCell(c.row, c.column, 'Q', 0x1E);
    EXPECT_EQ(FirstDifference(screen.Cells(), expected), "");
  }
}

TEST(ScreenCellTest, ReadsTakeTheColumnFirst) {
  Screen screen;
  screen.PutCell(3, 7, 0xC9, 0x1E);
  EXPECT_EQ(screen.GetCellWord(7, 3), (Cell{0xC9, 0x1E}));
  EXPECT_EQ(screen.CellCharAt(7, 3), 0xC9);
  EXPECT_EQ(screen.CellAttrAt(7, 3), 0x1E);
  EXPECT_EQ(screen.GetCellWord(3, 7), kBlank);
}

TEST(ScreenCellTest, GetCellWordOffTheScreenGivesABlankCell) {
  Screen screen;
  FillWithPattern(screen);
  const int outside[][2] = {{0, 1}, {81, 1}, {1, 0}, {1, 26}, {-5, 300}};
  for (const auto& [column, row] : outside) {
    EXPECT_EQ(screen.GetCellWord(column, row), kBlank) << column << "," << row;
  }
}

struct WriteAtCase {
  int row;
  int column;
  std::string text;
  std::string shown;  // what reaches the screen from (row, column)
};

TEST(ScreenCellTest, WriteAtCutsAtTheRightEdgeAndIgnoresBadPositions) {
  const WriteAtCase cases[] = {
      {5, 75, "ABCDEFGHIJ", "ABCDEF"},  // columns 75-80, nothing wraps onto row 6
      {1, 1, "Hello", "Hello"},
      {25, 80, "XY", "X"},
      {2, 2, "\xC9\xCD\xBB", "\xC9\xCD\xBB"},  // line characters pass as bytes
      {5, 10, "", ""},
      {5, 81, "A", ""},
      {5, 0, "A", ""},
      {0, 1, "A", ""},
      {26, 1, "A", ""},
  };
  for (const WriteAtCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "row " << c.row << " col " << c.column << " \"" << c.text << "\"");
    Screen screen;
    FillWithPattern(screen);
    Cells expected = screen.Cells();
    for (std::size_t i = 0; i < c.shown.size(); ++i) {
      CellOf(expected, c.row, c.column + static_cast<int>(i)) =
          Cell{static_cast<std::uint8_t>(c.shown[i]), 0x4E};
    }
    screen.WriteAt(c.row, c.column, c.text, 0x4E);
    EXPECT_EQ(FirstDifference(screen.Cells(), expected), "");
  }
}

// A rectangle request and the cells it reaches; an empty result (top 0) when it is ignored.
struct AreaCase {
  const char* name;
  int row, column, height, width;
  int top, left, bottom, right;
};

std::ostream& operator<<(std::ostream& out, const AreaCase& c) {
  return out << c.name;
}

class ScreenAreaTest : public ::testing::TestWithParam<AreaCase> {
 protected:
  bool Reached(int row, int column) const {
    const AreaCase& c = GetParam();
    return c.top > 0 && row >= c.top && row <= c.bottom && column >= c.left && column <= c.right;
  }
};

TEST_P(ScreenAreaTest, FillAreaWritesCharacterAndAttributeInsideTheClippedArea) {
  const AreaCase& c = GetParam();
  Screen screen;
  FillWithPattern(screen);
  Cells expected = screen.Cells();
  for (int r = 1; r <= kRows; ++r) {
    for (int col = 1; col <= kColumns; ++col) {
      if (Reached(r, col)) CellOf(expected, r, col) = Cell{'#', 0x5A};
    }
  }
  screen.FillArea(c.row, c.column, c.height, c.width, '#', 0x5A);
  EXPECT_EQ(FirstDifference(screen.Cells(), expected), "");
}

TEST_P(ScreenAreaTest, PaintAreaKeepsTheCharacters) {
  const AreaCase& c = GetParam();
  Screen screen;
  FillWithPattern(screen);
  Cells expected = screen.Cells();
  for (int r = 1; r <= kRows; ++r) {
    for (int col = 1; col <= kColumns; ++col) {
      if (Reached(r, col)) CellOf(expected, r, col).attr = 0x5A;
    }
  }
  screen.PaintArea(c.row, c.column, c.height, c.width, 0x5A);
  EXPECT_EQ(FirstDifference(screen.Cells(), expected), "");
}

INSTANTIATE_TEST_SUITE_P(
    Clipping, ScreenAreaTest,
    ::testing::Values(AreaCase{"Inside", 3, 5, 2, 4, 3, 5, 4, 8},
                      AreaCase{"WidthCutAtColumn80", 5, 75, 2, 10, 5, 75, 6, 80},
                      AreaCase{"RowsBelow25NotWritten", 23, 1, 5, 3, 23, 1, 25, 3},
                      AreaCase{"WholeScreen", 1, 1, 25, 80, 1, 1, 25, 80},
                      AreaCase{"LastCell", 25, 80, 9, 9, 25, 80, 25, 80},
                      AreaCase{"ZeroHeight", 3, 5, 0, 4, 0, 0, 0, 0},
                      AreaCase{"ZeroWidth", 3, 5, 2, 0, 0, 0, 0, 0},
                      AreaCase{"NegativeHeight", 3, 5, -1, 4, 0, 0, 0, 0},
                      AreaCase{"RowAbove", 0, 5, 3, 4, 0, 0, 0, 0},
                      AreaCase{"RowBelow", 26, 5, 2, 4, 0, 0, 0, 0},
                      AreaCase{"ColumnLeft", 3, 0, 2, 4, 0, 0, 0, 0},
                      AreaCase{"ColumnRight", 3, 81, 2, 4, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<AreaCase>& info) { return std::string(info.param.name); });

struct MakeAttrCase {
  int foreground;
  int background;
  Attr expected;
};

TEST(ScreenAttrTest, MakeAttrPacksColoursAndBlink) {
  const MakeAttrCase cases[] = {
      {14, 1, 0x1E},  // yellow on blue
      {20, 1, 0x94},  // blinking red on blue
      {16, 0, 0x80},  // blinking black on black
      {31, 7, 0xFF},  // blinking white on light grey
      {7, 0, 0x07},  {0, 7, 0x70}, {15, 0, 0x0F}, {0, 15, 0xF0},
  };
  for (const MakeAttrCase& c : cases) {
    EXPECT_EQ(MakeAttr(c.foreground, c.background), c.expected)
        << c.foreground << " on " << c.background;
  }
  EXPECT_EQ(kNormalAttr, 0x07);
  EXPECT_EQ(kReverseAttr, 0x70);
  EXPECT_EQ(kInverseBrightAttr, 0xF0);
  EXPECT_EQ(kBrightAttr, 0x0F);
  EXPECT_EQ(kShadowAttr, 0x07);
}

TEST(ScreenCellTest, RowTextGivesTheBytesOfOneRow) {
  Screen screen;
  screen.WriteAt(25, 1, "Left", 0x1E);
  screen.PutCell(25, 80, 0xBC, 0x1E);
  const std::string row = screen.RowText(25);
  ASSERT_EQ(row.size(), 80u);
  EXPECT_EQ(row.substr(0, 5), "Left ");
  EXPECT_EQ(static_cast<std::uint8_t>(row[79]), 0xBC);
  EXPECT_EQ(screen.RowText(0), "");
  EXPECT_EQ(screen.RowText(26), "");
}

}  // namespace
}  // namespace quarto::screen

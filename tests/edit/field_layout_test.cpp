#include "edit/field_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/unicode.h"

namespace quarto::edit {
namespace {

int FloorDiv(int a, int b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// On text of one-cell characters every place is a fixed number of cells from the first: the
// rows and columns follow from the position by arithmetic alone.
TEST(FieldLayoutTest, OneCellCharactersStandWhereArithmeticPutsThem) {
  constexpr int kWidth = 76;
  for (const int title : {0, 7, 75, 76}) {
    for (const int length : {0, 68, 69, 200}) {
      SCOPED_TRACE("title " + std::to_string(title) + ", length " + std::to_string(length));
      FieldLayout layout(kWidth, 20, title);
      const std::vector<text::Cluster> clusters = text::Clusters(std::string(length, 'x'));
      layout.Arrange(clusters);
      for (int p = -100; p <= length + 200; ++p) {
        const int row = FloorDiv(p + title - 1, kWidth);
        ASSERT_EQ(layout.RowOf(p), row) << p;
        ASSERT_EQ(layout.ColumnOf(p), p + title - 1 - row * kWidth + 1) << p;
      }
      for (int row = -2; row <= 6; ++row) {
        for (int column = 0; column <= kWidth + 1; ++column)
          ASSERT_EQ(layout.PositionAtCell(row, column), row * kWidth + column - title)
              << row << "," << column;
        ASSERT_EQ(layout.LastPositionOfRow(row), (row + 1) * kWidth - title) << row;
      }
      EXPECT_EQ(layout.LastTextRow(), FloorDiv(length + title - 1, kWidth));
    }
  }
}

// A wide character that does not fit at the end of a row starts the next one; the blank cell
// it leaves belongs to no character, and a click there lands on the next row's first.
TEST(FieldLayoutTest, WideCharacterThatDoesNotFitStartsTheNextRow) {
  FieldLayout layout(10, 5, 3);  // the first row holds 7 cells of text
  const std::string value = "abcd中ef文g";
  const std::vector<text::Cluster> clusters = text::Clusters(value);
  layout.Arrange(clusters);
  const struct {
    int position;
    int row;
    int column;
  } places[] = {{1, 0, 4}, {4, 0, 7}, {5, 0, 8},  {6, 0, 10}, {7, 1, 1},
                {8, 1, 2}, {9, 1, 4}, {10, 1, 5}, {11, 1, 6}};
  for (const auto& place : places) {
    EXPECT_EQ(layout.RowOf(place.position), place.row) << place.position;
    EXPECT_EQ(layout.ColumnOf(place.position), place.column) << place.position;
  }
  EXPECT_EQ(layout.PositionAtCell(0, 9), 5);  // the right half of 中
  EXPECT_EQ(layout.PositionAtCell(1, 3), 8);  // the right half of 文
  EXPECT_EQ(layout.LastPositionOfRow(0), 6);
  EXPECT_EQ(layout.LastTextRow(), 1);

  // "中" in the last cell: it moves down whole and the row ends one cell short.
  const std::string cut = "abcdef中";
  const std::vector<text::Cluster> cutClusters = text::Clusters(cut);
  layout.Arrange(cutClusters);
  EXPECT_EQ(layout.RowOf(7), 1);
  EXPECT_EQ(layout.ColumnOf(7), 1);
  EXPECT_EQ(layout.PositionAtCell(0, 10), 7);
  EXPECT_EQ(layout.LastPositionOfRow(0), 6);
  EXPECT_EQ(layout.PositionAtCell(1, 5), 10);  // after the end: one cell a place
}

// A cluster of many cells (three emoji joined into one) is laid out like a wide character.
TEST(FieldLayoutTest, ClusterOfSixCellsMovesDownWhole) {
  FieldLayout layout(10, 5, 3);  // the first row holds 7 cells of text
  const std::string value = "ab\U0001F468\u200D\U0001F469\u200D\U0001F467c";
  const std::vector<text::Cluster> clusters = text::Clusters(value);
  ASSERT_EQ(clusters.size(), 4u);
  layout.Arrange(clusters);
  EXPECT_EQ(layout.ColumnOf(2), 5);
  EXPECT_EQ(layout.RowOf(3), 1);
  EXPECT_EQ(layout.ColumnOf(3), 1);
  EXPECT_EQ(layout.ColumnOf(4), 7);
  EXPECT_EQ(layout.LastPositionOfRow(0), 2);
  EXPECT_EQ(layout.PositionAtCell(0, 8), 3);  // the blanks it left
  for (int column = 1; column <= 6; ++column)
    EXPECT_EQ(layout.PositionAtCell(1, column), 3) << column;
  EXPECT_EQ(layout.PositionAtCell(1, 7), 4);
}

}  // namespace
}  // namespace quarto::edit

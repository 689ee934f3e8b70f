#include "ui/widgets/browse_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/browse_menus.h"

namespace quarto::ui {
namespace {

std::string Describe(const Rect& rect) {
  return std::to_string(rect.column) + "," + std::to_string(rect.row) + " " +
         std::to_string(rect.width) + "x" + std::to_string(rect.height);
}

TEST(BrowseLayoutTest, TheViewFillsTheScreenBelowTheBar) {
  struct Case {
    screen::ScreenSize size;
    std::string bar, frame, title, text;
  };
  const Case cases[] = {
      {{25, 80}, "1,1 80x1", "1,2 80x24", "3,25 31x1", "2,3 78x22"},
      {{40, 120}, "1,1 120x1", "1,2 120x39", "3,40 31x1", "2,3 118x37"},
      {{60, 200}, "1,1 200x1", "1,2 200x59", "3,60 31x1", "2,3 198x57"},
      {{100, 300}, "1,1 300x1", "1,2 300x99", "3,100 31x1", "2,3 298x97"},
      // Below the least size the layout is that of 80 x 25.
      {{10, 40}, "1,1 80x1", "1,2 80x24", "3,25 31x1", "2,3 78x22"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size.columns) + "x" + std::to_string(c.size.rows));
    const BrowseLayout layout = LayOutBrowse(c.size);
    EXPECT_EQ(Describe(layout.menuBar), c.bar);
    EXPECT_EQ(Describe(layout.viewFrame), c.frame);
    EXPECT_EQ(Describe(layout.title), c.title);
    EXPECT_EQ(Describe(layout.textArea), c.text);
    // The text area is the frame's interior, and the display writes exactly there.
    EXPECT_EQ(layout.textArea.row, layout.viewFrame.row + 1);
    EXPECT_EQ(layout.textArea.LastRow(), layout.viewFrame.LastRow() - 1);
    EXPECT_EQ(layout.textArea.LastColumn(), layout.viewFrame.LastColumn() - 1);
    EXPECT_EQ(layout.view.LineWidth(), layout.textArea.width);
    EXPECT_EQ(layout.view.FirstTextRow(), layout.textArea.row);
    EXPECT_EQ(layout.view.LastTextRow(), layout.textArea.LastRow());
  }
}

// The top menu's items keep their share of the width: in place at 80 columns, in order with
// room between them and the last one on the screen at any width; a drop-down moves with its item.
TEST(BrowseLayoutTest, BarItemsAndTheirDropDownsSpreadOverTheWidth) {
  const MenuBarDef bar = BuildBrowseMenus({}, {}).top;
  for (const int columns : {80, 81, 100, 120, 132, 200, 300}) {
    SCOPED_TRACE(columns);
    int endOfLast = 0;
    for (const MenuBarItem& item : bar.items) {
      const int column = SpreadColumn(item.column, columns);
      if (columns == 80) {
        EXPECT_EQ(column, item.column);
      }
      EXPECT_GT(column, endOfLast + 1) << item.text;
      endOfLast = column + static_cast<int>(item.text.size()) - 1;
    }
    EXPECT_LT(endOfLast, columns);
  }
  EXPECT_EQ(SpreadColumn(74, 120), 110);  // " Quit "
  EXPECT_EQ(SpreadColumn(2, 300), 4);     // " Next "
  // The dump menu's sub-menu two columns right of the drop-down under " Dump " (column 43).
  EXPECT_EQ(UnderBarItem(45, 43, 80), 45);
  EXPECT_EQ(UnderBarItem(45, 43, 120), 66);
  EXPECT_EQ(UnderBarItem(45, 43, 120) - SpreadColumn(43, 120), 2);
}

}  // namespace
}  // namespace quarto::ui

// The browse screen at 80 x 25, 120 x 40 and 200 x 60: the menu bar over the whole width, the
// view's frame around the whole screen below it with the file's name on its bottom edge, a long
// title wrapped at the view's inner width, and the scroll clicks in the real corners.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/screen.h"
#include "support/headless_app.h"
#include "ui/browse_menus.h"
#include "ui/widgets/browse_layout.h"

namespace quarto::ui {
namespace {

// "w001 w002 ... w<count>", words of `digits` digits.
std::vector<std::string> Words(int count, int digits) {
  std::vector<std::string> words;
  for (int i = 1; i <= count; ++i) {
    std::string number = std::to_string(i);
    words.push_back("w" + std::string(static_cast<std::size_t>(digits) - number.size(), '0') +
                    number);
  }
  return words;
}

std::string Joined(const std::vector<std::string>& words, std::size_t from, std::size_t to) {
  std::string text;
  for (std::size_t i = from; i < to; ++i)
    text += (i > from ? " " : "") + words[i];
  return text;
}

// The lines a writer that wraps at word boundaries makes of `words` in `width` cells.
std::vector<std::string> Wrapped(const std::vector<std::string>& words, int width) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < words.size()) {
    std::size_t to = from + 1;
    while (to < words.size() && Joined(words, from, to + 1).size() <= std::size_t(width))
      ++to;
    lines.push_back(Joined(words, from, to));
    from = to;
  }
  return lines;
}

std::string TrimmedRight(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

class BrowseSizesTest : public ::testing::Test {
 protected:
  // Shows the first entry of `bib` at `size` and leaves; the screen the user saw at `q`.
  testing::PresentedScreen Browse(const std::string& bib, screen::ScreenSize size,
                                  const std::string& keys = "") {
    app.dir.Write("refs.bib", bib);
    app.terminal.SetSize(size);
    const std::size_t first = app.terminal.EventScreens().size();
    EXPECT_EQ(app.Run({"refs"}, "n" + keys + "qy"), 0);
    const std::size_t quit = app.terminal.EventScreens().size() - 2;
    EXPECT_GT(quit, first);
    return app.terminal.Presented().at(app.terminal.EventScreens().at(quit));
  }

  testing::HeadlessApp app;
};

TEST_F(BrowseSizesTest, TheBrowseScreenFillsTheTerminal) {
  const std::vector<std::string> title = Words(150, 3);
  const std::string bib = "@book{long:title, author = {Ann Author}, title = {" +
                          Joined(title, 0, title.size()) + "}, year = 2001}\n";
  const MenuBarDef bar = BuildBrowseMenus({}, {}).top;
  for (const screen::ScreenSize size :
       {screen::ScreenSize{25, 80}, screen::ScreenSize{40, 120}, screen::ScreenSize{60, 200}}) {
    const int rows = size.rows;
    const int columns = size.columns;
    SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
    const testing::PresentedScreen shown = Browse(bib, size);
    ASSERT_EQ(shown.size, size);

    // The bar: every item where its share of the width puts it, the bar's colour to the end.
    for (const MenuBarItem& item : bar.items) {
      EXPECT_EQ(shown.TextCells(1, SpreadColumn(item.column, columns),
                                static_cast<int>(item.text.size())),
                item.text);
    }
    EXPECT_EQ(shown.CellAt(columns, 1).attr, shown.CellAt(1, 1).attr);

    // The frame: its four sides on the screen's edges, its texts placed from its ends.
    EXPECT_EQ(shown.CellAt(2, 2).character, U'═');
    EXPECT_EQ(shown.CellAt(columns - 1, 2).character, U'═');
    EXPECT_EQ(shown.TextCells(2, columns - 2, 1), "1");  // the entry's number
    EXPECT_EQ(shown.CellAt(1, rows - 1).character, U'║');
    EXPECT_EQ(shown.CellAt(columns, 3).character, U'║');
    EXPECT_EQ(shown.CellAt(columns, rows - 1).character, U'║');
    EXPECT_EQ(shown.TextCells(rows, columns - 5, 4), "book");
    EXPECT_NE(shown.TextCells(rows, 3, 31).find("refs.bib"), std::string::npos);
    for (const auto& [column, row] :
         {std::pair{1, 2}, std::pair{columns, 2}, std::pair{1, rows}, std::pair{columns, rows}}) {
      const char32_t corner = shown.CellAt(column, row).character;
      EXPECT_TRUE(corner == U'▲' || corner == U'▼' || corner == U'╔' || corner == U'╗' ||
                  corner == U'╚' || corner == U'╝')
          << column << "," << row;
    }

    // The long title wraps at the frame's inner width, word by word.
    const std::vector<std::string> lines = Wrapped(title, columns - 2);
    int row = 3;
    while (row < rows && shown.TextCells(row, 2, 4) != "w001")
      ++row;
    ASSERT_LT(row, rows) << shown.Text();
    for (std::size_t line = 0; line < lines.size() && row < rows; ++line, ++row)
      EXPECT_EQ(TrimmedRight(shown.TextCells(row, 2, columns - 2)), lines[line]) << row;
  }
}

// The scroll arrows stand in the real corners and the frame lines are the real edges: a title too
// long for the view scrolls down by a click on the bottom right arrow, back by the top left one,
// to its end by a click on the bottom line.
TEST_F(BrowseSizesTest, ClicksScrollAtTheRealCornersAndEdges) {
  const std::vector<std::string> title = Words(1100, 4);
  const std::string bib = "@book{long:title, author = {Ann Author}, title = {" +
                          Joined(title, 0, title.size()) + "}, year = 2001}\n";
  const testing::PresentedScreen top = Browse(bib, {40, 120});
  const std::string firstRow = TrimmedRight(top.TextCells(3, 2, 118));
  const std::string secondRow = TrimmedRight(top.TextCells(4, 2, 118));
  ASSERT_EQ(firstRow, "Ann Author");

  const testing::PresentedScreen down = Browse(bib, {40, 120}, "<Click 120,40>");
  EXPECT_EQ(TrimmedRight(down.TextCells(3, 2, 118)), secondRow);
  const testing::PresentedScreen back = Browse(bib, {40, 120}, "<Click 120,40><Click 1,2>");
  EXPECT_EQ(TrimmedRight(back.TextCells(3, 2, 118)), firstRow);
  // To the end: the title's last words and the year at the bottom of the view.
  const testing::PresentedScreen end = Browse(bib, {40, 120}, "<Click 60,40>");
  EXPECT_NE(TrimmedRight(end.TextCells(3, 2, 118)), firstRow);
  int yearRow = 3;
  while (yearRow <= 39 && TrimmedRight(end.TextCells(yearRow, 2, 118)) != "2001")
    ++yearRow;
  EXPECT_GE(yearRow, 36) << end.Text();
  EXPECT_LE(yearRow, 39) << end.Text();
  EXPECT_NE(end.TextCells(yearRow - 1, 2, 118).find("w1100"), std::string::npos) << end.Text();
}

}  // namespace
}  // namespace quarto::ui

// The key list and the overview on screens larger than 80 x 25, and when the screen's size
// changes while they are open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/browse_world.h"
#include "ui/entry_lists.h"

namespace quarto::ui {
namespace {

std::string Padded(int n) {
  std::string number = std::to_string(n);
  return std::string(3 - std::min<std::size_t>(3, number.size()), '0') + number;
}

std::string KeyOf(int n) {
  return "k" + Padded(n);
}

// The title of entry n: 70 characters, ending in "end<n>".
std::string TitleOf(int n) {
  const std::string end = " end" + Padded(n);
  return "Title " + std::string(70 - 6 - end.size(), 't') + end;
}

// `count` entries k001, ... with an author, a year and a title of 70 characters.
std::string LongTitles(int count) {
  std::string text;
  for (int n = 1; n <= count; ++n) {
    text += "@misc{" + KeyOf(n) + ", author={Author " + std::to_string(n) +
            "}, year={1990}, title={" + TitleOf(n) + "}}\n";
  }
  return text;
}

// `count` entries whose keys are 20 characters long: kruljac.dtk89.0:<nnnn>.
std::string LongKeys(int count) {
  std::string text;
  for (int n = 1; n <= count; ++n)
    text += "@misc{kruljac.dtk89.0:" + Padded(n) + "x, title={T}}\n";
  return text;
}

std::string LongKeyOf(int n) {
  return "kruljac.dtk89.0:" + Padded(n) + "x";
}

void StartAt(testing::BrowseWorld& world, screen::ScreenSize size) {
  world.terminal.SetSize(size);
  world.screen.Resize(size);
}

// The first screen presented from `mark` on of this size showing `text` on row 3.
const testing::PresentedScreen* ScreenOfSize(const testing::BrowseWorld& world, std::size_t mark,
                                             screen::ScreenSize size, const std::string& text) {
  for (std::size_t i = mark; i < world.terminal.Presented().size(); ++i) {
    const testing::PresentedScreen& shown = world.terminal.Presented()[i];
    if (shown.size == size && shown.RowText(3).find(text) != std::string::npos) return &shown;
  }
  ADD_FAILURE() << "no " << size.columns << "x" << size.rows << " screen shows \"" << text << "\"\n"
                << world.ScreensSince(mark);
  return nullptr;
}

struct Size {
  screen::ScreenSize size;
  const char* name;
};
constexpr Size kSizes[] = {
    {{25, 80}, "80x25"}, {{40, 120}, "120x40"}, {{43, 132}, "132x43"}, {{60, 200}, "200x60"}};

// The overview's window reaches to the second last row and column; a page has a line for every
// row inside it, and the lines are as wide as the window: on 80 columns titles are cut, on a
// wider screen they are whole.
TEST(EntryListsSizeTest, TheOverviewGrowsWithTheScreen) {
  for (const Size& s : kSizes) {
    SCOPED_TRACE(s.name);
    testing::BrowseWorld world;
    world.overviewFields = {1, 3, 2};  // author, year, title
    world.UseFile(LongTitles(80));
    StartAt(world, s.size);
    const int rows = s.size.rows;
    const int columns = s.size.columns;
    const int lines = rows - 5;
    const std::size_t mark = world.Script("<Esc>");
    bool startAtFirst = true;
    OverviewList(world.context, startAtFirst);
    ASSERT_EQ(world.terminal.Remaining(), 0u);
    const testing::PresentedScreen* shown =
        ScreenOfSize(world, mark, s.size, "(1 to " + std::to_string(lines) + ")");
    ASSERT_NE(shown, nullptr);

    EXPECT_EQ(shown->CellAt(2, 3).character, U'╔');
    EXPECT_EQ(shown->CellAt(columns - 1, 3).character, U'╗');
    EXPECT_EQ(shown->CellAt(2, rows - 1).character, U'╚');
    EXPECT_EQ(shown->CellAt(columns - 1, rows - 1).character, U'╝');
    EXPECT_EQ(shown->CellAt(columns, 10).character, U' ');  // the last column stays outside
    EXPECT_EQ(shown->TextCells(rows - 2, 3, 4), KeyOf(lines));
    EXPECT_NE(shown->CellAt(3, 4).attr, shown->CellAt(3, 5).attr);  // the bar on line 1
    EXPECT_EQ(shown->CellAt(columns - 2, 4).attr, shown->CellAt(3, 4).attr);

    const std::string line = shown->TextCells(5, 3, columns - 4);
    const std::string start = KeyOf(2) + " Author 2  1990 ";
    EXPECT_EQ(line.substr(0, start.size()), start);
    const std::string title = TitleOf(2);
    if (columns == 80) {
      EXPECT_EQ(line.substr(start.size()), title.substr(0, 76 - start.size()));
    } else {
      EXPECT_EQ(line.substr(start.size(), title.size() + 1), title + " ");
    }
  }
}

// Entry n with a key of 36 characters, an author of 38 and a title of 70.
std::string WideKeyOf(int n) {
  return "kruljac.dtk89.0:" + std::string(17, 'x') + Padded(n);
}
std::string WideAuthorOf(int n) {
  return "Author " + std::string(28, 'a') + Padded(n);
}

// Long keys and authors: on 80 columns their columns keep their whole texts and the line ends
// before the title, as it always did; on a wider screen they narrow (to 24 and 28 cells, blanks
// included) as far as the whole title needs, and no further.
TEST(EntryListsSizeTest, TheTitleGetsTheRoomOfAWideScreen) {
  std::string bib;
  for (int n = 1; n <= 30; ++n) {
    bib += "@misc{" + WideKeyOf(n) + ", author={" + WideAuthorOf(n) + "}, year={1990}, title={" +
           TitleOf(n) + "}}\n";
  }
  const std::string key = WideKeyOf(2);
  const std::string author = WideAuthorOf(2);
  const std::string title = TitleOf(2);
  const struct {
    Size size;
    std::string start;  // of line 2
  } cases[] = {
      {kSizes[0], key + " " + author + " "},
      {kSizes[2], key.substr(0, 23) + " " + author.substr(0, 27) + " 1990 " + title + " "},
      {kSizes[3], key + " " + author + " 1990 " + title + " "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size.name);
    testing::BrowseWorld world;
    world.overviewFields = {1, 3, 2};  // author, year, title
    world.UseFile(bib);
    StartAt(world, c.size.size);
    const std::size_t mark = world.Script("<Esc>");
    bool startAtFirst = true;
    OverviewList(world.context, startAtFirst);
    ASSERT_EQ(world.terminal.Remaining(), 0u);
    const int lines = std::min(30, c.size.size.rows - 5);
    const testing::PresentedScreen* shown =
        ScreenOfSize(world, mark, c.size.size, "(1 to " + std::to_string(lines) + ")");
    ASSERT_NE(shown, nullptr);
    const int lineCells = c.size.size.columns - 4;
    const std::string line = shown->TextCells(5, 3, lineCells);
    ASSERT_LE(c.start.size(), static_cast<std::size_t>(lineCells));
    EXPECT_EQ(line.substr(0, c.start.size()), c.start) << shown->Text();
    EXPECT_EQ(line.find_first_not_of(' ', c.start.size()), std::string::npos) << shown->Text();
  }
}

// On 80 columns the key list keeps five 15-cell columns (keys cut, no gap); on a wider screen a
// column holds the whole key and a blank, and as many columns and rows as fit make the page.
TEST(EntryListsSizeTest, TheKeyListFitsItsColumnsToTheKeys) {
  const struct {
    Size screen;
    int columns;
    int width;
    int pageSize;
  } cases[] = {
      {kSizes[0], 5, 15, 100},
      {kSizes[1], 5, 21, 175},
      {kSizes[3], 9, 21, 495},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen.name);
    testing::BrowseWorld world;
    world.UseFile(LongKeys(600));
    StartAt(world, c.screen.size);
    const std::size_t mark = world.Script("<PgDn><Esc>");
    EntryKeyList(world.context);
    ASSERT_EQ(world.terminal.Remaining(), 0u);
    const std::string range = "(1 to " + std::to_string(c.pageSize) + ")";
    const testing::PresentedScreen* shown = ScreenOfSize(world, mark, c.screen.size, range);
    ASSERT_NE(shown, nullptr);

    const int shownCells = std::min(c.width, 20);
    for (int column = 0; column < c.columns; ++column) {
      SCOPED_TRACE(column);
      const std::string key = LongKeyOf(column + 1).substr(0, shownCells);
      const std::string gap(static_cast<std::size_t>(c.width - shownCells), ' ');
      EXPECT_EQ(shown->TextCells(4, 4 + column * c.width, c.width), key + gap);
    }
    // The page's last key on its last row, the frame right below it and right of the grid.
    const int rows = (c.pageSize - 1) / c.columns + 1;
    const int lastColumn = 4 + ((c.pageSize - 1) % c.columns) * c.width;
    EXPECT_EQ(shown->TextCells(3 + rows, lastColumn, shownCells),
              LongKeyOf(c.pageSize).substr(0, shownCells));
    EXPECT_EQ(shown->CellAt(2, 4 + rows).character, U'╚');
    EXPECT_EQ(shown->CellAt(4 + c.columns * c.width, 4).character, U'║');
    // The next page starts after this one.
    const std::string next = "(" + std::to_string(c.pageSize + 1) + " to ";
    const testing::PresentedScreen* second = ScreenOfSize(world, mark, c.screen.size, next);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->TextCells(4, 4, shownCells), LongKeyOf(c.pageSize + 1).substr(0, shownCells));
  }
}

// A resize while a list is open lays its page out again from the same first entry; the bar or
// cursor stays on its entry while that is still on the page, and clicks find the new cells.
TEST(EntryListsSizeTest, AResizeWhileAListIsOpenLaysThePageOutAgain) {
  const struct {
    bool overview;
    screen::ScreenSize start;
    const char* keys;
    std::uint32_t chosen;
    screen::ScreenSize shownAt;  // a screen of this size shows the list laid out again
    const char* range;
  } cases[] = {
      {true, {25, 80}, "<Down><Down><Resize 120,40><Enter>", 3, {40, 120}, "(1 to 35)"},
      {true, {25, 80}, "<Resize 132,43><Click 60,41>", 38, {43, 132}, "(1 to 38)"},
      {true, {40, 120}, "<Up><Resize 80,25><Enter>", 1, {25, 80}, "(1 to 20)"},
      {true, {25, 80}, "<Down><Resize 200,60><Resize 80,25><Enter>", 2, {60, 200}, "(1 to 55)"},
      {false, {25, 80}, "<Right><Right><Resize 120,40><Enter>", 3, {40, 120}, "(1 to 175)"},
      {false, {40, 120}, "<Up><Resize 80,25><Enter>", 1, {25, 80}, "(1 to 100)"},
      {false, {25, 80}, "<Resize 200,60><Click 175,4>", 9, {60, 200}, "(1 to 495)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    testing::BrowseWorld world;
    world.overviewFields = {1, 3, 2};
    world.UseFile(c.overview ? LongTitles(200) : LongKeys(600));
    StartAt(world, c.start);
    const std::size_t mark = world.Script(c.keys);
    bool startAtFirst = true;
    const EntryListResult result =
        c.overview ? OverviewList(world.context, startAtFirst) : EntryKeyList(world.context);
    EXPECT_EQ(world.terminal.Remaining(), 0u);
    EXPECT_TRUE(result.listed);
    EXPECT_EQ(world.entry.number, c.chosen);
    EXPECT_NE(ScreenOfSize(world, mark, c.shownAt, c.range), nullptr);
  }
}

}  // namespace
}  // namespace quarto::ui

#include "ui/widgets/choose_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/keyboard.h"
#include "screen/screen.h"
#include "support/fake_clock.h"
#include "support/scripted_terminal.h"

namespace quarto::ui {
namespace {

using config::ColourRole;
using screen::Attr;
using Kind = ChooseListResult::Kind;

// A background no list colour uses, so that the shadow and untouched cells show.
constexpr Attr kBackground = screen::MakeAttr(14, 1);

std::vector<std::string> Numbered(int count) {
  std::vector<std::string> items;
  for (int i = 1; i <= count; ++i)
    items.push_back("it" + std::to_string(i));
  return items;
}

ChooseListInput Grid(int count, int columns, int width, ChoiceMode mode = ChoiceMode::kSingle) {
  ChooseListInput input;
  input.items = Numbered(count);
  input.columns = columns;
  input.width = width;
  input.mode = mode;
  return input;
}

class ChooseListTest : public ::testing::Test {
 protected:
  ChooseListTest() {
    config::InstallColourScheme(colours, true);
    screen.FillArea(1, 1, 25, 80, '.', kBackground);
  }

  ChooseListResult Run(const ChooseListInput& input, std::string_view keys) {
    terminal.Append(keys);
    mark = terminal.Presented().size();
    const ChooseListResult result = ChooseList(input, context);
    EXPECT_EQ(terminal.Remaining(), 0u) << keys;
    return result;
  }
  // The screen presented while the list waited for key `n` (0 = its first key) of the last run;
  // with keys only, the list presents once per key.
  const testing::PresentedScreen& Shown(std::size_t n = 0) const {
    return terminal.Presented().at(mark + n);
  }
  std::string ShownText(int row, int column, int length, std::size_t n = 0) const {
    return Shown(n).RowText(row).substr(static_cast<std::size_t>(column - 1),
                                        static_cast<std::size_t>(length));
  }
  // The attributes of `length` cells from (column, row), as one string of bytes to compare.
  std::vector<Attr> Attrs(int column, int row, int length, std::size_t n = 0) const {
    std::vector<Attr> attrs;
    for (int c = column; c < column + length; ++c)
      attrs.push_back(Shown(n).CellAt(c, row).attr);
    return attrs;
  }
  static std::vector<Attr> Repeat(Attr attr, int length) {
    return std::vector<Attr>(static_cast<std::size_t>(length), attr);
  }
  Attr List(int n) const { return colours.Get(ColourRole::kList, n); }

  testing::ScriptedTerminal terminal;
  testing::FakeClock clock;
  screen::Screen screen;
  screen::Keyboard keyboard{terminal, screen, clock};
  config::Colours colours;
  int shadowKind = 2;
  std::vector<std::string> helpTopics;
  ChooseListContext context{screen, keyboard, colours, shadowKind,
                            [this](const std::string& topic) { helpTopics.push_back(topic); }};
  std::size_t mark = 0;
};

struct KeyCase {
  const char* what;
  int count;
  int columns;
  const char* keys;
  Kind kind;
  std::vector<int> chosen;
};

TEST_F(ChooseListTest, SingleChoiceCursorMovesAndWrapsOverTheGrid) {
  const KeyCase cases[] = {
      // 7 items in 5 columns: two rows, the second holding items 6 and 7.
      {"down from 2", 7, 5, "<Right><Down><Enter>", Kind::kChosen, {7}},
      {"down from 4 finds no item 9",
       7,
       5,
       "<Right><Right><Right><Down><Enter>",
       Kind::kChosen,
       {4}},
      {"down from 7", 7, 5, "<End><Down><Enter>", Kind::kChosen, {2}},
      {"down twice from 1", 7, 5, "<Down><Down><Enter>", Kind::kChosen, {1}},
      {"up from 1", 7, 5, "<Up><Enter>", Kind::kChosen, {6}},
      {"up from 3 lands on an empty cell", 7, 5, "<Right><Right><Up><Enter>", Kind::kChosen, {3}},
      {"left from 1", 7, 5, "<Left><Enter>", Kind::kChosen, {5}},
      {"right from 7 to the top of the next column",
       7,
       5,
       "<End><Right><Enter>",
       Kind::kChosen,
       {3}},
      {"right along the row",
       7,
       5,
       "<Right><Right><Right><Right><Right><Enter>",
       Kind::kChosen,
       {6}},
      {"end then home", 7, 5, "<End><Home><Enter>", Kind::kChosen, {1}},
      // A full grid wraps from the last cell to the first and back.
      {"full grid, right from the last", 10, 5, "<End><Right><Enter>", Kind::kChosen, {1}},
      {"full grid, left from the first", 10, 5, "<Left><Enter>", Kind::kChosen, {10}},
      // A single row that is not full: the ends wrap to each other.
      {"one short row, left from 1", 3, 5, "<Left><Enter>", Kind::kChosen, {3}},
      {"one short row, right from the last", 3, 5, "<End><Right><Enter>", Kind::kChosen, {1}},
      {"one short row, down stays", 3, 5, "<Right><Down><Up><Enter>", Kind::kChosen, {2}},
      // One column: up and down wrap, left and right step through the list.
      {"one column, up from 1", 4, 1, "<Up><Enter>", Kind::kChosen, {4}},
      {"one column, down from the last", 4, 1, "<End><Down><Enter>", Kind::kChosen, {1}},
      {"one column, right", 4, 1, "<Right><Right><Enter>", Kind::kChosen, {3}},
      {"one item", 1, 5, "<Down><Right><Left><Up><Enter>", Kind::kChosen, {1}},
      // Answers.
      {"space accepts", 7, 5, "<Right><Space>", Kind::kChosen, {2}},
      {"esc", 7, 5, "<Right><Esc>", Kind::kEscape, {}},
      {"no pages: paging keys do nothing", 7, 5, "<PgDn><PgUp><Right><Enter>", Kind::kChosen, {2}},
      {"keys without a meaning", 7, 5, "<Ins><Del><Tab><Right><Enter>", Kind::kChosen, {2}},
      {"select all only goes back to item 1", 7, 5, "<Right><Ctrl-A><Enter>", Kind::kChosen, {1}},
      {"clear only goes back to item 1", 7, 5, "<End><Alt-E><Enter>", Kind::kChosen, {1}},
  };
  for (const KeyCase& c : cases) {
    const ChooseListResult result = Run(Grid(c.count, c.columns, 6), c.keys);
    EXPECT_EQ(result.kind, c.kind) << c.what;
    EXPECT_EQ(result.chosen, c.chosen) << c.what;
  }
}

TEST_F(ChooseListTest, SeveralChoiceTogglesAndAnswersInAscendingOrder) {
  const struct {
    const char* keys;
    std::vector<int> preselected;
    Kind kind;
    std::vector<int> chosen;
  } cases[] = {
      {"<Right><Right><Space><Esc>", {}, Kind::kEscape, {}},
      {"<Right><Right><Space><Home><Space><Enter>", {}, Kind::kChosen, {1, 3}},
      {"<Space><Space><Enter>", {}, Kind::kChosen, {}},
      {"<Enter>", {5, 2}, Kind::kChosen, {2, 5}},
      {"<Right><Space><Enter>", {2, 5}, Kind::kChosen, {5}},
      {"<Enter>", {0, 3, 99}, Kind::kChosen, {3}},
      {"<Esc>", {2, 5}, Kind::kEscape, {}},
      {"<Ctrl-A><Enter>", {}, Kind::kChosen, {1, 2, 3, 4, 5, 6, 7}},
      {"<Alt-A><Enter>", {}, Kind::kChosen, {1, 2, 3, 4, 5, 6, 7}},
      // Select all puts the cursor back on item 1.
      {"<End><Ctrl-A><Space><Enter>", {}, Kind::kChosen, {2, 3, 4, 5, 6, 7}},
      {"<Ctrl-A><Ctrl-C><Enter>", {}, Kind::kChosen, {}},
      {"<Ctrl-U><Enter>", {1, 7}, Kind::kChosen, {}},
      {"<Alt-E><Enter>", {1, 7}, Kind::kChosen, {}},
      {"<Alt-C><Enter>", {1, 7}, Kind::kChosen, {}},
      // Clear puts the cursor back on item 1 as well.
      {"<End><Ctrl-C><Space><Enter>", {4}, Kind::kChosen, {1}},
  };
  for (const auto& c : cases) {
    ChooseListInput input = Grid(7, 5, 6, ChoiceMode::kSeveral);
    input.selected = c.preselected;
    const ChooseListResult result = Run(input, c.keys);
    EXPECT_EQ(result.kind, c.kind) << c.keys;
    EXPECT_EQ(result.chosen, c.chosen) << c.keys;
  }
}

TEST_F(ChooseListTest, TypedCharacterFindsTheNextItemBeginningWithIt) {
  ChooseListInput input;
  input.items = {"apple", "Banana", "cherry", "avocado", "blueberry", "Apricot", "1st", ""};
  input.columns = 2;
  input.width = 10;
  const struct {
    const char* keys;
    int chosen;
  } cases[] = {
      {"b<Enter>", 2},        {"bb<Enter>", 5},  {"bbb<Enter>", 2},    {"A<Enter>", 4},
      {"aa<Enter>", 6},       {"aaa<Enter>", 1},  // the cursor item is tried last
      {"<Right>c<Enter>", 3}, {"z<Enter>", 1},   {"<End>z<Enter>", 8}, {"1<Enter>", 7},
      {"<Right>!<Enter>", 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(input, c.keys).chosen, std::vector<int>{c.chosen}) << c.keys;
  }
}

TEST_F(ChooseListTest, ACharacterBeyondAsciiFindsAnItemBeginningWithItInEitherCase) {
  ChooseListInput input;
  input.items = {"apple",        "\u00C9cole", "\u00FCber", "\u00E9t\u00E9",
                 "\u4E2D\u6587", "\u00DCbung", "zebra"};
  input.width = 10;
  const struct {
    const char* keys;
    int chosen;
  } cases[] = {
      {"\u00E9<Enter>", 2}, {"\u00E9\u00E9<Enter>", 4}, {"\u00C9\u00C9\u00C9<Enter>", 2},
      {"\u00DC<Enter>", 3}, {"\u00FC\u00FC<Enter>", 6}, {"\u4E2D<Enter>", 5},
      {"\u00F6<Enter>", 1},  // no item begins with it: the cursor stays
      {"u<Enter>", 3},       // a plain letter finds one with a mark
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(input, c.keys).chosen, std::vector<int>{c.chosen}) << c.keys;
  }
}

// A typed character and the items compare by their folded forms, as labels are found: marks and
// case do not count, TeX accent commands are read as their characters, braces are dropped.
TEST_F(ChooseListTest, TypedCharacterFindsItemsByTheirFoldedFirstLetter) {
  ChooseListInput input;
  input.items = {"zebra",        "\u00C4rger9", "{\\\"A}rger8", "arger7",
                 "A\u0308rger6", "{}",          "\u00C6sop",    "Oslo"};
  input.width = 12;
  const struct {
    const char* keys;
    int chosen;
  } cases[] = {
      {"a<Enter>", 2},
      {"aa<Enter>", 3},
      {"aaa<Enter>", 4},
      {"aaaa<Enter>", 5},
      {"aaaaa<Enter>", 7},
      {"aaaaaa<Enter>", 2},
      {"A<Enter>", 2},
      {"\u00E4<Enter>", 2},
      {"\u00C4\u00C4<Enter>", 3},
      // A brace folds to nothing: it finds an item that begins with a brace.
      {"{<Enter>", 3},
      {"{{<Enter>", 6},
      {"\u00E6<Enter>", 7},  // "ae" begins only "\u00C6sop"
      {"o<Enter>", 8},
      {"\u00F8<Enter>", 8},
      {"z<Enter>", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(input, c.keys).chosen, std::vector<int>{c.chosen}) << c.keys;
  }
}

TEST_F(ChooseListTest, PagingKeysAnswerOnlyWhenThatPageExists) {
  const struct {
    bool nextPage;
    int firstNumber;
    const char* keys;
    Kind kind;
  } cases[] = {
      {false, 2, "<PgDn><PgUp>", Kind::kPreviousPage},
      {true, 1, "<PgUp><PgDn>", Kind::kNextPage},
      {true, 0, "<PgUp><PgDn>", Kind::kNextPage},
      {true, -3, "<PgUp><PgDn>", Kind::kNextPage},
      {false, -3, "<PgUp><PgDn><Enter>", Kind::kChosen},
      {true, 101, "<PgUp>", Kind::kPreviousPage},
  };
  for (const auto& c : cases) {
    ChooseListInput input = Grid(7, 5, 6);
    input.nextPage = c.nextPage;
    input.firstNumber = c.firstNumber;
    const ChooseListResult result = Run(input, c.keys);
    EXPECT_EQ(result.kind, c.kind) << c.keys << " F=" << c.firstNumber;
    EXPECT_EQ(result.chosen.empty(), c.kind != Kind::kChosen) << c.keys;
  }
}

TEST_F(ChooseListTest, WindowGeometryItemsAndFrameTexts) {
  ChooseListInput input = Grid(7, 5, 6);
  input.items[0] = "abcdefgh";  // cut to the width of its cell
  input.nextPage = true;
  input.firstNumber = 101;
  input.lastNumber = 200;
  const auto before = screen.Cells();
  Run(input, "<Esc>");

  // Frame at row 3, column 2: 2 rows + 2 high, 5 * 6 + 3 wide, double lines.
  EXPECT_EQ(Shown().CellAt(2, 3).character, U'╔');
  EXPECT_EQ(Shown().CellAt(34, 3).character, U'╗');
  EXPECT_EQ(Shown().CellAt(2, 6).character, U'╚');
  EXPECT_EQ(Shown().CellAt(34, 6).character, U'╝');
  EXPECT_EQ(Shown().CellAt(35, 3).character, '.');
  // Items row by row from column 4, six cells each; the window's blank border inside the frame.
  EXPECT_EQ(ShownText(4, 3, 31), " abcdefit2   it3   it4   it5   ");
  EXPECT_EQ(ShownText(5, 3, 31), " it6   it7" + std::string(21, ' '));
  // Top right the range, bottom left both paging labels, top left the close button.
  EXPECT_EQ(ShownText(3, 2, 33),
            "\xC9\xCD[\xFE]" + std::string(14, '\xCD') + "(101 to 200)\xCD\xBB");
  EXPECT_EQ(ShownText(6, 2, 16), "\xC8\xCD[PgDn]\xCD[PgUp]\xCD");
  EXPECT_EQ(Attrs(2, 3, 33), Repeat(List(1), 33));
  EXPECT_EQ(Attrs(2, 6, 33), Repeat(List(1), 33));
  // The cursor bar over the text of item 1; the other items and the border in list colour 1.
  EXPECT_EQ(Attrs(3, 4, 8), (std::vector<Attr>{List(1), List(2), List(2), List(2), List(2), List(2),
                                               List(2), List(1)}));
  EXPECT_EQ(Attrs(10, 5, 24), Repeat(List(1), 24));
  // The shadow: two columns to the right from row 4, and the row below from column 4.
  EXPECT_EQ(Attrs(35, 4, 2), Repeat(screen::kShadowAttr, 2));
  EXPECT_EQ(Attrs(4, 7, 33), Repeat(screen::kShadowAttr, 33));
  EXPECT_EQ(Shown().CellAt(3, 7).attr, kBackground);
  // Closed again: the screen is as it was.
  EXPECT_EQ(screen.Cells(), before);
}

TEST_F(ChooseListTest, SingleChoiceCursorBarFollowsTheKeys) {
  Run(Grid(7, 5, 6), "<Down><Right><Esc>");
  // Before any key: item 1; after Down: item 6; after Right: item 7.
  EXPECT_EQ(Attrs(4, 4, 3, 0), Repeat(List(2), 3));
  EXPECT_EQ(Attrs(4, 4, 3, 1), Repeat(List(1), 3));
  EXPECT_EQ(Attrs(4, 5, 3, 1), Repeat(List(2), 3));
  EXPECT_EQ(Attrs(4, 5, 6, 2), Repeat(List(1), 6));
  EXPECT_EQ(Attrs(10, 5, 3, 2), Repeat(List(2), 3));
}

TEST_F(ChooseListTest, SeveralChoiceMarksTheCursorCellAndTheChosenItems) {
  ChooseListInput input = Grid(7, 5, 6, ChoiceMode::kSeveral);
  input.selected = {2};
  Run(input, "<Right><Right><Space><Right><Ctrl-A><Alt-E><Esc>");
  const Attr marker = screen::kInverseBrightAttr;
  const std::vector<Attr> plain = Repeat(List(1), 3);
  const std::vector<Attr> chosen = Repeat(List(2), 3);
  // 0: cursor marker on item 1's first cell; item 2 preselected.
  EXPECT_EQ(Attrs(4, 4, 3, 0), (std::vector<Attr>{marker, List(1), List(1)}));
  EXPECT_EQ(Attrs(10, 4, 3, 0), chosen);
  // 1: on item 2, the marker over the chosen colour; item 1 back to plain.
  EXPECT_EQ(Attrs(4, 4, 3, 1), plain);
  EXPECT_EQ(Attrs(10, 4, 3, 1), (std::vector<Attr>{marker, List(2), List(2)}));
  // 2: on item 3; item 2 chosen again in full.
  EXPECT_EQ(Attrs(10, 4, 3, 2), chosen);
  EXPECT_EQ(Attrs(16, 4, 3, 2), (std::vector<Attr>{marker, List(1), List(1)}));
  // 3: Space chose item 3: its first cell in the other colour keeps the cursor visible.
  EXPECT_EQ(Attrs(16, 4, 3, 3), (std::vector<Attr>{List(1), List(2), List(2)}));
  // 4: moved on to item 4: item 3 chosen in full.
  EXPECT_EQ(Attrs(16, 4, 3, 4), chosen);
  // 5: select all: every item chosen, the cursor on item 1.
  EXPECT_EQ(Attrs(4, 4, 3, 5), (std::vector<Attr>{marker, List(2), List(2)}));
  EXPECT_EQ(Attrs(22, 4, 3, 5), chosen);
  EXPECT_EQ(Attrs(10, 5, 3, 5), chosen);
  // 6: clear: nothing chosen.
  EXPECT_EQ(Attrs(4, 4, 3, 6), (std::vector<Attr>{marker, List(1), List(1)}));
  EXPECT_EQ(Attrs(10, 4, 3, 6), plain);
  EXPECT_EQ(Attrs(10, 5, 3, 6), plain);

  // Unselecting with Space: the first cell in the chosen colour, the rest plain.
  input.selected = {1};
  Run(input, "<Space><Esc>");
  EXPECT_EQ(Attrs(4, 4, 3, 1), (std::vector<Attr>{List(2), List(1), List(1)}));
}

TEST_F(ChooseListTest, SeveralChoiceFrameLabelsWithAndWithoutTheMouse) {
  ChooseListInput input = Grid(7, 5, 6, ChoiceMode::kSeveral);
  input.firstNumber = 3;
  input.lastNumber = 9;
  Run(input, "<Esc>");
  // "[all]" and "[erase]" take the place of the range; "[ok]" bottom right.
  EXPECT_EQ(ShownText(3, 2, 33),
            "\xC9\xCD[\xFE]\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD[all]\xCD[erase]"
            "\xCD\xBB");
  EXPECT_EQ(ShownText(6, 2, 33), "\xC8\xCD[PgUp]" + std::string(19, '\xCD') + "[ok]\xCD\xBC");

  keyboard.SetMouseEnabled(false);
  Run(input, "<Esc>");
  EXPECT_EQ(ShownText(3, 2, 6), "\xC9\xCD\xCD\xCD\xCD\xCD");
  EXPECT_EQ(ShownText(3, 20, 13), "[all]\xCD[erase]");
  EXPECT_EQ(ShownText(6, 2, 33), "\xC8\xCD[PgUp]" + std::string(24, '\xCD') + "\xBC");
}

TEST_F(ChooseListTest, PageLabelOnTheFrame) {
  const struct {
    bool nextPage;
    int first;
    int last;
    const char* label;
  } cases[] = {
      {true, 101, 200, "(101 to 200)"},
      {false, 201, 250, "(201 to 250)"},
      {false, 7, 7, "(7)"},
      {true, 3, 0, "(page 3)"},
      {false, 3, 0, "(page 3)"},
      {true, -2, 0, "(page 2)"},
      {false, -2, 0, ""},
      {false, 1, 0, ""},
      {true, 9, 5, "(page 9)"},
      {false, 0, 0, ""},
  };
  for (const auto& c : cases) {
    ChooseListInput input = Grid(4, 1, 12);
    input.nextPage = c.nextPage;
    input.firstNumber = c.first;
    input.lastNumber = c.last;
    EXPECT_EQ(ChooseListPageLabel(input), c.label) << c.first << " " << c.last;
  }
  ChooseListInput several = Grid(4, 1, 12, ChoiceMode::kSeveral);
  EXPECT_EQ(ChooseListPageLabel(several), "[all]\u2550[erase]");
}

TEST_F(ChooseListTest, HelpTopicsForF1) {
  const struct {
    ChoiceMode mode;
    int columns;
    bool nextPage;
    int first;
    const char* topic;
  } cases[] = {
      {ChoiceMode::kSeveral, 1, false, 0, "Choose Several"},
      {ChoiceMode::kSeveral, 3, false, -1, "Choose Several"},
      {ChoiceMode::kSeveral, 1, true, 0, ""},
      {ChoiceMode::kSeveral, 1, false, 2, ""},
      {ChoiceMode::kSingle, 1, false, 0, "Choose One, one column"},
      {ChoiceMode::kSingle, 2, false, 1, "Choose One, several columns"},
      {ChoiceMode::kSingle, 1, true, 2, "Choose One, one column, PgUp, PgDn"},
      {ChoiceMode::kSingle, 5, false, 101, "Choose One, several columns, PgUp"},
      {ChoiceMode::kSingle, 2, true, -2, "Choose One, several columns, PgDn"},
  };
  for (const auto& c : cases) {
    ChooseListInput input = Grid(4, c.columns, 5, c.mode);
    input.nextPage = c.nextPage;
    input.firstNumber = c.first;
    helpTopics.clear();
    const ChooseListResult result = Run(input, "<F1><Esc>");
    EXPECT_EQ(result.kind, Kind::kEscape) << c.topic;
    const std::vector<std::string> expected = std::string(c.topic).empty()
                                                  ? std::vector<std::string>{}
                                                  : std::vector<std::string>{c.topic};
    EXPECT_EQ(helpTopics, expected) << c.topic;
    EXPECT_EQ(ChooseListHelpTopic(input), c.topic);
  }

  // Without a help viewer F1 does nothing.
  context.showHelp = nullptr;
  EXPECT_EQ(Run(Grid(4, 1, 5), "<F1><Down><Enter>").chosen, std::vector<int>{2});
}

TEST_F(ChooseListTest, MouseOnItems) {
  // 7 items in 5 columns of 6: row 4 holds items 1-5 from column 4, row 5 items 6 and 7.
  const struct {
    ChoiceMode mode;
    const char* keys;
    Kind kind;
    std::vector<int> chosen;
  } cases[] = {
      {ChoiceMode::kSingle, "<Click 10,5>", Kind::kChosen, {7}},
      {ChoiceMode::kSingle, "<Click 15,4>", Kind::kChosen, {2}},
      {ChoiceMode::kSingle, "<Click 33,4>", Kind::kChosen, {5}},
      {ChoiceMode::kSingle, "<RightClick 9,4>", Kind::kChosen, {1}},
      // An empty cell after the last item, the blank border, the frame's sides, outside.
      {ChoiceMode::kSingle,
       "<Click 16,5><Click 3,4><Click 2,4><Click 34,5><Click 60,20><Enter>",
       Kind::kChosen,
       {1}},
      {ChoiceMode::kSeveral, "<Click 10,4><Click 4,5><Enter>", Kind::kChosen, {2, 6}},
      {ChoiceMode::kSeveral, "<Click 10,4><Click 10,4><Click 22,4><Enter>", Kind::kChosen, {4}},
      {ChoiceMode::kSeveral, "<Click 10,5><Space><Enter>", Kind::kChosen, {}},
      // The cursor moves to the clicked item as well.
      {ChoiceMode::kSeveral, "<Click 10,5><Left><Space><Enter>", Kind::kChosen, {6, 7}},
  };
  for (const auto& c : cases) {
    const ChooseListResult result = Run(Grid(7, 5, 6, c.mode), c.keys);
    EXPECT_EQ(result.kind, c.kind) << c.keys;
    EXPECT_EQ(result.chosen, c.chosen) << c.keys;
  }
}

TEST_F(ChooseListTest, MouseOnTheFrameLabels) {
  // Several choices, previous and next page: top "[■]" at 4-6, "[all]" at 20-24, "[erase]" at
  // 26-32; bottom "[PgDn]" at 4-9, "[PgUp]" at 11-16, "[ok]" at 29-32.
  const struct {
    const char* keys;
    Kind kind;
    std::vector<int> chosen;
  } cases[] = {
      {"<Click 5,3>", Kind::kEscape, {}},
      {"<Click 6,3>", Kind::kEscape, {}},
      {"<Click 20,3><Click 29,6>", Kind::kChosen, {1, 2, 3, 4, 5, 6, 7}},
      {"<Click 24,3><Click 30,3><Click 32,6>", Kind::kChosen, {}},
      {"<Space><Click 26,3><Right><Space><Enter>", Kind::kChosen, {2}},
      {"<Click 4,6>", Kind::kNextPage, {}},
      {"<Click 9,6>", Kind::kNextPage, {}},
      {"<Click 16,6>", Kind::kPreviousPage, {}},
      // The double lines between and around the labels, and a corner.
      {"<Click 25,3><Click 10,6><Click 17,6><Click 2,3><Click 34,6><Esc>", Kind::kEscape, {}},
  };
  for (const auto& c : cases) {
    ChooseListInput input = Grid(7, 5, 6, ChoiceMode::kSeveral);
    input.nextPage = true;
    input.firstNumber = 5;
    const ChooseListResult result = Run(input, c.keys);
    EXPECT_EQ(result.kind, c.kind) << c.keys;
    EXPECT_EQ(result.chosen, c.chosen) << c.keys;
  }

  // A single-choice page: the page label is no button, and the labels of pages that do not
  // exist are not there to press.
  ChooseListInput single = Grid(7, 5, 6);
  single.nextPage = true;
  single.firstNumber = -4;
  const ChooseListResult result = Run(single, "<Click 26,3><Click 29,3><Click 4,6>");
  EXPECT_EQ(ShownText(3, 25, 8), "(page 4)");
  EXPECT_EQ(ShownText(6, 4, 7), "[PgDn]\xCD");
  EXPECT_EQ(result.kind, Kind::kNextPage);
}

TEST_F(ChooseListTest, ShadowOnlyForSmallLists) {
  const struct {
    int count;
    int columns;
    int width;
    bool shadow;
  } cases[] = {
      {15, 1, 66, true},   // 15 rows, 66 wide
      {16, 1, 10, false},  // 16 rows
      {4, 2, 34, false},   // 68 wide
      {30, 2, 33, true},
  };
  for (const auto& c : cases) {
    const ChooseListInput input = Grid(c.count, c.columns, c.width);
    Run(input, "<Esc>");
    const int rightOfFrame = 2 + c.columns * c.width + 3;
    EXPECT_EQ(Shown().CellAt(rightOfFrame, 4).attr == screen::kShadowAttr, c.shadow)
        << c.count << " x " << c.width;
  }
}

TEST_F(ChooseListTest, EmptyListAnswersNothing) {
  ChooseListInput input = Grid(0, 3, 10);
  EXPECT_TRUE(Run(input, "<Down><Right>a<Enter>").chosen.empty());
  input.mode = ChoiceMode::kSeveral;
  const ChooseListResult result = Run(input, "<Ctrl-A><Space><Click 5,4><Enter>");
  EXPECT_EQ(result.kind, Kind::kChosen);
  EXPECT_TRUE(result.chosen.empty());
}

TEST(FirstListedEntryTest, StickyListStartsAtTheCurrentEntry) {
  EXPECT_EQ(FirstListedEntry(false, 37), 1);
  EXPECT_EQ(FirstListedEntry(true, 37), 37);
  EXPECT_EQ(FirstListedEntry(true, 0), 1);
  EXPECT_EQ(FirstListedEntry(false, 0), 1);
}

}  // namespace
}  // namespace quarto::ui

#include "ui/widgets/menu_bar.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/key_codes.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "support/fake_clock.h"
#include "support/scripted_terminal.h"

namespace quarto::ui {
namespace {

using config::ColourRole;
using screen::Attr;

MenuBarDef TopMenu() {
  return {.items = {{" Next ", 2, false},
                    {" Back ", 9, false},
                    {" Goto ", 16, true},
                    {" Edit ", 23, true},
                    {" Add ", 30, true},
                    {" Imp. ", 36, true},
                    {" Dump ", 43, true},
                    {" Patt. ", 50, false},
                    {" Misc ", 58, true},
                    {" Files ", 65, false},
                    {" Quit ", 74, false}},
          .hotKeys = "NBGEAIDPMFQ"};
}

MenuBarDef EditorMenu() {
  return {.items = {{" Type ", 2, false},
                    {" Name ", 9, false},
                    {" Which? ", 16, false},
                    {" Fields ", 25, false},
                    {" Default ", 34, false},
                    {" Edit ", 44, true},
                    {" View ", 51, false},
                    {" Save ", 67, false},
                    {" Quit ", 74, false}},
          .hotKeys = "TNWFDEVSQ"};
}

constexpr std::string_view kTopMenuExtraKeys = "V12345678";

class MenuBarTest : public ::testing::Test {
 protected:
  MenuBarTest() {
    config::InstallColourScheme(colours, true);
    screen.FillArea(1, 1, 1, 80, '.', screen::kNormalAttr);
    // The entry view as the browse loop draws it: a double frame over rows 2-25, the title on
    // the bottom line and the paging arrows in the corners.
    const Attr entry = colours.Get(ColourRole::kEntry, 1);
    screen.DrawFrame({.row = 2,
                      .column = 1,
                      .height = 24,
                      .width = 80,
                      .fill = entry,
                      .frameAttr = entry,
                      .style = 2});
    screen.WriteAt(25, 3, "refs.bib", entry);
    for (int column : {1, 80}) {
      screen.PutCell(2, column, 0x1E, entry);
      screen.PutCell(25, column, 0x1F, entry);
    }
  }

  struct Result {
    int code = 0;
    bool click = false;
  };
  Result Run(const MenuBarDef& bar, std::string_view keys, int selection,
             std::string_view extraKeys = kTopMenuExtraKeys, bool click = false) {
    terminal.Append(keys);
    mark = terminal.Presented().size();
    MenuBar(context, bar, selection, extraKeys, click);
    return {selection, click};
  }
  Attr Colour(int n) const { return colours.Get(ColourRole::kTopMenu, n); }
  // The screen the user saw at the bar's first wait since the last Run.
  const testing::PresentedScreen& Shown(std::size_t wait = 0) const {
    return terminal.Presented().at(mark + wait);
  }
  // Puts the pointer on a cell without a press, as a move of the mouse does.
  void PointTo(int column, int row) {
    terminal.TypeAhead("<Move " + std::to_string(column) + "," + std::to_string(row) + ">");
    keyboard.KeyWaiting();
  }

  std::size_t mark = 0;
  testing::ScriptedTerminal terminal;
  testing::FakeClock clock;
  screen::Screen screen;
  screen::Keyboard keyboard{terminal, screen, clock};
  config::Colours colours;
  MenuContext context{screen, keyboard, colours};
};

TEST_F(MenuBarTest, DrawsItemsAtTheirColumnsWithHotLettersAndTheSelection) {
  Run(TopMenu(), "<Enter>", 2);
  std::string expected(80, ' ');
  for (const MenuBarItem& item : TopMenu().items)
    expected.replace(item.column - 1, item.text.size(), item.text);
  EXPECT_EQ(Shown().RowText(1), expected);

  // " Back " is highlighted as a whole, its hot letter too.
  for (int column = 9; column <= 14; ++column)
    EXPECT_EQ(Shown().CellAt(column, 1).attr, Colour(2)) << column;
  // Other items in colour 1 with their hot letter in colour 3; the gaps and the rest of the row
  // in colour 1.
  const struct {
    int column;
    int colour;
  } cells[] = {{1, 1},  {2, 1},  {3, 3},  {4, 1},  {8, 1},  {15, 1}, {37, 3},
               {38, 1}, {51, 3}, {52, 1}, {66, 3}, {75, 3}, {79, 1}, {80, 1}};
  for (const auto& cell : cells)
    EXPECT_EQ(Shown().CellAt(cell.column, 1).attr, Colour(cell.colour)) << cell.column;
}

TEST_F(MenuBarTest, ASelectionOutsideTheItemsHighlightsNone) {
  for (int selection : {0, 12, 86}) {
    Run(TopMenu(), "<Right><Enter>", selection);
    for (int column = 1; column <= 80; ++column)
      ASSERT_NE(Shown().CellAt(column, 1).attr, Colour(2)) << selection << " " << column;
  }
}

TEST_F(MenuBarTest, MovingRedrawsTheOldItemNormalAndTheNewOneHighlighted) {
  Run(TopMenu(), "<Left><Enter>", 1);
  // The picture shown for the second key: "Quit" highlighted, "Next" back to normal.
  EXPECT_EQ(Shown(1).CellAt(2, 1).attr, Colour(1));
  EXPECT_EQ(Shown(1).CellAt(3, 1).attr, Colour(3));
  EXPECT_EQ(Shown(1).CellAt(75, 1).attr, Colour(2));

  // A hot key also moves the highlight before the bar returns.
  Run(TopMenu(), "g", 11);
  EXPECT_EQ(screen.CellAttrAt(17, 1), Colour(2));
  EXPECT_EQ(screen.CellAttrAt(75, 1), Colour(3));
}

struct KeyCase {
  const char* keys;
  int selection;  // on entry
  int code;
  bool click = false;
};

TEST_F(MenuBarTest, KeysAndClicksOfTheTopMenu) {
  const KeyCase cases[] = {
      {"<Enter>", 1, 1},
      {"<Right><Enter>", 1, 2},
      {"<Left><Enter>", 1, 11},  // wraps to the last item
      {"<Right><Enter>", 11, 1},
      {"<Right><Right><Left><Enter>", 4, 5},
      {"b", 1, 2},
      {"B", 1, 2},
      {"q", 3, 11},
      {"i", 1, 6},
      {"<Esc>", 4, 11},
      {"<F1>", 3, 20},
      {"<PgDn>", 1, 21},
      {"<PgUp>", 1, 22},
      {"<Home>", 1, 23},
      {"<End>", 1, 24},
      // Alt keys: the caller's extra keys give their character code, hot keys their item.
      {"<Alt-3>", 1, 51},
      {"<Alt-V>", 1, 86},
      {"<Alt-8>", 1, 56},
      {"<Alt-N>", 4, 1},
      {"<Alt-Q>", 1, 11},
      // Alt keys in neither string, extra characters typed plainly and other keys do nothing.
      {"<Alt-9><Alt-Z>3v<Up><Tab>x<Enter>", 2, 2},
      // Down settles only an item that opens a drop-down.
      {"<Down><Right><Enter>", 1, 2},
      {"<Down>", 3, 3},
      {"<Right><Down>", 2, 3},
      // With none highlighted Enter waits; Left starts from the last item, Right from the first.
      {"<Enter><Left><Enter>", 0, 11},
      {"<Right><Enter>", 12, 1},
      // Presses on row 1: on an item, anywhere in its text; between items and after the last
      // nothing happens.
      {"<Press 23,1>", 1, 4},
      {"<Press 28,1>", 1, 4},
      {"<Click 8,1><Click 29,1><Click 80,1><Enter>", 2, 2},
      {"<Click 79,1>", 1, 11},
      {"<Click 2,1>", 5, 1},
      // Presses on the entry view's frame page and jump.
      {"<Click 1,25>", 1, 21},
      {"<Click 80,25>", 1, 21},
      {"<Click 1,2>", 1, 22},
      {"<Click 80,2>", 1, 22},
      {"<Click 40,2>", 1, 23},
      {"<Click 2,2>", 1, 23},
      {"<Click 50,25>", 1, 24},
      // Anywhere else (the title included) is a plain click.
      {"<Click 40,10>", 1, 127, true},
      {"<Click 4,25>", 1, 127, true},
      {"<Click 1,12>", 1, 127, true},
      {"<RightClick 60,20>", 3, 127, true},
  };
  for (const KeyCase& c : cases) {
    const Result result = Run(TopMenu(), c.keys, c.selection);
    EXPECT_EQ(result.code, c.code) << c.keys;
    EXPECT_EQ(result.click, c.click) << c.keys;
    EXPECT_EQ(terminal.Remaining(), 0u) << c.keys;
  }
}

TEST_F(MenuBarTest, TheEditorMenuIsTheSameComponentWithOtherData) {
  const KeyCase cases[] = {
      {"<Esc>", 3, 9},
      {"w", 1, 3},
      {"<Left><Enter>", 1, 9},
      {"<Alt-E>", 1, 6},
      // Without extra keys, Alt+V is the hot key of " View ", not a code of its own.
      {"<Alt-V>", 1, 7},
      {"<Alt-1><Down><Right><Down>", 5, 6},
      {"<Press 20,1>", 1, 3},
      {"<PgDn>", 2, 21},
  };
  for (const KeyCase& c : cases) {
    const Result result = Run(EditorMenu(), c.keys, c.selection, "");
    EXPECT_EQ(result.code, c.code) << c.keys;
    EXPECT_EQ(terminal.Remaining(), 0u) << c.keys;
  }
}

TEST_F(MenuBarTest, WaitsForTheButtonUnlessADropDownFollowsIt) {
  const struct {
    const char* keys;
    int code;
    std::size_t left;  // events the bar did not take
  } cases[] = {
      {"<Press 3,1><Release 3,1>", 1, 0},
      {"<Press 24,1><Release 24,1>", 4, 1},  // the Edit menu follows the held button
      {"<Press 60,1><Release 60,1>", 9, 1},
      {"<Press 40,10><Release 40,10>", 127, 0},
      {"<Press 1,25><Release 1,25>", 21, 0},
  };
  for (const auto& c : cases) {
    const Result result = Run(TopMenu(), c.keys, 1);
    EXPECT_EQ(result.code, c.code) << c.keys;
    EXPECT_EQ(terminal.Remaining(), c.left) << c.keys;
    keyboard.WaitMouseRelease(255);
    ASSERT_EQ(terminal.Remaining(), 0u) << c.keys;
  }
}

TEST_F(MenuBarTest, APendingPressIsTakenWhereThePointerIs) {
  PointTo(17, 1);
  Result result = Run(TopMenu(), "", 1, kTopMenuExtraKeys, true);
  EXPECT_EQ(result.code, 3);
  EXPECT_FALSE(result.click);

  PointTo(40, 12);
  result = Run(TopMenu(), "", 1, kTopMenuExtraKeys, true);
  EXPECT_EQ(result.code, 127);
  EXPECT_TRUE(result.click);

  // A pending press between items is ignored and the bar waits for input.
  PointTo(8, 1);
  result = Run(TopMenu(), "<Right><Enter>", 1, kTopMenuExtraKeys, true);
  EXPECT_EQ(result.code, 2);
  EXPECT_EQ(terminal.Remaining(), 0u);

  // The press was taken (and waited for) by another menu: the bar does not wait again.
  terminal.Append("<Press 3,1><Release 3,1>");
  ASSERT_EQ(keyboard.GetKey(), screen::keys::kMouse);
  result = Run(TopMenu(), "", 4, kTopMenuExtraKeys, true);
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(terminal.Remaining(), 1u);
}

TEST_F(MenuBarTest, KeysTypedBeforeTheBarOpensAreDiscarded) {
  terminal.TypeAhead("q");
  EXPECT_EQ(Run(TopMenu(), "<Enter>", 1).code, 1);
}

TEST_F(MenuBarTest, AClickChoosesTheItemItselfWhateverItsHotKey) {
  // Two items share a hot key and the third has none: each is still chosen by a click on it.
  const MenuBarDef bar{
      .items = {{" Alpha ", 2, false}, {" Also ", 10, false}, {" Zed ", 20, false}},
      .hotKeys = "AA"};
  EXPECT_EQ(Run(bar, "<Click 12,1>", 1, "").code, 2);
  // The item without a hot key shows its first letter as the hot letter.
  EXPECT_EQ(Shown().CellAt(3, 1).attr, Colour(2));
  EXPECT_EQ(Shown().CellAt(11, 1).attr, Colour(3));
  EXPECT_EQ(Shown().CellAt(21, 1).attr, Colour(3));
  EXPECT_EQ(Run(bar, "<Click 21,1>", 1, "").code, 3);
  EXPECT_EQ(Run(bar, "a", 3, "").code, 1);
}

TEST_F(MenuBarTest, ItemsBeyondAsciiAreMeasuredInCells) {
  // " Größe " takes 7 cells (9 bytes): columns 2-8; " 中文 " takes 6 cells: columns 10-15.
  const MenuBarDef bar{.items = {{" Gr\u00F6\u00DFe ", 2, false}, {" \u4E2D\u6587 ", 10, false}},
                       .hotKeys = "EX"};
  // A click between the items chooses nothing: the next one counts.
  EXPECT_EQ(Run(bar, "<Click 9,1><Click 10,1>", 2, "").code, 2);
  EXPECT_EQ(Shown().CellAt(7, 1).attr, Colour(3));  // the hot "e"
  EXPECT_EQ(Run(bar, "<Click 16,1><Click 8,1>", 1, "").code, 1);
}

TEST(HotLetterIndexTest, FindsTheLetterThatChoosesTheItem) {
  const struct {
    const char* text;
    std::optional<char> hotKey;
    std::optional<int> index;
  } cases[] = {
      {" Next ", 'N', 1},
      {"cOpy      ", 'O', 1},
      {"sorTing      ", 'T', 3},
      {"[ ] Sort  ", 'S', 4},
      {"Labels only", 'O', 7},  // only a lower-case "o" in the text
      {"entry Name", 'N', 6},   // the exact case first
      {"by year", 'y', 1},      // a lower-case hot key
      {"  Quit", 'X', 2},       // not in the text: the first non-blank
      {"Quit", std::nullopt, 0},
      {"   ", 'X', 0},
      {"", 'X', std::nullopt},
      // Counted in cells, not bytes.
      {"Gr\u00F6\u00DFe", 'E', 4},
      {"\u4E2D\u6587 Sort", 'S', 5},
      {" \u00DCber", 'X', 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HotLetterIndex(c.text, c.hotKey), c.index) << c.text;
}

}  // namespace
}  // namespace quarto::ui

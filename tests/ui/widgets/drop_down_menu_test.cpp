#include "ui/widgets/drop_down_menu.h"

#include <gtest/gtest.h>

#include "common/unicode.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/keyboard.h"
#include "screen/screen.h"
#include "support/fake_clock.h"
#include "support/scripted_terminal.h"
#include "ui/widgets/menu_bar.h"

namespace quarto::ui {
namespace {

using config::ColourRole;
using screen::Attr;

MenuDef EditMenu() {
  return {
      .items = {"Edit Entry", "cOpy      ", "Cut       ", "Paste     ", "Replace   ", "Quit      "},
      .selection = 1,
      .highlight = HighlightStyle::kItemText,
      .hotKeysEnabled = true,
      .hotKeys = "EOCPRQ"};
}

// Enough of the top menu to open the Edit menu from its bar item (columns 23-28).
MenuBarDef Bar() {
  return {.items = {{" Next ", 2, false}, {" Goto ", 16, true}, {" Edit ", 23, true}},
          .hotKeys = "NGE"};
}

// Where the browse loop opens the Edit menu.
constexpr int kEditRow = 2;
constexpr int kEditColumn = 23;
constexpr int kEditHeight = 8;
constexpr int kEditWidth = 14;

class DropDownMenuTest : public ::testing::Test {
 protected:
  DropDownMenuTest() {
    config::InstallColourScheme(colours, true);
    screen.FillArea(1, 1, 25, 80, '.', colours.Get(ColourRole::kEntry, 1));
  }

  struct Outcome {
    int selection = 0;
    bool barPress = false;
  };
  // Opens the menu's window as the program's callers do, runs the menu and closes it again.
  Outcome Run(MenuDef& menu, int row, int column, int height, int width, std::string_view keys) {
    terminal.Append(keys);
    mark = terminal.Presented().size();
    screen.OpenWindow(MenuFrame(colours, shadowKind, row, column, height, width));
    const bool barPress = DropDownMenu(context, menu, row, column, height, width);
    screen.CloseWindow();
    return {menu.selection, barPress};
  }
  Outcome RunEdit(MenuDef& menu, std::string_view keys) {
    return Run(menu, kEditRow, kEditColumn, kEditHeight, kEditWidth, keys);
  }
  int RunBar(std::string_view keys, int selection, bool& click) {
    terminal.Append(keys);
    MenuBar(context, Bar(), selection, "", click);
    return selection;
  }

  Attr Colour(int n) const { return colours.Get(ColourRole::kMenu, n); }
  const testing::PresentedScreen& Shown(std::size_t wait = 0) const {
    return terminal.Presented().at(mark + wait);
  }
  // The colour numbers (1-3 of `menu`, "?" for others) of `length` cells of a row.
  std::string Colours(const testing::PresentedScreen& shown, int row, int column,
                      int length) const {
    std::string result;
    for (int at = column; at < column + length; ++at) {
      const Attr attr = shown.CellAt(at, row).attr;
      result += attr == Colour(1) ? '1' : attr == Colour(2) ? '2' : attr == Colour(3) ? '3' : '?';
    }
    return result;
  }

  std::size_t mark = 0;
  int shadowKind = 2;
  testing::ScriptedTerminal terminal;
  testing::FakeClock clock;
  screen::Screen screen;
  screen::Keyboard keyboard{terminal, screen, clock};
  config::Colours colours;
  MenuContext context{screen, keyboard, colours};
};

TEST_F(DropDownMenuTest, TheEditMenuBelowItsBarItem) {
  const auto before = screen.Cells();
  MenuDef menu = EditMenu();
  screen.OpenWindow(MenuFrame(colours, shadowKind, kEditRow, kEditColumn, kEditHeight, kEditWidth));
  screen.WriteAt(4, 24, "leftover", screen::kNormalAttr);  // the menu clears its interior
  terminal.Append("<Enter>");
  DropDownMenu(context, menu, kEditRow, kEditColumn, kEditHeight, kEditWidth);
  const testing::PresentedScreen& shown = terminal.LastScreen();
  screen.CloseWindow();

  // A single-line frame over rows 2-9 and columns 23-36 in menu colour 1.
  EXPECT_EQ(shown.CellAt(23, 2).character, U'┌');
  EXPECT_EQ(shown.CellAt(36, 2).character, U'┐');
  EXPECT_EQ(shown.CellAt(23, 9).character, U'└');
  EXPECT_EQ(shown.CellAt(36, 9).character, U'┘');
  EXPECT_EQ(shown.CellAt(23, 5).character, U'│');
  EXPECT_EQ(shown.CellAt(23, 2).attr, Colour(1));
  // The shadow: two columns to the right from row 3, and the row below from column 25.
  EXPECT_EQ(shown.CellAt(37, 3).attr, screen::kShadowAttr);
  EXPECT_EQ(shown.CellAt(38, 9).attr, screen::kShadowAttr);
  EXPECT_EQ(shown.CellAt(25, 10).attr, screen::kShadowAttr);
  EXPECT_EQ(shown.CellAt(37, 2).attr, colours.Get(ColourRole::kEntry, 1));
  EXPECT_EQ(shown.CellAt(24, 10).attr, colours.Get(ColourRole::kEntry, 1));

  // Items one per row from row 3, from column 25.
  const char* rows[] = {" Edit Entry ", " cOpy       ", " Cut        ",
                        " Paste      ", " Replace    ", " Quit       "};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(shown.RowText(3 + i).substr(23, 12), rows[i]) << i;
  // Item 1 highlighted over its text; the hot letters in colour 3.
  EXPECT_EQ(Colours(shown, 3, 24, 12), "122222222221");
  EXPECT_EQ(Colours(shown, 4, 24, 12), "113111111111");
  EXPECT_EQ(Colours(shown, 5, 24, 12), "131111111111");
  EXPECT_EQ(Colours(shown, 8, 24, 12), "131111111111");

  EXPECT_EQ(screen.Cells(), before);
}

struct KeyCase {
  const char* keys;
  int selection;  // on entry
  int chosen;
};

TEST_F(DropDownMenuTest, KeysAndClicksOfTheEditMenu) {
  const KeyCase cases[] = {
      {"<Enter>", 1, 1},
      {"<Down><Enter>", 1, 2},
      {"<Up><Enter>", 1, 6},  // wraps from the first item to the last
      {"<Down><Enter>", 6, 1},
      {"<Up><Up><Down><Enter>", 4, 3},
      {"<Esc>", 1, 6},
      {"<Down><Esc>", 3, 6},
      {"p", 1, 4},
      {"P", 1, 4},
      {"o", 5, 2},
      {"<Alt-R>", 1, 5},
      // Keys that are no hot key, Alt keys of other letters and other extended keys do nothing.
      {"<Alt-Y><Alt-1>x5<Left><Right><PgDn><Home><F1><Tab><Enter>", 2, 2},
      // Presses: on an item row (frame columns included) choose that item, anywhere else the
      // last one.
      {"<Click 30,5>", 1, 3},
      {"<Click 23,4>", 1, 2},
      {"<Click 36,8>", 1, 6},
      {"<RightClick 25,6>", 1, 4},
      {"<Click 37,4>", 2, 6},
      {"<Click 30,2>", 2, 6},
      {"<Click 30,9>", 2, 6},
      {"<Click 60,20>", 2, 6},
      // A selection that names no item starts on the first.
      {"<Enter>", 0, 1},
      {"<Down><Enter>", 9, 2},
  };
  for (const KeyCase& c : cases) {
    MenuDef menu = EditMenu();
    menu.selection = c.selection;
    const Outcome outcome = RunEdit(menu, c.keys);
    EXPECT_EQ(outcome.selection, c.chosen) << c.keys;
    EXPECT_FALSE(outcome.barPress) << c.keys;
    EXPECT_EQ(terminal.Remaining(), 0u) << c.keys;
  }
}

TEST_F(DropDownMenuTest, UpOnTheFirstOfSixItemsShowsTheLastAndEscReturnsIt) {
  MenuDef menu = EditMenu();
  EXPECT_EQ(RunEdit(menu, "<Up><Esc>").selection, 6);
  EXPECT_EQ(Colours(Shown(1), 3, 25, 10), "3111111111");
  EXPECT_EQ(Colours(Shown(1), 8, 25, 10), "2222222222");
}

// F1 shows the menu's help page and the menu goes on where it was: the next Enter chooses the
// item highlighted before. A menu without a page, or a caller without help, passes F1 over.
TEST_F(DropDownMenuTest, F1ShowsTheMenusHelpPageAndTheMenuGoesOn) {
  std::vector<std::string> asked;
  const auto record = [&asked](std::string_view topic) { asked.emplace_back(topic); };
  const struct {
    const char* name;
    const char* topic;
    bool withHelp;
    std::vector<std::string> asked;
  } cases[] = {
      {"menu with a page", "Edit Menu", true, {"Edit Menu"}},
      {"menu without a page", "", true, {}},
      {"caller without help", "Edit Menu", false, {}},
  };
  for (const auto& c : cases) {
    asked.clear();
    context.showHelp = c.withHelp ? std::function<void(std::string_view)>(record) : nullptr;
    MenuDef menu = EditMenu();
    menu.helpTopic = c.topic;
    const Outcome outcome = RunEdit(menu, "<Down><F1><Enter>");
    EXPECT_EQ(outcome.selection, 2) << c.name;
    EXPECT_FALSE(menu.cancelled) << c.name;
    EXPECT_EQ(asked, c.asked) << c.name;
    EXPECT_EQ(terminal.Remaining(), 0u) << c.name;
  }
}

TEST_F(DropDownMenuTest, HotKeysOnlyWhenEnabledAndOnlyInUpperCase) {
  MenuDef menu = EditMenu();
  menu.hotKeysEnabled = false;
  EXPECT_EQ(RunEdit(menu, "p<Alt-P>c<Down><Enter>").selection, 2);
  EXPECT_EQ(terminal.Remaining(), 0u);

  // A hot key written in lower case is never typed, since keys are compared upper-cased; a
  // click still chooses its item.
  MenuDef lower{.items = {"alpha", "Beta ", "quit "}, .hotKeys = "aBq"};
  EXPECT_EQ(Run(lower, 5, 10, 5, 9, "b").selection, 2);
  EXPECT_EQ(Run(lower, 5, 10, 5, 9, "aAqQ<Alt-A><Click 12,6>").selection, 1);
  EXPECT_EQ(terminal.Remaining(), 0u);
}

TEST_F(DropDownMenuTest, TheThreeHighlightStyles) {
  // Three items in a window at row 5, column 10, 20 wide: cells 11-28 of rows 6-8 read back
  // while item 2 is highlighted, then after Down moved the highlight to item 3.
  const struct {
    HighlightStyle style;
    const char* item1;
    const char* item2Highlighted;
    const char* item2Normal;
    const char* item3Highlighted;
  } cases[] = {
      {HighlightStyle::kWholeWidth, "131111111111111111", "222222222222222222",
       "131111111111111111", "222222222222222222"},
      {HighlightStyle::kItemText, "131111111111111111", "122211111111111111", "131111111111111111",
       "122221111111111111"},
      {HighlightStyle::kArrow, "111311111111111111", "221311111111111111", "111311111111111111",
       "221311111111111111"},
  };
  for (const auto& c : cases) {
    MenuDef menu{
        .items = {"One", "Two", "Quit"}, .selection = 2, .highlight = c.style, .hotKeys = "OTQ"};
    EXPECT_EQ(Run(menu, 5, 10, 5, 20, "<Down><Enter>").selection, 3);
    const int style = static_cast<int>(c.style);
    EXPECT_EQ(Colours(Shown(0), 6, 11, 18), c.item1) << style;
    EXPECT_EQ(Colours(Shown(0), 7, 11, 18), c.item2Highlighted) << style;
    EXPECT_EQ(Colours(Shown(1), 7, 11, 18), c.item2Normal) << style;
    EXPECT_EQ(Colours(Shown(1), 8, 11, 18), c.item3Highlighted) << style;
  }
  // The arrow style puts its marker before text that starts two columns further right.
  EXPECT_EQ(Shown(0).RowText(6).substr(10, 6), "   One");
  EXPECT_EQ(Shown(0).RowText(7).substr(10, 6), "=> Two");
  EXPECT_EQ(Shown(1).RowText(7).substr(10, 6), "   Two");
}

TEST_F(DropDownMenuTest, AnItemWiderThanItsWindowStopsAtTheFrame) {
  MenuDef menu{.items = {"A very long item", "Quit"}, .hotKeys = "AQ"};
  Run(menu, 5, 10, 4, 10, "<Enter>");
  EXPECT_EQ(Shown().RowText(6).substr(9, 10), "\xB3 A very \xB3");
  EXPECT_EQ(Colours(Shown(), 6, 11, 8), "12222222");
}

TEST_F(DropDownMenuTest, DraggingFromTheBarChoosesTheItemWhereTheButtonComesUp) {
  bool click = false;
  EXPECT_EQ(RunBar("<Press 24,1><Move 25,3><Move 26,5><Release 26,5>", 1, click), 3);
  MenuDef menu = EditMenu();
  EXPECT_EQ(RunEdit(menu, "").selection, 3);
  EXPECT_EQ(terminal.Remaining(), 0u);
  // While the pointer was on "Cut" it was highlighted, and "Edit Entry" no longer.
  EXPECT_EQ(Colours(terminal.LastScreen(), 5, 25, 10), "2222222222");
  EXPECT_EQ(Colours(terminal.LastScreen(), 3, 25, 10), "3111111111");
}

TEST_F(DropDownMenuTest, ReleasingOutsideTheItemsLeavesTheMenuOpenOnItsSelection) {
  const struct {
    const char* drag;  // after the press on the bar's "Edit"
    const char* keys;  // for the menu left open
    int chosen;
  } cases[] = {
      {"<Move 25,5><Move 50,5><Release 50,5>", "<Enter>", 2},
      {"<Move 25,6><Move 24,2><Release 24,2>", "<Down><Enter>", 3},  // on the top frame line
      {"<Move 25,6><Move 30,9><Release 30,9>", "<Enter>", 2},        // on the bottom one
      {"<Release 24,1>", "<Up><Enter>", 1},
      // Inside: the frame column of an item row counts.
      {"<Move 23,6><Release 23,6>", "", 4},
      {"<Move 36,8><Release 36,8>", "", 6},
  };
  for (const auto& c : cases) {
    bool click = false;
    ASSERT_EQ(RunBar(std::string("<Press 24,1>") + c.drag, 1, click), 3);
    MenuDef menu = EditMenu();
    menu.selection = 2;
    EXPECT_EQ(RunEdit(menu, c.keys).selection, c.chosen) << c.drag;
    EXPECT_EQ(terminal.Remaining(), 0u) << c.drag;
  }
}

TEST_F(DropDownMenuTest, WhileDraggedOffTheItemsNoneIsHighlighted) {
  bool click = false;
  RunBar("<Press 24,1><Move 25,4><Move 50,5><Release 50,5>", 1, click);
  MenuDef menu = EditMenu();
  menu.selection = 5;
  RunEdit(menu, "<Enter>");
  // The pictures shown: on entry, with "cOpy" under the pointer, off the menu, and open again
  // on "Replace".
  const std::size_t pictures = terminal.Presented().size() - mark;
  ASSERT_EQ(pictures, 4u);
  EXPECT_EQ(Colours(Shown(1), 4, 25, 10), "2222222222");
  EXPECT_EQ(Colours(Shown(1), 7, 25, 10), "3111111111");
  for (int row = 3; row <= 8; ++row)
    EXPECT_EQ(Colours(Shown(2), row, 24, 12).find('2'), std::string::npos) << row;
  EXPECT_EQ(Colours(Shown(3), 4, 25, 10), "1311111111");
  EXPECT_EQ(Colours(Shown(3), 7, 25, 10), "2222222222");
  EXPECT_EQ(menu.selection, 5);
}

TEST_F(DropDownMenuTest, APressOnTheBarIsHandedToTheBar) {
  MenuDef edit = EditMenu();
  const Outcome outcome = RunEdit(edit, "<Click 17,1>");
  EXPECT_EQ(outcome.selection, 6);
  EXPECT_TRUE(outcome.barPress);
  EXPECT_EQ(terminal.Remaining(), 1u);  // the button is still down

  // The bar takes the same press and opens "Goto", whose menu finds the button released.
  bool click = true;
  EXPECT_EQ(RunBar("", 3, click), 2);
  EXPECT_FALSE(click);
  MenuDef gotoMenu{.items = {"Label   ", "Number  ", "Quit    "}, .hotKeys = "LNQ"};
  EXPECT_EQ(Run(gotoMenu, 2, 16, 5, 12, "<Down><Enter>").selection, 2);
  EXPECT_EQ(terminal.Remaining(), 0u);
}

TEST_F(DropDownMenuTest, PatternFormatMenuFromTheConfiguration) {
  config::MenuFormatTable formats;
  formats.rows = {{{2, 5}, "Author and year", 'Y'},
                  {{0}, "A label much longer than twenty-three", 'L'}};
  const MenuDef menu = PatternFormatMenu(formats);
  const std::vector<std::string> items = {"entry Name             ", "entry tyPe             ",
                                          "Author and year        ", "A label much longer tha",
                                          "Same as last field     ", "Other field(s)         ",
                                          "Quit                   "};
  EXPECT_EQ(menu.items, items);
  EXPECT_EQ(menu.hotKeys, "NPYLSOQ");
  EXPECT_EQ(menu.highlight, HighlightStyle::kArrow);
  EXPECT_EQ(menu.selection, 1);
  EXPECT_TRUE(menu.hotKeysEnabled);

  EXPECT_EQ(PatternFormatMenu({}).hotKeys, "NPSOQ");
  EXPECT_EQ(PatternFormatMenu({}).items.size(), 5u);

  // Drawn where the pattern editor opens it.
  MenuDef shown = menu;
  EXPECT_EQ(Run(shown, 6, 49, 9, 30, "y").selection, 3);
  EXPECT_EQ(Shown().RowText(7).substr(49, 28), "=> entry Name" + std::string(15, ' '));
  // "Author and year" with the hot key "Y": the "y" of "year" is its hot letter.
  EXPECT_EQ(Shown().CellAt(53, 9).attr, Colour(1));
  EXPECT_EQ(Shown().CellAt(64, 9).attr, Colour(3));
}

TEST_F(DropDownMenuTest, DumpFormatMenuIsAsWideAsItsLongestItemUpToThirty) {
  const MenuDef plain = DumpFormatMenu({});
  const std::vector<std::string> items = {"Full entries    ", "Labels only     ",
                                          "Specified fields", "Quit            "};
  EXPECT_EQ(plain.items, items);
  EXPECT_EQ(plain.hotKeys, "FOSQ");
  EXPECT_EQ(plain.highlight, HighlightStyle::kItemText);
  EXPECT_EQ(plain.selection, 1);

  config::MenuFormatTable formats;
  formats.rows = {{{3}, "Titles", 't'}, {{3, 4}, std::string(40, 'x'), 'X'}};
  const MenuDef wide = DumpFormatMenu(formats);
  ASSERT_EQ(wide.items.size(), 6u);
  for (const std::string& item : wide.items)
    EXPECT_EQ(item.size(), 30u) << item;
  EXPECT_EQ(wide.items[2], "Titles" + std::string(24, ' '));
  EXPECT_EQ(wide.items[3], std::string(30, 'x'));
  EXPECT_EQ(wide.hotKeys, "FOtXSQ");
}

TEST_F(DropDownMenuTest, FormatLabelsBeyondAsciiAreMeasuredAndCutInCells) {
  config::MenuFormatTable formats;
  // 17 cells in 21 bytes; then 20 wide characters (40 cells), cut to 30 cells of whole ones.
  const std::string resume = "R\u00E9sum\u00E9s \u2192 shorter";
  std::string wide;
  for (int i = 0; i < 20; ++i)
    wide += "\u4E2D";
  formats.rows = {{{3}, resume, 'R'}};
  const MenuDef menu = DumpFormatMenu(formats);
  for (const std::string& item : menu.items)
    EXPECT_EQ(text::CellsOf(item), 17) << item;
  EXPECT_EQ(menu.items[2], resume);

  formats.rows = {{{3}, wide, 'W'}};
  const MenuDef cut = DumpFormatMenu(formats);
  EXPECT_EQ(cut.items[2], wide.substr(0, 15 * 3));
  EXPECT_EQ(text::CellsOf(cut.items[0]), 30);

  // Drawn, the highlight covers the item's cells and the text ends inside the frame.
  MenuDef shown = menu;
  EXPECT_EQ(Run(shown, 5, 10, 6, 20, "<Down><Down><Enter>").selection, 3);
  EXPECT_EQ(Shown(2).TextCells(8, 12, 17), resume);
  EXPECT_EQ(Colours(Shown(2), 8, 11, 19), "1" + std::string(17, '2') + "1");
  // One cell narrower, the last letter is cut, not a byte of a character.
  shown = menu;
  EXPECT_EQ(Run(shown, 5, 10, 6, 19, "<Down><Down><Enter>").selection, 3);
  EXPECT_EQ(Shown(2).TextCells(8, 12, 16), resume.substr(0, resume.size() - 1));
  EXPECT_EQ(Colours(Shown(2), 8, 11, 18), "1" + std::string(16, '2') + "1");
}

}  // namespace
}  // namespace quarto::ui

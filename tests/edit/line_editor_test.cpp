#include "edit/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/memory_registers.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "support/fake_clock.h"
#include "support/recording_messages.h"
#include "support/scripted_terminal.h"

namespace quarto::edit {
namespace {

using config::ColourRole;

constexpr std::string_view kUnbalanced = " Braces in text not balanced! ";

class LineEditorTest : public ::testing::Test {
 protected:
  // The prompt's first cell, the first interior cell of the box the caller opens.
  static constexpr int kRow = 10;
  static constexpr int kColumn = 5;

  struct Call {
    std::string prompt;
    int maxLength = 255;
    int width = 20;
    ExcludedChars excluded;

    Call& Prompt(std::string text) {
      prompt = std::move(text);
      return *this;
    }
    Call& MaxLength(int length) {
      maxLength = length;
      return *this;
    }
    Call& Width(int columns) {
      width = columns;
      return *this;
    }
    Call& Excluded(const ExcludedChars& chars) {
      excluded = chars;
      return *this;
    }
  };

  LineEditorTest() {
    config::InstallColourScheme(colours, true);
    screen.FillArea(1, 1, 25, 80, '.', screen::kNormalAttr);
  }

  screen::Attr Dialog(int n) const { return colours.Get(ColourRole::kDialog, n); }

  // Opens the caller's box around the edited row, edits `text` with the user's `keys`, closes
  // the box, and checks that the editor took every key and no more.
  std::string Edit(std::string text, std::string_view keys, const Call& call) {
    terminal.Append(keys);
    mark = terminal.Presented().size();
    screen.OpenWindow({.row = kRow - 1,
                       .column = kColumn - 1,
                       .height = 3,
                       .width = call.width + 2,
                       .fill = Dialog(1),
                       .frameAttr = Dialog(1),
                       .style = 2});
    editor.EditString(call.prompt, text, kRow, kColumn, call.maxLength, call.width, call.excluded);
    screen.CloseWindow();
    EXPECT_EQ(terminal.Remaining(), 0u) << keys;
    return text;
  }
  std::string Edit(std::string text, std::string_view keys) { return Edit(text, keys, Call{}); }

  // The screen shown while the editor waited for its n-th key of the last Edit (from 0).
  const testing::PresentedScreen& Shown(std::size_t n) const {
    return terminal.Presented().at(mark + n);
  }
  std::string ShownText(std::size_t n, int row, int column, int length) const {
    return Shown(n).RowText(row).substr(column - 1, length);
  }

  testing::ScriptedTerminal terminal;
  testing::FakeClock clock;
  screen::Screen screen;
  screen::Keyboard keyboard{terminal, screen, clock};
  testing::RecordingMessages messages;
  config::Colours colours;
  config::MemoryRegisters registers;
  std::vector<std::string> helpTopics;
  LineEditor editor{{.screen = screen,
                     .keyboard = keyboard,
                     .messages = messages,
                     .colours = colours,
                     .registers = registers,
                     .showHelp = [this](std::string_view topic) { helpTopics.emplace_back(topic); },
                     .markCursorCell = false}};
  std::size_t mark = 0;
};

TEST_F(LineEditorTest, KeysOfTheEditingTable) {
  const struct {
    const char* name;
    std::string text;
    const char* keys;
    std::string result;
  } cases[] = {
      {"typing inserts at the start", "abc", "XY<Enter>", "XYabc"},
      {"End on a short text", "abc", "<End>X<Enter>", "abcX"},
      {"Home", "abc", "<End><Home>X<Enter>", "Xabc"},
      {"Left and Right", "abc", "<Right><Right>X<Left><Left>Y<Enter>", "aYbXc"},
      {"Right stops after the end", "ab", "<Right><Right><Right><Right>X<Enter>", "abX"},
      {"Left stops at the start", "ab", "<Left>X<Enter>", "Xab"},
      {"Backspace", "abc", "<End><Backspace><Backspace><Enter>", "a"},
      {"Backspace at the start", "abc", "<Backspace><Enter>", "abc"},
      {"Del", "abc", "<Right><Del><Enter>", "ac"},
      {"Del after the end", "abc", "<End><Del><Enter>", "abc"},
      {"Ctrl-W in a word keeps the blank", "one two three",
       "<Right><Right><Right><Right><Right><Ctrl-W><Enter>", "one t three"},
      {"Ctrl-W on a blank takes the next word", "one two three",
       "<Right><Right><Right><Ctrl-W><Enter>", "one three"},
      {"Ctrl-W after the end", "abc", "<End><Ctrl-W><Enter>", "abc"},
      {"Ctrl-Home", "abcdef", "<Right><Right><Right><Ctrl-Home>X<Enter>", "Xdef"},
      {"Ctrl-End", "abcdef", "<Right><Right><Ctrl-End>X<Enter>", "abX"},
      {"Esc empties and the editor stays open", "abc", "<Esc>xy<Enter>", "xy"},
      {"Esc then Enter", "abc", "<Esc><Enter>", ""},
      {"Ctrl-C brings back the text as it came", "abc", "X<Del><End>YZ<Backspace><Ctrl-C><Enter>",
       "abc"},
      {"Ctrl-C after Esc", "abc", "<Esc>q<Ctrl-C><Enter>", "abc"},
      {"Ins overwrites", "abc", "<Ins>XY<Enter>", "XYc"},
      {"overwrite after the end appends", "ab", "<Ins><End>XY<Enter>", "abXY"},
      {"Ins again inserts", "abc", "<Ins><Ins>X<Enter>", "Xabc"},
      {"Tab to the next word", "one two  three", "<Tab>X<Enter>", "one Xtwo  three"},
      {"Tab over several blanks", "one two  three", "<Tab><Tab>X<Enter>", "one two  Xthree"},
      {"Tab from the last word", "one two  three", "<Tab><Tab><Tab>X<Enter>", "one two  threeX"},
      {"Tab past trailing blanks", "ab  ", "<Tab>X<Enter>", "ab  X"},
      {"Shift-Tab from the end", "one two three", "<End><Shift-Tab>X<Enter>", "one two Xthree"},
      {"Shift-Tab twice", "one two three", "<End><Shift-Tab><Shift-Tab>X<Enter>", "one Xtwo three"},
      {"Shift-Tab inside a word", "one two three", "<End><Left><Left><Shift-Tab>X<Enter>",
       "one two Xthree"},
      {"Shift-Tab at a word start", "one two three", "<Tab><Shift-Tab>X<Enter>", "Xone two three"},
      {"Shift-Tab on a blank", "one two three", "<Tab><Right><Right><Right><Shift-Tab>X<Enter>",
       "one Xtwo three"},
      {"Shift-Tab at the start", "abc def", "<Shift-Tab>X<Enter>", "Xabc def"},
      // Only Tab and Shift-Tab move by words; other extended keys do nothing.
      {"Ctrl-Right is ignored", "abc def", "<Ctrl-Right>X<Enter>", "Xabc def"},
      {"Ctrl-Left is ignored", "abc def", "<End><Ctrl-Left>X<Enter>", "abc defX"},
      {"other extended keys are ignored", "abc", "<Up><PgDn><Scan 60>X<Enter>", "Xabc"},
      {"control characters are typed", "ab", "<Ctrl-U><Enter>",
       "\x15"
       "ab"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Edit(c.text, c.keys), c.result) << c.name;
  }
  EXPECT_TRUE(messages.errors.empty());
}

TEST_F(LineEditorTest, MaximumLengthInInsertAndOverwriteMode) {
  const struct {
    const char* name;
    std::string text;
    const char* keys;
    int maxLength;
    std::string result;
  } cases[] = {
      {"typing stops growing the text", "", "abcd<Enter>", 3, "abd"},
      {"insert into a full text drops its last character", "abcde", "<Right><Right>X<Enter>", 5,
       "abXcd"},
      {"nothing is inserted after a full text", "abcde", "<End>X<Enter>", 5, "abcde"},
      {"overwrite in a full text replaces the last character", "abcde", "<Ins>X<Enter>", 5,
       "abcdX"},
      {"overwrite in a full text, cursor in the middle", "abcde", "<Right><Ins>XY<Enter>", 5,
       "abcdY"},
      {"overwrite fills up to the maximum", "ab", "<Ins><End>XYZ<Enter>", 3, "abZ"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Edit(c.text, c.keys, Call().MaxLength(c.maxLength)), c.result) << c.name;
  }
}

TEST_F(LineEditorTest, CharactersOutsideTheAllowedSetAreIgnored) {
  EXPECT_EQ(Edit("12", "a3<Space>-4<Enter>", Call().Excluded(DigitsOnly())), "3412");

  ExcludedChars noComma;
  noComma.set(',');
  noComma.set(' ');
  EXPECT_EQ(Edit("", "a, b<Enter>", Call().Excluded(noComma)), "ab");

  // A character beyond ASCII is refused only where every code from 128 on is.
  EXPECT_EQ(Edit("1", "ü中2<Enter>", Call().Excluded(DigitsOnly())), "21");
  EXPECT_EQ(Edit("", "ü, 中<Enter>", Call().Excluded(noComma)), "ü中");
  EXPECT_EQ(Edit("", "Müller 中.bib<Enter>", Call().Excluded(PathCharsAnd())), "Müller中.bib");
}

TEST_F(LineEditorTest, DrawsThePromptTheFieldAndTheCursor) {
  EXPECT_EQ(Edit("abc", "<Right><Enter>", Call().Prompt(" Name: ").Width(20)), "abc");
  // Before the first key: the prompt in the third dialog colour, then the field of 13 cells.
  EXPECT_EQ(ShownText(0, kRow, kColumn, 20), " Name: abc          ");
  EXPECT_EQ(Shown(0).CellAt(kColumn, kRow).attr, Dialog(3));
  EXPECT_EQ(Shown(0).CellAt(kColumn + 6, kRow).attr, Dialog(3));
  EXPECT_EQ(Shown(0).CellAt(kColumn + 7, kRow).attr, Dialog(1));
  EXPECT_EQ(Shown(0).CellAt(kColumn + 19, kRow).attr, Dialog(1));
  EXPECT_EQ(Shown(0).CellAt(kColumn + 20, kRow).character, U'║');  // the box's own border
  EXPECT_EQ(Shown(0).cursor, (screen::CursorPosition{kRow, kColumn + 7}));
  EXPECT_TRUE(Shown(0).cursorVisible);
  EXPECT_EQ(Shown(1).cursor, (screen::CursorPosition{kRow, kColumn + 8}));
}

TEST_F(LineEditorTest, ButtonsOnTheFrameOnlyWithTheMouseAndRegistersOnlyAtWidth74) {
  // Mouse present, width 74: close button at the top left, "[S]=[R]" at the bottom left and
  // "[ok]" at the bottom right; the box is 76 columns wide from column 4.
  Edit("", "<Enter>", Call().Width(74));
  EXPECT_EQ(ShownText(0, kRow - 1, 6, 3), "[\xFE]");
  EXPECT_EQ(ShownText(0, kRow + 1, 6, 7), "[S]\xCD[R]");
  EXPECT_EQ(ShownText(0, kRow + 1, 74, 6), "[ok]\xCD\xBC");
  EXPECT_EQ(Shown(0).CellAt(6, kRow - 1).attr, Dialog(1));

  // One column less: no registers.
  Edit("", "<Enter>", Call().Width(73));
  EXPECT_EQ(ShownText(0, kRow + 1, 4, 9), "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD");
  EXPECT_EQ(ShownText(0, kRow + 1, 73, 6), "[ok]\xCD\xBC");

  // No mouse: neither the close button nor "[ok]".
  keyboard.SetMouseEnabled(false);
  Edit("", "<Enter>", Call().Width(74));
  EXPECT_EQ(ShownText(0, kRow - 1, 4, 5), "\xC9\xCD\xCD\xCD\xCD");
  EXPECT_EQ(ShownText(0, kRow + 1, 6, 7), "[S]\xCD[R]");
  EXPECT_EQ(ShownText(0, kRow + 1, 74, 6), "\xCD\xCD\xCD\xCD\xCD\xBC");
}

TEST_F(LineEditorTest, ScrollsSoThatTheCursorCellStaysVisible) {
  const std::string alphabet = "abcdefghijklmnopqrstuvwxyz";
  // Field of 10 cells. Home and End go to the edge of the visible part first, then to the
  // ends of the text.
  EXPECT_EQ(Edit(alphabet, "<End><End><Home><Home><Enter>", Call().Width(10)), alphabet);
  const struct {
    const char* after;
    std::string visible;
    int cursorColumn;
  } steps[] = {
      {"start", "abcdefghij", kColumn},
      {"End: right edge", "abcdefghij", kColumn + 9},
      {"End again: after the end", "rstuvwxyz ", kColumn + 9},
      {"Home: left edge", "rstuvwxyz ", kColumn},
      {"Home again: the start", "abcdefghij", kColumn},
  };
  for (std::size_t n = 0; n < std::size(steps); ++n) {
    EXPECT_EQ(ShownText(n, kRow, kColumn, 10), steps[n].visible) << steps[n].after;
    EXPECT_EQ(Shown(n).cursor.column, steps[n].cursorColumn) << steps[n].after;
  }
  EXPECT_EQ(ShownText(0, kRow, kColumn + 10, 1), "\xBA") << "the field never spills over";
}

TEST_F(LineEditorTest, TypingPastTheVisibleWidthScrollsAndLeftScrollsBack) {
  EXPECT_EQ(Edit("",
                 "abcdefghijkl<Left><Left><Left><Left><Left><Left><Left><Left><Left><Left>"
                 "<Left><Left><Enter>",
                 Call().Prompt(">").Width(11)),
            "abcdefghijkl");
  // Twelve characters typed in a field of 10: the first three are hidden, the cursor is on the
  // last cell.
  EXPECT_EQ(ShownText(12, kRow, kColumn, 11), ">defghijkl ");
  EXPECT_EQ(Shown(12).cursor.column, kColumn + 10);
  // Back at the third character, the view has followed the cursor to the left.
  EXPECT_EQ(ShownText(22, kRow, kColumn, 11), ">cdefghijkl");
  EXPECT_EQ(Shown(22).cursor.column, kColumn + 1);
  EXPECT_EQ(ShownText(24, kRow, kColumn, 11), ">abcdefghij");
}

// Every key moves, deletes and types whole characters: a letter with its combining mark, a
// wide character and a byte that is not UTF-8 are each one place.
TEST_F(LineEditorTest, KeysTakeWholeCharacters) {
  const struct {
    const char* name;
    std::string text;
    const char* keys;
    std::string result;
  } cases[] = {
      {"Right over a two-byte letter", "G\u00F6del", "<Right><Right>X<Enter>", "G\u00F6Xdel"},
      {"Left back over it", "G\u00F6del", "<End><Left><Left><Left><Left>X<Enter>", "GX\u00F6del"},
      {"Del takes the whole letter", "G\u00F6del", "<Right><Del><Enter>", "Gdel"},
      {"Backspace takes the whole letter", "G\u00F6del", "<Right><Right><Backspace><Enter>",
       "Gdel"},
      {"a typed letter goes in as UTF-8", "Gdel", "<Right>\u00F6<Enter>", "G\u00F6del"},
      {"letter and mark are one step", "e\u0301x", "<Right>X<Enter>", "e\u0301Xx"},
      {"Del takes letter and mark", "e\u0301x", "<Del><Enter>", "x"},
      {"Backspace takes letter and mark", "e\u0301x", "<Right><Backspace><Enter>", "x"},
      {"a typed mark joins the letter before it", "ab", "<Right>\u0301X<Enter>", "a\u0301Xb"},
      {"a wide character is one step", "\u4E2D\u6587", "<Right>X<Enter>", "\u4E2DX\u6587"},
      {"Backspace takes a wide character", "\u4E2D\u6587", "<End><Backspace><Enter>", "\u4E2D"},
      {"a stray byte is one step",
       "a\xFF"
       "b",
       "<Right><Right>X<Enter>",
       "a\xFF"
       "Xb"},
      {"Del takes exactly the stray byte",
       "a\xFF"
       "b",
       "<Right><Del><Enter>", "ab"},
      {"Backspace takes exactly the stray byte",
       "a\xFF"
       "b",
       "<Right><Right><Backspace><Enter>", "ab"},
      {"Ctrl-End cuts at a character", "\u4E2D\u6587ab", "<Right><Ctrl-End><Enter>", "\u4E2D"},
      {"Ctrl-Home cuts at a character", "\u4E2D\u6587ab", "<Right><Ctrl-Home><Enter>", "\u6587ab"},
      {"overwrite replaces a wide character", "\u4E2D\u6587", "<Ins>X<Enter>", "X\u6587"},
      {"overwrite replaces letter and mark", "e\u0301x", "<Ins>\u00FC<Enter>", "\u00FCx"},
      {"Tab across accented words", "Zo\u00EB \u00C5ngstr\u00F6m", "<Tab>X<Enter>",
       "Zo\u00EB X\u00C5ngstr\u00F6m"},
      {"Shift-Tab across accented words", "Zo\u00EB \u00C5ngstr\u00F6m", "<End><Shift-Tab>X<Enter>",
       "Zo\u00EB X\u00C5ngstr\u00F6m"},
      {"Ctrl-W up to the blank", "Zo\u00EB \u00C5ngstr\u00F6m", "<Right><Right><Ctrl-W><Enter>",
       "Zo \u00C5ngstr\u00F6m"},
      {"Tab over an ideographic space", "\u4E2D\u6587\u3000\u6392\u7248", "<Tab>X<Enter>",
       "\u4E2D\u6587\u3000X\u6392\u7248"},
      {"Shift-Tab over an ideographic space", "\u4E2D\u6587\u3000\u6392\u7248",
       "<End><Shift-Tab>X<Enter>", "\u4E2D\u6587\u3000X\u6392\u7248"},
      {"Ctrl-W stops at an ideographic space", "\u4E2D\u6587\u3000\u6392\u7248", "<Ctrl-W><Enter>",
       "\u3000\u6392\u7248"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Edit(c.text, c.keys), c.result) << c.name;
  }
}

// A cluster of several characters that take cells (a Thai or Devanagari spacing vowel, the two
// letters of a flag, emoji joined by zero-width joiners) is one place of all their cells.
TEST_F(LineEditorTest, ClustersOfSeveralCharactersAreOnePlaceOfAllTheirCells) {
  const std::string thai = "\u0E01\u0E33";
  const std::string devanagari = "\u0915\u093E";
  const std::string flag = "\U0001F1E9\U0001F1EA";
  const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
  const struct {
    const char* name;
    std::string text;
    const char* keys;
    std::string result;
    std::vector<int> cursorCells;  // in the field, after each key but the last
  } cases[] = {
      {"Right over Thai", thai + "x", "<Right>X<Enter>", thai + "Xx", {2, 3}},
      {"Right over Devanagari", devanagari + "x", "<Right>X<Enter>", devanagari + "Xx", {2, 3}},
      {"Right over a flag", flag + "x", "<Right>X<Enter>", flag + "Xx", {2, 3}},
      {"Right over a family", family + "x", "<Right>X<Enter>", family + "Xx", {6, 7}},
      {"Left back over a family", "a" + family, "<End><Left>X<Enter>", "aX" + family, {7, 1, 2}},
      {"Del takes the family whole", family + "x", "<Del><Enter>", "x", {0}},
      {"Backspace takes Thai whole",
       "a" + thai + "x",
       "<End><Left><Backspace><Enter>",
       "ax",
       {4, 3, 1}},
      {"overwrite replaces a flag", flag + "x", "<Ins>Y<Enter>", "Yx", {0, 1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Edit(c.text, c.keys), c.result) << c.name;
    for (std::size_t n = 0; n < c.cursorCells.size(); ++n)
      EXPECT_EQ(Shown(n + 1).cursor.column, kColumn + c.cursorCells[n]) << c.name << " key " << n;
  }

  // In a field of 8 cells the family shows whole or not at all.
  const std::string text = "abcd" + family + "e";
  EXPECT_EQ(Edit(text, "<End><End><Enter>", Call().Width(8)), text);
  EXPECT_EQ(Shown(0).TextCells(kRow, kColumn, 8), "abcd    ");
  EXPECT_EQ(Shown(1).cursor.column, kColumn + 3);  // End: the last place shown whole, d
  EXPECT_EQ(Shown(2).TextCells(kRow, kColumn, 8), family + "e ");
  EXPECT_EQ(Shown(2).cursor.column, kColumn + 7);
}

// The maximum length counts characters, not bytes.
TEST_F(LineEditorTest, MaximumLengthCountsCharacters) {
  const struct {
    const char* name;
    std::string text;
    const char* keys;
    std::string result;
  } cases[] = {
      {"typed letters of two bytes", "", "\u00FCab<Enter>", "\u00FCab"},
      {"typing stops growing the text", "", "\u00FCabc<Enter>", "\u00FCac"},
      {"wide characters", "", "\u4E2D\u6587\u4E2D\u6587<Enter>", "\u4E2D\u6587\u6587"},
      {"a mark adds no character", "e\u0301a", "<End>b<Enter>", "e\u0301ab"},
      {"nothing after a full text", "e\u0301ab", "<End>X<Enter>", "e\u0301ab"},
      {"a full text drops its last character whole", "ab\u4E2D", "X<Enter>", "Xab"},
      {"overwrite in a full text", "ab\u4E2D", "<Ins>\u00FC<Enter>", "ab\u00FC"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Edit(c.text, c.keys, Call().MaxLength(3)), c.result) << c.name;
  }
}

TEST_F(LineEditorTest, WideCharactersScrollWholeInANarrowField) {
  const std::string text = "一二三四五六";  // twelve cells
  // A field of 9 cells holds four of them and a blank, never half of the fifth.
  EXPECT_EQ(
      Edit(text, "<Right><Right><Right><Right><End><End><Home><Home><Enter>", Call().Width(9)),
      text);
  const struct {
    const char* after;
    std::string visible;
    int cursorCell;  // from 0, in the field
  } steps[] = {
      {"start", "一二三四 ", 0},
      {"Right", "一二三四 ", 2},
      {"Right", "一二三四 ", 4},
      {"Right", "一二三四 ", 6},
      {"Right: the fifth would be cut, so the view moves on by one", "二三四五 ", 6},
      {"End on the last one shown in full: after the end", "三四五六 ", 8},
      {"End again: stays", "三四五六 ", 8},
      {"Home: left edge", "三四五六 ", 0},
      {"Home again: the start", "一二三四 ", 0},
  };
  for (std::size_t n = 0; n < std::size(steps); ++n) {
    EXPECT_EQ(Shown(n).TextCells(kRow, kColumn, 9), steps[n].visible) << steps[n].after;
    EXPECT_EQ(Shown(n).cursor.column, kColumn + steps[n].cursorCell) << steps[n].after;
  }
  EXPECT_EQ(Shown(0).CellAt(kColumn + 9, kRow).character, U'\u2551') << "the field never spills";

  // A click on either half of a wide character lands on it.
  EXPECT_EQ(Edit("\u4E2D\u6587", "<Click 8,10>X<Enter>"), "\u4E2DX\u6587");
  EXPECT_EQ(Edit("\u4E2D\u6587", "<Click 7,10>X<Enter>"), "\u4E2DX\u6587");
  EXPECT_EQ(Edit("\u4E2D\u6587", "<Click 10,10>X<Enter>"), "\u4E2D\u6587X");
}

TEST_F(LineEditorTest, UnbalancedBracesAreReportedAndRepairedOnTheWayOut) {
  const struct {
    std::string text;
    const char* keys;
    std::string result;
    bool reported;
  } cases[] = {
      {"a{b", "<Enter>", "a{b}", true}, {"}x", "<Enter>", "{}x", true},
      {"", "a{b<Enter>", "a{b}", true}, {"a\\{b", "<Enter>", "a\\{b", false},
      {"}{", "<Enter>", "}{", false},   {"a{b", "}<Enter>", "}a{b", false},
  };
  for (const auto& c : cases) {
    messages.errors.clear();
    EXPECT_EQ(Edit(c.text, c.keys), c.result) << c.text << c.keys;
    EXPECT_EQ(messages.errors, c.reported ? std::vector<std::string>{std::string(kUnbalanced)}
                                          : std::vector<std::string>{})
        << c.text << c.keys;
  }
}

TEST_F(LineEditorTest, MouseInTheFieldAndOnTheButtons) {
  const Call call = Call().Prompt(" Name: ").Width(30);
  // The field starts at column 12; the cell left of it acts as Home, the cell right of the
  // field (the border) as End.
  const struct {
    const char* name;
    const char* keys;
    std::string result;
  } cases[] = {
      {"click in the text", "<Click 15,10>X<Enter>", "abcXdef"},
      {"click after the text", "<Click 30,10>X<Enter>", "abcdefX"},
      {"click left of the field", "<End><Click 11,10>X<Enter>", "Xabcdef"},
      {"click right of the field", "<Click 35,10>X<Enter>", "abcdefX"},
      {"close button undoes and ends", "XY<Del><Click 7,9>", "abcdef"},
      {"close button, last cell", "<Esc><Click 8,9>", "abcdef"},
      {"left of the close button", "<Click 5,9><Enter>", "abcdef"},
      {"ok button accepts", "<End>Z<Click 31,11>", "abcdefZ"},
      {"frame away from the buttons", "<Click 20,11><Enter>", "abcdef"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Edit("abcdef", c.keys, call), c.result) << c.name;
  }
}

TEST_F(LineEditorTest, TypeAheadIsDroppedAfterACommandOnly) {
  // Typing goes on with what was typed ahead.
  terminal.Append("x");
  terminal.TypeAhead("yz");
  EXPECT_EQ(Edit("", "<Enter>"), "xyz");
  // After a command (and before the first key) the keys typed ahead are thrown away.
  terminal.TypeAhead("lost");
  terminal.Append("<Home>");
  terminal.TypeAhead("qq");
  EXPECT_EQ(Edit("ab", "<Enter>"), "ab");
}

TEST_F(LineEditorTest, CtrlQTypesACharacterByItsCode) {
  ExcludedChars controls;
  for (int code = 0; code < 32; ++code)
    controls.set(code);
  controls.reset('\r');

  // The code is a Unicode code point, typed as UTF-8 like any character.
  EXPECT_EQ(Edit("ab", "<Ctrl-Q>130<Enter><Enter>", Call().Excluded(controls)),
            "\u0082"
            "ab");
  // The box: 21 columns at row 10, column 28, the prompt on row 11 from column 29.
  const testing::PresentedScreen& box = Shown(4);  // "130" typed
  EXPECT_EQ(box.CellAt(28, 10).character, U'╔');
  EXPECT_EQ(box.CellAt(48, 12).character, U'╝');
  EXPECT_EQ(box.RowText(11).substr(28, 19), " ASCII number 130  ");
  EXPECT_EQ(box.CellAt(29, 11).attr, Dialog(3));

  const struct {
    const char* keys;
    std::string result;
  } cases[] = {
      {"<Ctrl-Q>65<Enter><Enter>", "Aab"},
      {"<Ctrl-Q>x4y2<Enter><Enter>", "*ab"},  // only digits reach the box
      {"<Ctrl-Q>25<Enter><Enter>", "ab"},     // 25 is a control character the caller excludes
      {"<Ctrl-Q>254<Enter><Enter>", "þab"},
      {"<Ctrl-Q>255<Enter><Enter>", "ab"},
      {"<Ctrl-Q>0<Enter><Enter>", "ab"},
      {"<Ctrl-Q><Enter><Enter>", "ab"},
      {"<Ctrl-Q>1234<Enter><Enter>", "|ab"},  // three digits at most: 124 is "|"
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Edit("ab", c.keys, Call().Excluded(controls)), c.result) << c.keys;
  }
}

TEST_F(LineEditorTest, CtrlQResultIsTypedNeverActedOn) {
  // Where nothing is excluded: code 13 is typed as a character, not taken for Enter; without a
  // valid number Ctrl-Q itself goes on as the character 17.
  EXPECT_EQ(Edit("ab", "<Ctrl-Q>13<Enter><Enter>"), "\rab");
  EXPECT_EQ(Edit("ab", "<Ctrl-Q>300<Enter><Enter>"),
            "\x11"
            "ab");
}

TEST_F(LineEditorTest, CtrlQDoesNothingWhereNoHighCharacterIsAllowed) {
  // In a digits-only prompt no box opens and the next digit is typed as usual.
  EXPECT_EQ(Edit("1", "<Ctrl-Q>5<Enter>", Call().Excluded(DigitsOnly())), "51");
  for (const testing::PresentedScreen& shown : terminal.Presented())
    EXPECT_EQ(shown.RowText(11).find("ASCII"), std::string::npos);
}

TEST_F(LineEditorTest, RegistersStoreAndRecallAtWidth74) {
  const Call call = Call().Width(74);
  EXPECT_EQ(Edit("author = knuth", "<Alt-S>b<Enter>", call), "author = knuth");
  EXPECT_EQ(registers.Get('B'), "author = knuth");
  // The register screen was shown, with the text just stored nowhere yet.
  EXPECT_EQ(ShownText(1, 5, 4, 2), "A:");

  registers.Set('7', "year > 1990");
  // Recall replaces the text and puts the cursor at its start; the empty register A is refused.
  EXPECT_EQ(Edit("x", "<End><Alt-R>a7Z<Enter>", call), "Zyear > 1990");

  // The buttons on the frame do the same: "[S]" at columns 6-8 and "[R]" at 10-12 of row 11.
  EXPECT_EQ(Edit("by mouse", "<Click 7,11>c<Enter>", call), "by mouse");
  EXPECT_EQ(registers.Get('C'), "by mouse");
  EXPECT_EQ(Edit("", "<Click 12,11>c<End>!<Enter>", call), "by mouse!");

  // Esc on the register screen changes nothing.
  EXPECT_EQ(Edit("keep", "<Alt-R><Esc><Alt-S><Esc><Enter>", call), "keep");
  EXPECT_EQ(registers.Get('K'), "");
  EXPECT_TRUE(messages.errors.empty());
}

TEST_F(LineEditorTest, RecalledTextKeepsTheMaximumLength) {
  registers.Set('1', "abcdefgh");
  EXPECT_EQ(Edit("", "<Alt-R>1<Enter>", Call().MaxLength(5).Width(74)), "abcde");
}

TEST_F(LineEditorTest, RecallWithEveryRegisterEmptyOnlyReports) {
  EXPECT_EQ(Edit("text", "<Alt-R><Enter>", Call().Width(74)), "text");
  EXPECT_EQ(messages.errors, std::vector<std::string>{" All memory registers are empty! "});
}

TEST_F(LineEditorTest, NoRegistersAtOtherWidths) {
  registers.Set('A', "stored");
  for (int width : {73, 75}) {
    EXPECT_EQ(Edit("text", "<Alt-S><Alt-R>X<Enter>", Call().Width(width)), "Xtext") << width;
    EXPECT_EQ(registers.Get('A'), "stored") << width;
    EXPECT_EQ(registers.Get('X'), "") << width;
    // No register screen came up.
    for (std::size_t n = 0; n < 4; ++n)
      EXPECT_EQ(ShownText(n, 5, 4, 2), "..") << width;
  }
  EXPECT_TRUE(messages.errors.empty());
}

TEST_F(LineEditorTest, F1ShowsTheHelpTopicOfThePrompt) {
  Edit("", "<F1><Enter>");
  Edit("", "<F1><Enter>", Call().Width(74));
  EXPECT_EQ(helpTopics, (std::vector<std::string>{"Edit String", "Edit Pattern String"}));
}

TEST_F(LineEditorTest, MarksTheCursorCellWhenThePointerIsTheHardwareCursor) {
  LineEditor marking{{.screen = screen,
                      .keyboard = keyboard,
                      .messages = messages,
                      .colours = colours,
                      .registers = registers,
                      .showHelp = {},
                      .markCursorCell = true}};
  terminal.Append("<Right><Enter>");
  mark = terminal.Presented().size();
  std::string text = "abc";
  screen.OpenWindow({.row = kRow - 1, .column = kColumn - 1, .height = 3, .width = 22});
  marking.EditString("", text, kRow, kColumn, 255, 20, {});
  screen.CloseWindow();

  EXPECT_EQ(Shown(0).CellAt(kColumn, kRow).attr, Dialog(2));
  EXPECT_EQ(Shown(0).CellAt(kColumn + 1, kRow).attr, Dialog(1));
  EXPECT_EQ(Shown(1).CellAt(kColumn, kRow).attr, Dialog(1));
  EXPECT_EQ(Shown(1).CellAt(kColumn + 1, kRow).attr, Dialog(2));
}

}  // namespace
}  // namespace quarto::edit

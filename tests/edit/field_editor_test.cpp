#include "edit/field_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/memory_registers.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "store/writer.h"
#include "support/bibtex_value.h"
#include "support/fake_clock.h"
#include "support/recording_messages.h"
#include "support/scripted_terminal.h"

namespace quarto::edit {
namespace {

using config::ColourRole;

// The entry editor's call: the frame at row 3, column 2, 22 by 78 cells; the text area is
// rows 4-23, columns 3-78, 76 cells wide.
constexpr int kFrameRow = 3;
constexpr int kFrameColumn = 2;
constexpr int kFrameHeight = 22;
constexpr int kFrameWidth = 78;
constexpr int kTextRow = 4;
constexpr int kTextColumn = 3;
constexpr int kTextWidth = 76;
constexpr int kTextRows = 20;
constexpr int kBottomEdge = kFrameRow + kFrameHeight - 1;   // row 24
constexpr int kRightEdge = kFrameColumn + kFrameWidth - 1;  // column 79

const std::string kTitle = "title: ";  // 7 cells before the first character
constexpr int kTitleLength = 7;

// The entry editor forbids the control characters but 21, and character 255.
ExcludedChars EntryEditorExclusions() {
  ExcludedChars excluded;
  for (int code = 0; code <= 31; ++code)
    if (code != 21) excluded.set(static_cast<std::size_t>(code));
  excluded.set(255);
  return excluded;
}

// A value whose characters tell their positions apart: "0123456789012...".
std::string Digits(int length) {
  std::string value;
  for (int i = 0; i < length; ++i)
    value.push_back(static_cast<char>('0' + i % 10));
  return value;
}

class FieldEditorTest : public ::testing::Test {
 protected:
  FieldEditorTest() {
    config::InstallColourScheme(colours, true);
    screen.FillArea(1, 1, 25, 80, '.', screen::kNormalAttr);
  }

  screen::Attr Edit(int n) const { return colours.Get(ColourRole::kEdit, n); }

  // The screen cell (column, row) of text position p while nothing is scrolled off.
  static screen::CursorPosition CellOf(int p) {
    const int index = p + kTitleLength - 1;
    return {kTextRow + index / kTextWidth, kTextColumn + index % kTextWidth};
  }
  static std::string At(int p) {
    const screen::CursorPosition cell = CellOf(p);
    return std::to_string(cell.column) + "," + std::to_string(cell.row);
  }

  // Opens the entry editor's frame, edits `value` with the user's `keys`, closes the frame, and
  // checks that the editor took every key and no more.
  std::string EditValue(std::string value, std::string_view keys) {
    return EditWith(editor, std::move(value), keys);
  }
  std::string EditWith(FieldEditor& editor, std::string value, std::string_view keys) {
    terminal.Append(keys);
    mark = terminal.Presented().size();
    screen.OpenWindow(screen::OneColourBox(kFrameRow, kFrameColumn, kFrameHeight, kFrameWidth,
                                           Edit(1), screen::FrameStyle::kDouble));
    editor.EditField(kTitle, value, kFrameRow, kFrameColumn, kFrameHeight, kFrameWidth,
                     EntryEditorExclusions());
    screen.CloseWindow();
    EXPECT_EQ(terminal.Remaining(), 0u) << keys;
    return value;
  }

  // The screen shown while the editor waited for its n-th event of the last edit (from 0).
  const testing::PresentedScreen& Shown(std::size_t n) const {
    return terminal.Presented().at(mark + n);
  }
  const testing::PresentedScreen& LastShown() const { return terminal.Presented().back(); }
  static std::string TextRow(const testing::PresentedScreen& shown, int row) {
    return shown.RowText(row).substr(kTextColumn - 1, kTextWidth);
  }

  testing::ScriptedTerminal terminal;
  testing::FakeClock clock;
  screen::Screen screen;
  screen::Keyboard keyboard{terminal, screen, clock};
  testing::RecordingMessages messages;
  config::Colours colours;
  config::MemoryRegisters registers;
  std::vector<std::string> helpTopics;
  FieldEditor editor{
      {.line = {.screen = screen,
                .keyboard = keyboard,
                .messages = messages,
                .colours = colours,
                .registers = registers,
                .showHelp = [this](std::string_view topic) { helpTopics.emplace_back(topic); },
                .markCursorCell = false}}};
  std::size_t mark = 0;
};

TEST_F(FieldEditorTest, KeysOfTheEditingTable) {
  const std::string hundred = Digits(100);
  const struct {
    const char* name;
    std::string value;
    std::string keys;
    std::string result;
  } cases[] = {
      {"typing inserts at the start", "abc", "XY<Enter>", "XYabc"},
      {"a blank at position 1 is ignored", "abc", "<Space>X<Space><Enter>", "X abc"},
      {"a blank after the first position is typed", "", "a<Space>b<Enter>", "a b"},
      {"excluded characters are ignored", "ab", "<Ctrl-A><Ctrl-Z><Ctrl-U><Enter>",
       "\x15"
       "ab"},
      {"Left, Right and End", "abc", "<Right><Right>X<Left><Left>Y<End>Z<Enter>", "aYbXcZ"},
      {"Right and Left stop at the ends", "ab", "<Left>X<Right><Right><Right><Right>Y<Enter>",
       "XabY"},
      {"Home", "abc", "<End><Home>X<Enter>", "Xabc"},
      {"Backspace", "abc", "<End><Backspace><Backspace><Enter>", "a"},
      {"Backspace at the start", "abc", "<Backspace><Enter>", "abc"},
      {"Del", "abc", "<Right><Del><Enter>", "ac"},
      {"Del after the end", "abc", "<End><Del><Enter>", "abc"},
      {"deleting the only character, then typing", "a", "<Del>b<Enter>", "b"},
      {"Ctrl-W keeps the blank", "one two three", "<Tab><Ctrl-W><Enter>", "one  three"},
      {"Tab and Shift-Tab", "one two three", "<Tab><Tab>X<Shift-Tab><Shift-Tab>Y<Enter>",
       "one Ytwo Xthree"},
      {"Ctrl-Home", "abcdef", "<Right><Right><Right><Ctrl-Home>X<Enter>", "Xdef"},
      {"Ctrl-End", "abcdef", "<Right><Right><Ctrl-End>X<Enter>", "abX"},
      {"Esc empties and the editor stays open", "abc", "<Esc>xy<Enter>", "xy"},
      {"Esc then Enter", "abc", "<Esc><Enter>", ""},
      {"Ctrl-C brings back the value as it came", "abc", "<Esc>q<Ctrl-C><Enter>", "abc"},
      {"Ctrl-C after several changes", "abc", "X<Del><End>YZ<Backspace><Ctrl-C><Enter>", "abc"},
      {"Ins overwrites", "abc", "<Ins>XY<Enter>", "XYc"},
      {"overwrite after the end appends", "ab", "<Ins><End>XY<Enter>", "abXY"},
      {"Alt-C capitalises", "the art of war", "<Alt-C><Enter>", "The Art of War"},
      // The first row holds positions 1-69, the second 70-145.
      {"Down moves a whole row", hundred, "<Down>X<Enter>",
       hundred.substr(0, 76) + "X" + hundred.substr(76)},
      {"Up from the second row", hundred, "<End><Up>X<Enter>",
       hundred.substr(0, 24) + "X" + hundred.substr(24)},
      {"Up from the first row's end goes to the start", hundred, "<Down><Up>X<Enter>",
       "X" + hundred},
      {"Down on the last row stays", "abc", "<Right><Down>X<Enter>", "aXbc"},
      {"Down beyond the end lands after it", Digits(80),
       "<End><Left><Left><Left><Home>"
       "<Right><Right><Right><Right><Right>"
       "<Right><Right><Right><Right><Right>"
       "<Right><Right><Down>X<Enter>",
       Digits(80) + "X"},
      {"other extended keys are ignored", "abc", "<Scan 60><F1>X<Enter>", "Xabc"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EditValue(c.value, c.keys), c.result) << c.name;
  }
  EXPECT_TRUE(messages.errors.empty());
  EXPECT_EQ(helpTopics, std::vector<std::string>{"Edit Field"});
}

TEST_F(FieldEditorTest, DrawsTheTitleAndWrapsTheValueAtTheWindowWidth) {
  // 68 characters leave one cell of the first row; the second typed character wraps.
  const std::string value = Digits(68);
  EXPECT_EQ(EditValue(value, "<End>ab<Enter>"), value + "ab");
  const testing::PresentedScreen& before = Shown(0);
  EXPECT_EQ(TextRow(before, kTextRow), kTitle + value + " ");
  EXPECT_EQ(before.CellAt(kTextColumn, kTextRow).attr, Edit(3));
  EXPECT_EQ(before.CellAt(kTextColumn + kTitleLength - 1, kTextRow).attr, Edit(3));
  EXPECT_EQ(before.CellAt(kTextColumn + kTitleLength, kTextRow).attr, Edit(1));
  EXPECT_EQ(before.cursor, (screen::CursorPosition{kTextRow, kTextColumn + kTitleLength}));
  // The rest of the window is blank in the text colour.
  EXPECT_EQ(TextRow(before, kTextRow + 1), std::string(kTextWidth, ' '));
  EXPECT_EQ(before.CellAt(kTextColumn, kTextRow + kTextRows - 1).attr, Edit(1));

  const testing::PresentedScreen& typed = Shown(3);  // after <End>, a and b
  EXPECT_EQ(typed.CellAt(kTextColumn + kTextWidth - 1, kTextRow).character, 'a');
  EXPECT_EQ(typed.CellAt(kTextColumn, kTextRow + 1).character, 'b');
  EXPECT_EQ(typed.cursor, (screen::CursorPosition{kTextRow + 1, kTextColumn + 1}));
}

TEST_F(FieldEditorTest, ButtonsAndScrollArrowsOnTheFrame) {
  EXPECT_EQ(EditValue("x", "<Enter>"), "x");
  const std::string top = Shown(0).RowText(kFrameRow);
  const std::string bottom = Shown(0).RowText(kBottomEdge);
  EXPECT_EQ(top.substr(kFrameColumn - 1, 5), "\x1E\xCD[\xFE]");
  EXPECT_EQ(top[kRightEdge - 1], '\x1E');
  EXPECT_EQ(bottom.substr(kFrameColumn - 1, 16), "\x1F\xCD[S]\xCD[R]\xCD[Cap]\xCD");
  EXPECT_EQ(bottom.substr(kRightEdge - 7, 7), "\xCD[ok]\xCD\x1F");

  // Without a mouse the frame stays plain.
  keyboard.SetMouseEnabled(false);
  EXPECT_EQ(EditValue("x", "<Enter>"), "x");
  EXPECT_EQ(Shown(0).RowText(kFrameRow).substr(kFrameColumn - 1, 5), "\xC9\xCD\xCD\xCD\xCD");
}

TEST_F(FieldEditorTest, ClicksOnTheFrame) {
  const struct {
    const char* name;
    std::string value;
    std::string keys;
    std::string result;
  } cases[] = {
      {"close button brings back the value and ends", "abc", "X<Del><Click 4,3>", "abc"},
      {"close button, last cell", "abc", "<Esc><Click 6,3>", "abc"},
      {"top edge elsewhere is Home", "abc", "<End><Click 40,3>X<Enter>", "Xabc"},
      {"ok button accepts", "abc", "<End>Z<Click 75,24>", "abcZ"},
      {"bottom edge elsewhere is End", "abc", "<Click 40,24>X<Enter>", "abcX"},
      {"Cap button capitalises", "the end", "<Click 14,24><Enter>", "The End"},
      {"a click in the text moves the cursor", "abcdef", "<Click " + At(4) + ">X<Enter>",
       "abcXdef"},
      {"a click after the end of the last row", "abc", "<Click 60,4>X<Enter>", "abcX"},
      {"a click on the title goes to the start", "abc", "<End><Click 4,4>X<Enter>", "Xabc"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EditValue(c.value, c.keys), c.result) << c.name;
  }
}

TEST_F(FieldEditorTest, MouseDragSelectsAndDelDeletesExactlyTheHighlight) {
  const struct {
    const char* name;
    int pressed;
    int released;
    std::string result;
  } cases[] = {
      // Leftwards: from the pointer's character to the one before the press.
      {"leftwards", 8, 3, "abhij"},
      {"rightwards", 3, 8, "abhij"},
      {"one character", 5, 6, "abcdfghij"},
      {"up to the end", 2, 11, "a"},
  };
  for (const auto& c : cases) {
    const std::string keys = "<Press " + At(c.pressed) + "><Move " +
                             At((c.pressed + c.released) / 2) + "><Move " + At(c.released) +
                             "><Release " + At(c.released) + "><Del><Enter>";
    EXPECT_EQ(EditValue("abcdefghij", keys), c.result) << c.name;

    // What was highlighted when Del came: exactly the characters it deleted.
    const testing::PresentedScreen& beforeDel =
        terminal.Presented().at(terminal.Presented().size() - 2);
    const int first = std::min(c.pressed, c.released);
    const int last = std::max(c.pressed, c.released) - 1;
    for (int p = 1; p <= 10; ++p) {
      const screen::CursorPosition cell = CellOf(p);
      EXPECT_EQ(beforeDel.CellAt(cell.column, cell.row).attr,
                p >= first && p <= last ? Edit(2) : Edit(1))
          << c.name << " position " << p;
    }
    EXPECT_EQ(beforeDel.cursor, CellOf(c.released)) << c.name;
  }
}

TEST_F(FieldEditorTest, DragPaintsWhileTheButtonIsHeld) {
  EditValue("abcdefghij", "<Press " + At(2) + "><Move " + At(5) + "><Move " + At(7) + "><Release " +
                              At(7) + "><Enter>");
  // Shown while the pointer was at position 5: positions 2-4 highlighted.
  bool seen = false;
  for (std::size_t n = mark; n < terminal.Presented().size(); ++n) {
    const testing::PresentedScreen& shown = terminal.Presented()[n];
    const auto attrOf = [&](int p) { return shown.CellAt(CellOf(p).column, CellOf(p).row).attr; };
    if (attrOf(4) == Edit(2) && attrOf(5) == Edit(1)) {
      seen = true;
      EXPECT_EQ(attrOf(1), Edit(1));
      EXPECT_EQ(attrOf(2), Edit(2));
    }
  }
  EXPECT_TRUE(seen);
}

TEST_F(FieldEditorTest, CtrlArrowsSelect) {
  const std::string hundred = Digits(100);
  const struct {
    const char* name;
    std::string value;
    std::string keys;
    std::string result;
  } cases[] = {
      {"Ctrl-Right selects forwards", "abcdef", "<Ctrl-Right><Ctrl-Right><Ctrl-Right><Del><Enter>",
       "def"},
      {"Ctrl-Left selects backwards", "abcdef", "<End><Ctrl-Left><Ctrl-Left><Del><Enter>", "abcd"},
      {"a plain move ends the selection", "abcdef", "<Ctrl-Right><Ctrl-Right><Right><Del><Enter>",
       "abcef"},
      // Only the Ctrl moves extend a selection; after scrolling it is gone.
      {"PgDn ends the selection", "abcdef", "<Ctrl-Right><PgDn><Del><Enter>", "acdef"},
      {"Ctrl-PgDn selects a whole row", hundred, "<Ctrl-PgDn><Del><Enter>", hundred.substr(76)},
      {"Ctrl-PgUp selects back a row", hundred, "<End><Ctrl-PgUp><Del><Enter>",
       hundred.substr(0, 24)},
      {"typing replaces nothing, it inserts", "abcdef", "<Ctrl-Right><Ctrl-Right>X<Del><Enter>",
       "abXdef"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EditValue(c.value, c.keys), c.result) << c.name;
  }

  EditValue("abcdef", "<Ctrl-Right><Ctrl-Right><Enter>");
  const testing::PresentedScreen& selected = Shown(2);
  EXPECT_EQ(selected.CellAt(CellOf(1).column, CellOf(1).row).attr, Edit(2));
  EXPECT_EQ(selected.CellAt(CellOf(2).column, CellOf(2).row).attr, Edit(2));
  EXPECT_EQ(selected.CellAt(CellOf(3).column, CellOf(3).row).attr, Edit(1));
}

TEST_F(FieldEditorTest, RegistersStoreTheSelectionOrTheValueAndRecallAtTheCursor) {
  EditValue("abcdef", "<Right><Ctrl-Right><Ctrl-Right><Alt-S>a<Enter>");
  EXPECT_EQ(registers.Get('A'), "bc");
  EditValue("whole value", "<End><Alt-S>7<Enter>");
  EXPECT_EQ(registers.Get('7'), "whole value");
  // A store through the button takes the value too; only its first 255 characters fit.
  EditValue(Digits(300), "<Click 5,24>B<Enter>");
  EXPECT_EQ(registers.Get('B'), Digits(255));

  registers.Set('C', "XYZ");
  EXPECT_EQ(EditValue("abc", "<Right><Alt-R>c!<Enter>"), "aXYZ!bc");
  EXPECT_EQ(EditValue("abc", "<End><Click 9,24>c<Enter>"), "abcXYZ");
  // Esc on the register screen leaves the value alone.
  EXPECT_EQ(EditValue("abc", "<Alt-R><Esc>X<Enter>"), "Xabc");
  EXPECT_TRUE(messages.errors.empty());

  // A long register scrolls the window until the cursor after it shows.
  registers.Set('D', Digits(255));
  EXPECT_EQ(EditValue(Digits(1500), "<End><Alt-R>dZ<Enter>"), Digits(1500) + Digits(255) + "Z");
  EXPECT_EQ(LastShown().cursor.row, kTextRow + kTextRows - 1);
}

TEST_F(FieldEditorTest, RecallWithAllRegistersEmpty) {
  EXPECT_EQ(EditValue("abc", "<Alt-R>X<Enter>"), "Xabc");
  EXPECT_EQ(messages.errors, std::vector<std::string>{" All memory registers are empty! "});
}

TEST_F(FieldEditorTest, LongValueIsEditedAtItsEndAndReturnedWhole) {
  const std::string value = Digits(10000);
  // After the 7-character title the 10 000 characters fill display rows 0-131; row 131 starts
  // with the character at index 131 * 76 - 7 = 9949 and holds the last 51.
  constexpr int kLastRow = 131;
  constexpr int kLastRowStart = kLastRow * kTextWidth - kTitleLength;
  constexpr int kLastRowLength = 10000 - kLastRowStart;
  EXPECT_EQ(EditValue(value, "<End>Z<Enter>"), value + "Z");
  const testing::PresentedScreen& atEnd = Shown(1);
  // End puts the last text row on the last but one window row.
  const int lastRowOnScreen = kTextRow + kTextRows - 2;
  EXPECT_EQ(TextRow(atEnd, lastRowOnScreen),
            value.substr(kLastRowStart) + std::string(kTextWidth - kLastRowLength, ' '));
  EXPECT_EQ(TextRow(atEnd, kTextRow), value.substr(kLastRowStart - 18 * kTextWidth, kTextWidth));
  EXPECT_EQ(TextRow(atEnd, kTextRow + kTextRows - 1), std::string(kTextWidth, ' '));
  EXPECT_EQ(atEnd.cursor, (screen::CursorPosition{lastRowOnScreen, kTextColumn + kLastRowLength}));
  const testing::PresentedScreen& typed = Shown(2);
  EXPECT_EQ(typed.CellAt(kTextColumn + kLastRowLength, lastRowOnScreen).character, 'Z');

  // Typing on through the window's last cell scrolls by one row.
  const std::string full = Digits(kTextWidth * kTextRows - kTitleLength - 1);
  EXPECT_EQ(EditValue(full, "<End>YZ<Enter>"), full + "YZ");
  const testing::PresentedScreen& scrolled = LastShown();
  EXPECT_EQ(scrolled.cursor, (screen::CursorPosition{kTextRow + kTextRows - 1, kTextColumn + 1}));
  EXPECT_EQ(scrolled.CellAt(kTextColumn, kTextRow + kTextRows - 1).character, 'Z');
  EXPECT_EQ(scrolled.CellAt(kTextColumn + kTextWidth - 1, kTextRow + kTextRows - 2).character, 'Y');
  EXPECT_EQ(TextRow(scrolled, kTextRow), full.substr(kTextWidth - kTitleLength, kTextWidth));
}

std::string Repeat(std::string_view key, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i)
    keys += key;
  return keys;
}

TEST_F(FieldEditorTest, ScrollingByRowsWithTheKeysAndTheArrows) {
  const std::string value = Digits(kTextWidth * 30);
  // The second display row starts with the character at index 69.
  constexpr int kSecondRow = kTextWidth - kTitleLength;
  // Scrolling takes the cursor along by whole rows: from position 1 to 77.
  const std::string typedAfterScroll = value.substr(0, 76) + "X" + value.substr(76);
  const struct {
    const char* name;
    std::string keys;
    std::string result;
    std::string firstRow;  // the first window row shown last
  } cases[] = {
      {"PgDn", "<PgDn>X<Enter>", typedAfterScroll, typedAfterScroll.substr(kSecondRow, 76)},
      {"PgDn twice, PgUp", "<PgDn><PgDn><PgUp><Enter>", value, value.substr(kSecondRow, 76)},
      {"Home after scrolling", "<PgDn><PgDn><Home>X<Enter>", "X" + value,
       kTitle + "X" + value.substr(0, kSecondRow - 1)},
      {"down arrow", "<Click 2,24>X<Enter>", typedAfterScroll,
       typedAfterScroll.substr(kSecondRow, 76)},
      {"down arrow beside the corner", "<Click 80,25><Enter>", value, value.substr(kSecondRow, 76)},
      {"up arrow", "<PgDn><PgDn><Click 79,3><Enter>", value, value.substr(kSecondRow, 76)},
      {"up arrow at the top", "<Click 1,2><Enter>", value, kTitle + value.substr(0, kSecondRow)},
      {"Down past the last window row", Repeat("<Down>", 20) + "<Enter>", value,
       value.substr(kSecondRow, 76)},
      {"Down and Up back into the first row", Repeat("<Down>", 20) + Repeat("<Up>", 20) + "<Enter>",
       value, kTitle + value.substr(0, kSecondRow)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EditValue(value, c.keys), c.result) << c.name;
    EXPECT_EQ(TextRow(LastShown(), kTextRow), c.firstRow) << c.name;
  }
}

// Every key moves over, deletes and overwrites whole characters: a letter with its combining
// marks, a wide character and a byte that is not UTF-8 are one position each.
TEST_F(FieldEditorTest, KeysTakeWholeCharacters) {
  const std::string zoe = "Zoe\u0308 A\u030Angstro\u0308m";  // decomposed: e + ¨, A + °
  const struct {
    const char* name;
    std::string value;
    std::string keys;
    std::string result;
  } cases[] = {
      {"Right over ö", "Gödel", "<Right><Right>X<Enter>", "GöXdel"},
      {"Backspace takes ö whole", "Gödel", "<Right><Right><Backspace><Enter>", "Gdel"},
      {"Del takes a letter with its mark", "e\u0301x", "<Del><Enter>", "x"},
      {"a letter with its mark is one step", "e\u0301x", "<Right>Y<Enter>", "e\u0301Yx"},
      {"a typed mark joins the letter before", "ex", "<Right>\u0301<Right>Y<Enter>", "e\u0301xY"},
      {"a stray byte is one character",
       "a\xFF"
       "b",
       "<Right><Del><Enter>", "ab"},
      {"Left over a wide character", "中文", "<End><Left>X<Enter>", "中X文"},
      {"overwrite replaces a whole character", "中文字", "<Ins>ab<Enter>", "ab字"},
      {"Ctrl-Home cuts at a character", "中文字", "<Right><Right><Ctrl-Home><Enter>", "字"},
      {"Ctrl-End cuts at a character", "中文字", "<Right><Ctrl-End><Enter>", "中"},
      {"Tab to the next word", zoe, "<Tab>X<Enter>", "Zoe\u0308 XA\u030Angstro\u0308m"},
      {"Shift-Tab to the word's start", zoe, "<End><Shift-Tab>X<Enter>",
       "Zoe\u0308 XA\u030Angstro\u0308m"},
      {"Ctrl-W deletes a word", zoe + " x", "<Tab><Ctrl-W><Enter>", "Zoe\u0308  x"},
      {"the ideographic space is a blank", "中文\u3000排版", "<Tab>X<Enter>", "中文\u3000X排版"},
      {"Ctrl-Right selects characters", zoe, "<Ctrl-Right><Ctrl-Right><Ctrl-Right><Del><Enter>",
       " A\u030Angstro\u0308m"},
      {"Ctrl-Left selects characters", zoe, "<End>" + Repeat("<Ctrl-Left>", 8) + "<Del><Enter>",
       "Zoe\u0308 "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EditValue(c.value, c.keys), c.result) << c.name;
  }

  // A selection stored in a register is whole characters too.
  EditValue(zoe, "<Tab><Ctrl-Right><Ctrl-Right><Alt-S>a<Enter>");
  EXPECT_EQ(registers.Get('A'), "A\u030An");
  registers.Set('B', "e\u0301中");
  EXPECT_EQ(EditValue("ab", "<Right><Alt-R>bX<Enter>"), "ae\u0301中Xb");
}

// A wide character takes two cells; one that does not fit in the last cell of a row starts the
// next row and leaves that cell blank.
TEST_F(FieldEditorTest, WideCharactersWrapWholeAndTakeTwoCells) {
  const std::string value = Digits(68);  // one cell of the first row is left
  EXPECT_EQ(EditValue(value, "<End>中x<Enter>"), value + "中x");
  const testing::PresentedScreen& typed = Shown(2);  // after <End> and 中
  EXPECT_EQ(typed.CellAt(kTextColumn + kTextWidth - 1, kTextRow).character, U' ');
  EXPECT_EQ(typed.CellAt(kTextColumn, kTextRow + 1).character, U'中');
  EXPECT_EQ(typed.CellAt(kTextColumn, kTextRow + 1).width, 2);
  EXPECT_EQ(typed.cursor, (screen::CursorPosition{kTextRow + 1, kTextColumn + 2}));
  EXPECT_EQ(LastShown().TextCells(kTextRow + 1, kTextColumn, 4), "中x ");

  // A narrow character still fills that cell.
  EXPECT_EQ(EditValue(value, "<End>ü<Enter>"), value + "ü");
  EXPECT_EQ(LastShown().CellAt(kTextColumn + kTextWidth - 1, kTextRow).character, U'ü');

  // 80 wide characters: 34 on the first row (after the title), 38 on the second, 8 on the third.
  std::string wide;
  for (int i = 0; i < 80; ++i)
    wide += i % 2 == 0 ? "中" : "文";
  const auto with = [&wide](int before, std::string_view inserted) {
    return wide.substr(0, static_cast<std::size_t>(before) * 3) + std::string(inserted) +
           wide.substr(static_cast<std::size_t>(before) * 3);
  };
  const struct {
    const char* name;
    std::string keys;
    std::string result;
  } cases[] = {
      // Position 1 stands in cells 8-9 of the first row; Down lands on the character that covers
      // cell 8 of the second row, the fourth there.
      {"Down keeps the cell column", "<Down>X<Enter>", with(37, "X")},
      {"Up keeps the cell column", "<End><Up>X<Enter>", with(42, "X")},
      {"a click on a wide character's right half", "<Click 12,4>X<Enter>", with(1, "X")},
      {"a click on the blank last cell of a row", "<Click 78,4>X<Enter>", with(34, "X")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EditValue(wide, c.keys), c.result) << c.name;
  }
  EXPECT_EQ(Shown(0).TextCells(kTextRow, kTextColumn, kTextWidth),
            kTitle + wide.substr(0, 34 * 3) + " ");
}

// A cluster of several characters that take cells (a Thai or Devanagari spacing vowel, the two
// letters of a flag, emoji joined by zero-width joiners) is one position of all their cells, and
// starts the next row whole when it does not fit at the end of one.
TEST_F(FieldEditorTest, ClustersOfSeveralCharactersAreOnePositionOfAllTheirCells) {
  const std::string thai = "\u0E01\u0E33";
  const std::string devanagari = "\u0915\u093E";
  const std::string flag = "\U0001F1E9\U0001F1EA";
  const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
  const int first = kTextColumn + kTitleLength;
  const struct {
    const char* name;
    std::string value;
    std::string keys;
    std::string result;
    int cursorCell;  // after the first key, from the first cell of the value
  } cases[] = {
      {"Right over Thai", thai + "x", "<Right>X<Enter>", thai + "Xx", 2},
      {"Right over Devanagari", devanagari + "x", "<Right>X<Enter>", devanagari + "Xx", 2},
      {"Right over a flag", flag + "x", "<Right>X<Enter>", flag + "Xx", 2},
      {"Right over a family", family + "x", "<Right>X<Enter>", family + "Xx", 6},
      {"Left back over a family", "a" + family, "<End><Left>X<Enter>", "aX" + family, 7},
      {"Backspace takes the family whole", family + "x", "<Right><Backspace><Enter>", "x", 6},
      {"Del takes Thai whole", thai + "x", "<Del><Enter>", "x", 0},
      {"Ctrl-Right selects the flag whole", flag + "x", "<Ctrl-Right><Del><Enter>", "x", 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EditValue(c.value, c.keys), c.result) << c.name;
    EXPECT_EQ(Shown(1).cursor, (screen::CursorPosition{kTextRow, first + c.cursorCell})) << c.name;
  }

  // Three cells left on the first row: the family starts the second.
  const std::string value = Digits(66) + family + "x";
  EXPECT_EQ(EditValue(value, "<End><Left><Left><Del><Enter>"), Digits(66) + "x");
  const testing::PresentedScreen& shown = Shown(0);
  EXPECT_EQ(shown.TextCells(kTextRow, first + 66, 3), "   ");
  EXPECT_EQ(shown.TextCells(kTextRow + 1, kTextColumn, 8), family + "x ");
  EXPECT_EQ(Shown(1).cursor, (screen::CursorPosition{kTextRow + 1, kTextColumn + 7}));
  EXPECT_EQ(Shown(2).cursor, (screen::CursorPosition{kTextRow + 1, kTextColumn + 6}));
  EXPECT_EQ(Shown(3).cursor, (screen::CursorPosition{kTextRow + 1, kTextColumn}));
  EXPECT_EQ(Shown(4).cursor, (screen::CursorPosition{kTextRow, first + 66}));
}

// What the window shows of a value that is not ASCII: each character in its cells, a stray byte
// as a placeholder, the highlight on whole characters.
TEST_F(FieldEditorTest, DrawsCharactersInTheirCells) {
  EditValue(
      "Zoë 中\xFF"
      "b",
      "<Ctrl-Right><Ctrl-Right><Ctrl-Right><Ctrl-Right><Ctrl-Right><Enter>");
  const testing::PresentedScreen& selected = LastShown();
  const int first = kTextColumn + kTitleLength;
  EXPECT_EQ(selected.TextCells(kTextRow, first, 8),
            "Zoë 中\xFF"
            "b");
  EXPECT_EQ(selected.CellAt(first + 4, kTextRow).attr, Edit(2));         // 中
  EXPECT_EQ(selected.CellAt(first + 6, kTextRow).character, U'\uFFFD');  // the stray byte
  EXPECT_EQ(selected.CellAt(first + 6, kTextRow).attr, screen::PlaceholderAttr(Edit(1)));
  EXPECT_EQ(selected.cursor, (screen::CursorPosition{kTextRow, first + 6}));
}

// A value the user changed is checked on the way out; one left as it came in (however the file
// held it) goes back untouched and unreported.
TEST_F(FieldEditorTest, UnbalancedValuesAreReportedAndRepairedOnTheWayOut) {
  const struct {
    std::string value;
    std::string keys;
    std::string result;
    std::string error;
  } cases[] = {
      {"a{b", "<End>c<Enter>", "a{bc}", " Braces in text not balanced! "},
      {"", "}{<Enter>", "{}", " Braces in text not balanced! "},
      // Escaped braces count for BibTeX: "\}" before "\{" would close too early there.
      {"\\}\\{", "<End> <Enter>", "\\{ \\}", " Braces in text not balanced! "},
      {"\\{x\\}", "<End>y<Enter>", "\\{x\\}y", ""},
      {"@misc\"a}b", "<End>c<Enter>", "@misc\"a\"bc",
       " Braces/double quotes in text not balanced! "},
      {"ok {x}", "<Click 75,24>", "ok {x}", ""},
      {"a{b", "<Enter>", "a{b", ""},
      {"a \\{ b", "<Enter>", "a \\{ b", ""},
      {"a{b", "<End>c<Backspace><Enter>", "a{b", ""},
  };
  for (const auto& c : cases) {
    messages.errors.clear();
    EXPECT_EQ(EditValue(c.value, c.keys), c.result) << c.value;
    EXPECT_EQ(messages.errors,
              c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error})
        << c.value;
  }
}

// Saving writes what the editor confirmed: the writer tests braces by the editor's rule, so no
// second box comes up, and the value in the file is the confirmed one for this program's reader
// and for BibTeX, which counts escaped braces too. "\\" is a backslash pair: the brace after it
// counts.
TEST_F(FieldEditorTest, TheConfirmedValueIsWrittenWithoutASecondBox) {
  const struct {
    std::string typed;
    std::string confirmed;
    bool reported;  // on leaving the editor
  } cases[] = {
      {"{a\\\\}b}", "{a\\\\}b", true}, {"{\\\\}", "{\\\\}", false},
      {"x\\\\}", "x\\\\", true},       {"\\{", "\\{\\}", true},
      {"a{b", "a{b}", true},           {"\\{a\\} {b}", "\\{a\\} {b}", false},
  };
  store::FieldTable fields;
  fields.Append(store::FieldDefinition{.name = "note"});
  fields.MarkAllDeclared();
  store::WriteContext context{fields};
  std::vector<std::string> boxes;
  context.askButtons = [&boxes](std::string_view text, std::string_view, std::string_view,
                                std::string_view) {
    boxes.emplace_back(text);
    return true;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    messages.errors.clear();
    boxes.clear();
    std::string keys;
    for (const char ch : c.typed)
      keys += ch == '<' ? std::string("<lt>") : std::string(1, ch);
    const std::string confirmed = EditValue("", keys + "<Enter>");
    EXPECT_EQ(confirmed, c.confirmed);
    EXPECT_EQ(messages.errors.size(), c.reported ? 1u : 0u);

    store::Entry entry;
    entry.entryType = "misc";
    entry.key = "k";
    entry.slots.push_back(store::EntrySlot{.name = "note", .value = confirmed});
    entry.slotOf[1] = 1;
    store::StringSink sink;
    std::int64_t bytes = 0;
    ASSERT_TRUE(store::WriteEntry(sink, entry, store::FieldSelection::All(),
                                  store::EntryForm::kBibTeX, context, bytes));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(sink.Text(), "@MISC{k,\n  note = {" + confirmed + "}\n}\n");
    EXPECT_EQ(testing::BibTeXBracedValue(sink.Text(), "note"), confirmed);
  }
}

TEST_F(FieldEditorTest, MarksTheCursorCellWhenThePointerIsTheTextCursor) {
  FieldEditorContext context = editor.Context();
  context.line.markCursorCell = true;
  FieldEditor marking(context);
  terminal.Append("<Right><Right><Enter>");
  mark = terminal.Presented().size();
  screen.OpenWindow(screen::OneColourBox(kFrameRow, kFrameColumn, kFrameHeight, kFrameWidth,
                                         Edit(1), screen::FrameStyle::kDouble));
  std::string value = "abc";
  marking.EditField(kTitle, value, kFrameRow, kFrameColumn, kFrameHeight, kFrameWidth,
                    EntryEditorExclusions());
  screen.CloseWindow();

  const screen::Attr marked = colours.Get(ColourRole::kDialog, 2);
  ASSERT_NE(marked, Edit(1));
  const auto attrOf = [&](std::size_t n, int p) {
    return Shown(n).CellAt(CellOf(p).column, CellOf(p).row).attr;
  };
  EXPECT_EQ(attrOf(0, 1), marked);
  EXPECT_EQ(attrOf(1, 1), Edit(1));  // given back when the cursor moves on
  EXPECT_EQ(attrOf(1, 2), marked);
  EXPECT_EQ(attrOf(2, 2), Edit(1));
  EXPECT_EQ(attrOf(2, 3), marked);
}

// A resize while a value is edited loses nothing typed. Without an owner to move the window it
// stays where it was; with one the value is wrapped again for the new window and the cursor keeps
// its character in view, also at the end of a value longer than the window.
TEST_F(FieldEditorTest, ResizesKeepTheValueAndTheCursorsCharacter) {
  const auto windowFor = [](screen::ScreenSize size) {
    return FieldWindow{.row = kFrameRow,
                       .column = kFrameColumn,
                       .height = size.rows - 3,
                       .width = size.columns - 2};
  };
  const auto open = [&](const FieldWindow& window) {
    screen.OpenWindow(screen::OneColourBox(window.row, window.column, window.height, window.width,
                                           Edit(1), screen::FrameStyle::kDouble));
  };
  const FieldWindowAfterResize follow = [&] {
    screen.CloseWindow();
    open(windowFor(screen.Size()));
    return windowFor(screen.Size());
  };
  struct Case {
    std::string name;
    bool owned;
    std::string value;
    std::string keys;
    std::string expected;
  };
  const std::string thousand = Digits(1000);
  const Case cases[] = {
      {"fixed window", false, "xy", "ab<Resize 120,40>cd<Resize 80,25>e<Enter>", "abcdexy"},
      {"window follows", true, "xy", "ab<Resize 120,40>cd<Resize 200,60>e<Enter>", "abcdexy"},
      {"at the end of a long value", true, thousand, "<End><Resize 200,60>z<Resize 80,25>y<Enter>",
       thousand + "zy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen.Resize({.rows = 25, .columns = 80});
    terminal.SetSize({.rows = 25, .columns = 80});
    terminal.Append(c.keys);
    mark = terminal.Presented().size();
    open(windowFor(screen.Size()));
    std::string value = c.value;
    editor.EditField(kTitle, value, windowFor(screen.Size()), EntryEditorExclusions(),
                     c.owned ? follow : FieldWindowAfterResize{});
    screen.CloseWindow();
    EXPECT_EQ(terminal.Remaining(), 0u);
    EXPECT_EQ(value, c.expected);

    // The screen Enter was typed on: the cursor stands after the last character typed, inside
    // the window's text rows.
    const testing::PresentedScreen& shown = terminal.Presented().at(terminal.EventScreens().back());
    const FieldWindow window = c.owned ? windowFor(shown.size) : windowFor({});
    const char32_t typed =
        static_cast<char32_t>(c.keys[c.keys.size() - std::string("y<Enter>").size()]);
    EXPECT_EQ(shown.CellAt(shown.cursor.column - 1, shown.cursor.row).character, typed)
        << shown.Text();
    EXPECT_GE(shown.cursor.row, window.row + 1);
    EXPECT_LE(shown.cursor.row, window.row + window.height - 2);
    // The frame's right edge where the window is.
    EXPECT_EQ(shown.CellAt(window.column + window.width - 1, window.row + 1).character, U'║')
        << shown.Text();
  }
}

TEST_F(FieldEditorTest, CtrlQTypesACharacterByItsCode) {
  // The box's own keys come from the same script: "130" then Enter. The code is a Unicode code
  // point and goes into the value as UTF-8, as a typed character does.
  EXPECT_EQ(EditValue("ab", "<End><Ctrl-Q>130<Enter>c<Enter>"),
            "ab\u0082"
            "c");
  EXPECT_EQ(EditValue("ab", "<End><Ctrl-Q>252<Enter>c<Enter>"), "abüc");
}

TEST_F(FieldEditorTest, TypedCharactersGoIntoTheValueAsUtf8) {
  EXPECT_EQ(EditValue("ab", "<End>ü中c<Enter>"), "abü中c");
}

// A typed character reaches the file in the file's encoding: as itself where the encoding holds
// it, as its TeX accent command where it does not, and otherwise not at all, with a message that
// names it. The writer here has no fallback of its own: what it writes is what the editor took.
TEST_F(FieldEditorTest, TypedCharactersAreWrittenInTheFilesEncoding) {
  using text::Encoding;
  const struct {
    std::string typed;
    Encoding encoding;
    std::string written;  // the field's bytes in the file; empty when the key is refused
    std::string error;
  } cases[] = {
      {"ü", Encoding::kUtf8, "ab\xC3\xBC", ""},
      {"ü", Encoding::kCp1252, "ab\xFC", ""},
      {"ü", Encoding::kCp850, "ab\x81", ""},
      {"ő", Encoding::kUtf8, "ab\xC5\x91", ""},
      {"ő", Encoding::kCp1252, "ab{\\H{o}}", ""},
      {"ő", Encoding::kCp852, "ab\x8B", ""},
      {"ß", Encoding::kCp437, "ab\xE1", ""},
      {"中", Encoding::kUtf8, "ab\xE4\xB8\xAD", ""},
      {"中", Encoding::kCp1252, "ab", " A CP1252 file cannot hold U+4E2D 中! "},
      {"中", Encoding::kCp850, "ab", " A CP850 file cannot hold U+4E2D 中! "},
  };
  store::FieldTable fields;
  fields.Append(store::FieldDefinition{.name = "note"});
  fields.MarkAllDeclared();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed + " into " + std::string(text::EncodingLabel(c.encoding)));
    messages.errors.clear();
    FieldEditorContext context = editor.Context();
    context.encoding = c.encoding;
    FieldEditor typing(context);
    const std::string value = EditWith(typing, "ab", "<End>" + c.typed + "<Enter>");
    EXPECT_EQ(messages.errors,
              c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});

    store::Entry entry;
    entry.entryType = "misc";
    entry.key = "k";
    entry.slots.push_back(store::EntrySlot{.name = "note", .value = value});
    entry.slotOf[1] = 1;
    store::WriteContext write{fields};
    write.encoding = c.encoding;
    store::StringSink sink;
    std::int64_t bytes = 0;
    ASSERT_TRUE(store::WriteEntry(sink, entry, store::FieldSelection::All(),
                                  store::EntryForm::kBibTeX, write, bytes));
    EXPECT_EQ(sink.Text(), "@MISC{k,\n  note = {" + c.written + "}\n}\n");
  }

  // Overwriting puts the command in place of one character; the cursor goes after it.
  FieldEditorContext context = editor.Context();
  context.encoding = Encoding::kCp1252;
  FieldEditor latin1(context);
  EXPECT_EQ(EditWith(latin1, "xyz", "<Ins><Right>őA<Enter>"), "x{\\H{o}}A");
}

// A combining mark typed into a field of an 8-bit file joins the letter before the cursor into
// the letter the file holds (or its TeX command); a UTF-8 file takes the mark as it is typed.
// The "X" typed after shows where the cursor went.
TEST_F(FieldEditorTest, ATypedMarkComposesWithTheLetterBeforeItInAnEightBitFile) {
  using text::Encoding;
  const struct {
    const char* name;
    std::string value;
    std::string keys;
    Encoding encoding;
    std::string edited;
    std::string error;
  } cases[] = {
      {"acute after e, latin-1", "ab", "<End>e\u0301X", Encoding::kCp1252, "abéX", ""},
      {"diaeresis after o, code page 850", "G", "<End>o\u0308del", Encoding::kCp850, "Gödel", ""},
      {"acute after e, utf-8: the mark stays", "ab", "<End>e\u0301X", Encoding::kUtf8, "abe\u0301X",
       ""},
      {"z with acute is not latin-1: its command", "ab", "<End>z\u0301X", Encoding::kCp1252,
       "ab{\\'z}X", ""},
      {"overwriting: the mark takes no place", "yab", "<Ins><Right>\u0301X", Encoding::kCp1252,
       "ýXb", ""},
      {"no letter with it", "ab", "<End>q\u0301X", Encoding::kCp1252, "abqX",
       " A CP1252 file cannot hold U+0301 \u0301! "},
      {"nothing before the cursor", "ab", "\u0301X", Encoding::kCp1252, "Xab",
       " A CP1252 file cannot hold U+0301 \u0301! "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages.errors.clear();
    FieldEditorContext context = editor.Context();
    context.encoding = c.encoding;
    FieldEditor typing(context);
    EXPECT_EQ(EditWith(typing, c.value, c.keys + "<Enter>"), c.edited);
    EXPECT_EQ(messages.errors,
              c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
  }
}

}  // namespace
}  // namespace quarto::edit

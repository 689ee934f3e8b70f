/*
 * Tests ChooseRegister by feeding it scripted keys, clicks and resizes, then checking the register
 * it returns and the screens it presents. The fixture wires a screen, keyboard, fake clock,
 * colours, in-memory registers and a help callback into one context. Choose queues the keys, marks
 * where this call's presented screens begin, and checks that every key was read. Shown and
 * ShownText then read the first screen presented after that mark.
 */
#include "edit/register_chooser.h"

#include <gtest/gtest.h>

#include <optional>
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

class ChooseRegisterTest : public ::testing::Test {
 protected:
  ChooseRegisterTest() {
    config::InstallColourScheme(colours, true);
    // Dots fill the 25 by 80 screen so cells outside the window can be recognised, as the check at
    // column 79, row 5 relies on.
    screen.FillArea(1, 1, 25, 80, '.', screen::kNormalAttr);
  }

  std::optional<char> Choose(RegisterMode mode, std::string_view keys) {
    terminal.Append(keys);
    // The count of screens presented so far, so Shown reads this call's first screen and not one
    // left over from an earlier Choose.
    mark = terminal.Presented().size();
    const std::optional<char> chosen = ChooseRegister(mode, registers, context);
    // A key left unread means the chooser returned before the script expected it to.
    EXPECT_EQ(terminal.Remaining(), 0u) << keys;
    return chosen;
  }
  const testing::PresentedScreen& Shown() const { return terminal.Presented().at(mark); }
  std::string ShownText(int row, int column, int length) const {
    // Rows and columns count from 1, hence column - 1: ShownText(5, 4, 37) takes characters 3 to
    // 39 of row 5's text.
    return Shown().RowText(row).substr(column - 1, length);
  }
  screen::Attr List(int n) const { return colours.Get(ColourRole::kList, n); }

  testing::ScriptedTerminal terminal;
  testing::FakeClock clock;
  screen::Screen screen;
  screen::Keyboard keyboard{terminal, screen, clock};
  testing::RecordingMessages messages;
  config::Colours colours;
  config::MemoryRegisters registers;
  std::vector<std::string> helpTopics;
  // Records each requested topic instead of showing help, so a test can check what F1 asked for.
  ShowHelpFunction showHelp = [this](std::string_view topic) { helpTopics.emplace_back(topic); };
  // The context holds references to the members declared above it, so they must stay declared
  // first.
  RegisterScreenContext context{screen, keyboard, messages, colours, showHelp};
  std::size_t mark = 0;
};

TEST_F(ChooseRegisterTest, ShowsAllRegistersInTwoHalves) {
  const std::string longText = "0123456789abcdefghijklmnopqrstuvwxyzABCDEF";
  registers.Set('A', longText);
  registers.Set('R', "last left");
  registers.Set('S', longText);
  registers.Set('Z', "zed");
  registers.Set('0', "zero");
  registers.Set('9', "nine");
  const auto before = screen.Cells();

  EXPECT_EQ(Choose(RegisterMode::kStore, "<Esc>"), std::nullopt);

  // A framed window of 20 rows by 76 columns from row 4, column 3.
  EXPECT_EQ(Shown().CellAt(3, 4).character, U'╔');
  // CellAt takes column then row: 20 rows by 76 columns from column 3, row 4 ends at column 3+76-1
  // = 78 and row 4+20-1 = 23.
  EXPECT_EQ(Shown().CellAt(78, 23).character, U'╝');
  EXPECT_EQ(Shown().CellAt(79, 5).character, '.');
  // The dividing line on rows 5 to 22.
  EXPECT_EQ(Shown().CellAt(41, 5).character, U'│');
  EXPECT_EQ(Shown().CellAt(41, 22).character, U'│');
  // On the bottom border the frame is drawn over the divider's column.
  EXPECT_EQ(Shown().CellAt(41, 23).character, U'═');
  // Left half: A-R, the contents cut to 34 characters.
  EXPECT_EQ(ShownText(5, 4, 37),
            "A:"
            " " +
                longText.substr(0, 34));
  // "R: last left" is 12 characters, so 25 spaces pad it to 37.
  EXPECT_EQ(ShownText(22, 4, 37), "R: last left" + std::string(25, ' '));
  EXPECT_EQ(ShownText(6, 4, 3), "B: ");
  // Right half: S-Z above 0-9, the contents cut to 33 characters.
  EXPECT_EQ(ShownText(5, 42, 37), "S: " + longText.substr(0, 33) + "\xBA");
  EXPECT_EQ(ShownText(12, 42, 7), "Z: zed ");
  // S to Z fill rows 5 to 12, so the digits take rows 13 to 22.
  EXPECT_EQ(ShownText(13, 42, 8), "0: zero ");
  EXPECT_EQ(ShownText(22, 42, 8), "9: nine ");
  // Labels in the third list colour, contents in the first.
  EXPECT_EQ(Shown().CellAt(4, 5).attr, List(3));
  EXPECT_EQ(Shown().CellAt(5, 5).attr, List(3));
  EXPECT_EQ(Shown().CellAt(7, 5).attr, List(1));
  EXPECT_EQ(Shown().CellAt(43, 13).attr, List(3));
  EXPECT_EQ(Shown().CellAt(45, 13).attr, List(1));
  // With the mouse, a close button at the left of the top border.
  EXPECT_EQ(ShownText(4, 5, 3), "[\xFE]");
  // Closing gives the screen back.
  EXPECT_EQ(screen.Cells(), before);

  keyboard.SetMouseEnabled(false);
  EXPECT_EQ(Choose(RegisterMode::kStore, "<Esc>"), std::nullopt);
  // With the mouse off, no close button interrupts the top border from column 3.
  EXPECT_EQ(ShownText(4, 3, 5), "\xC9\xCD\xCD\xCD\xCD");
}

TEST_F(ChooseRegisterTest, KeysChooseARegister) {
  registers.Set('7', "seven");
  const struct {
    RegisterMode mode;
    const char* keys;
    std::optional<char> chosen;
  } cases[] = {
      {RegisterMode::kStore, "b", 'B'},
      {RegisterMode::kStore, "B", 'B'},
      {RegisterMode::kStore, "0", '0'},
      {RegisterMode::kStore, "z", 'Z'},
      {RegisterMode::kStore, "<Esc>", std::nullopt},
      {RegisterMode::kStore, "-<Down><Enter><Alt-A>q", 'Q'},
      {RegisterMode::kRecall, "7", '7'},
      // Recall refuses empty registers and keeps waiting.
      {RegisterMode::kRecall, "a8<Enter>7", '7'},
      {RegisterMode::kRecall, "<Esc>", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Choose(c.mode, c.keys), c.chosen) << c.keys;
  }
  // Refused recall keys neither ask for help nor report an error.
  EXPECT_TRUE(helpTopics.empty());
  EXPECT_TRUE(messages.errors.empty());
}

TEST_F(ChooseRegisterTest, F1ShowsHelpAndKeepsWaiting) {
  // After help the chooser keeps reading keys, so k still chooses K.
  EXPECT_EQ(Choose(RegisterMode::kStore, "<F1>k"), 'K');
  EXPECT_EQ(helpTopics, std::vector<std::string>{"Memory Registers"});
}

TEST_F(ChooseRegisterTest, ClicksChooseTheRegisterOnThatRowAndHalf) {
  const struct {
    const char* keys;
    std::optional<char> chosen;
  } cases[] = {
      {"<Click 4,5>", 'A'},
      {"<Click 40,22>", 'R'},
      {"<Click 42,5>", 'S'},
      {"<Click 77,12>", 'Z'},
      {"<Click 50,13>", '0'},
      {"<Click 45,22>", '9'},
      // The dividing line, the borders and the rows outside do nothing.
      {"<Click 41,10>x", 'X'},
      {"<Click 3,5>x", 'X'},
      {"<Click 78,5>x", 'X'},
      {"<Click 10,23>x", 'X'},
      // The close button acts as Esc; the border next to it does nothing.
      {"<Click 5,4>", std::nullopt},
      {"<Click 7,4>", std::nullopt},
      {"<Click 8,4>x", 'X'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Choose(RegisterMode::kStore, c.keys), c.chosen) << c.keys;
  }
}

// On a wider screen the window stands centred, and a resize while it waits centres it again:
// clicks count where it stands now.
TEST_F(ChooseRegisterTest, TheWindowIsCentredOnTheScreenAndFollowsResizes) {
  const struct {
    const char* keys;
    std::optional<char> chosen;
    int left;  // the window's left edge when the last key came
  } cases[] = {
      {"<Resize 120,40><Click 24,5>", 'A', 23},
      {"<Resize 120,40><Click 96,13>", '0', 23},
      {"<Resize 120,40><Click 4,5>x", 'X', 23},
      {"<Resize 200,60><Resize 120,40><Click 25,4>", std::nullopt, 23},
      {"<Resize 120,40><Resize 80,25><Click 4,5>", 'A', 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    // Earlier cases leave the screen resized, so each one starts again from 80 by 25.
    screen.Resize({.rows = 25, .columns = 80});
    terminal.SetSize({.rows = 25, .columns = 80});
    EXPECT_EQ(Choose(RegisterMode::kStore, c.keys), c.chosen);
    // The screen presented for the last event shows where the window stood when the last key came.
    const testing::PresentedScreen& last = terminal.Presented().at(terminal.EventScreens().back());
    // Centred, the left edge is (120-76)/2+1 = 23 on a 120-column screen and (80-76)/2+1 = 3 on
    // 80.
    EXPECT_EQ(last.CellAt(c.left, 4).character, U'╔') << last.Text();
    EXPECT_EQ(last.CellAt(c.left + 75, 23).character, U'╝') << last.Text();
    EXPECT_EQ(last.CellAt(c.left + 38, 10).character, U'│') << last.Text();
  }
}

TEST_F(ChooseRegisterTest, RecallRefusesClicksOnEmptyRegisters) {
  registers.Set('0', "zero");
  // Column 4, row 6 hits the empty register B and is refused; column 50, row 13 hits 0.
  EXPECT_EQ(Choose(RegisterMode::kRecall, "<Click 4,6><Click 50,13>"), '0');
}

TEST_F(ChooseRegisterTest, RecallWithEveryRegisterEmptyReportsWithoutTheScreen) {
  EXPECT_EQ(ChooseRegister(RegisterMode::kRecall, registers, context), std::nullopt);
  EXPECT_EQ(messages.errors, std::vector<std::string>{" All memory registers are empty! "});
  EXPECT_TRUE(terminal.Presented().empty());
  // The screen level stays at 1, so no window was opened.
  EXPECT_EQ(screen.Level(), 1);
}

}  // namespace
}  // namespace quarto::edit

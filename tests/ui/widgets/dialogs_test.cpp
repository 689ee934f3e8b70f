#include "ui/widgets/dialogs.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/keyboard.h"
#include "screen/screen.h"
#include "support/fake_clock.h"
#include "support/scripted_terminal.h"

namespace quarto::ui {
namespace {

using config::ColourRole;
using screen::Attr;

class DialogsTest : public ::testing::Test {
 protected:
  DialogsTest() {
    config::InstallColourScheme(colours, true);
    screen.FillArea(1, 1, 25, 80, '.', screen::kNormalAttr);
  }

  Attr Colour(ColourRole role, int n) const { return colours.Get(role, n); }
  // The screen the user saw while the box waited for its first answer: the first one presented
  // since the test's mark.
  const testing::PresentedScreen& Shown() const { return terminal.Presented().at(mark); }
  std::string ShownText(int row, int column, int length) const {
    return Shown().RowText(row).substr(column - 1, length);
  }
  void Mark() { mark = terminal.Presented().size(); }

  std::size_t mark = 0;

  testing::ScriptedTerminal terminal;
  testing::FakeClock clock;
  screen::Screen screen;
  screen::Keyboard keyboard{terminal, screen, clock};
  config::Colours colours;
  int shadowKind = 2;
  Dialogs dialogs{screen, keyboard, terminal, colours, shadowKind};
};

TEST_F(DialogsTest, MessageBoxGeometryTextAndOkButton) {
  const auto before = screen.Cells();
  terminal.Append("x");
  dialogs.ShowMessage(" No entry found. ");

  // W = 17: a box 19 wide at row 8, column 31, 6 high, with a double frame.
  EXPECT_EQ(Shown().CellAt(31, 8).character, U'╔');
  EXPECT_EQ(Shown().CellAt(49, 8).character, U'╗');
  EXPECT_EQ(Shown().CellAt(31, 13).character, U'╚');
  EXPECT_EQ(Shown().CellAt(30, 8).character, '.');
  EXPECT_EQ(ShownText(9, 32, 17), " No entry found. ");
  EXPECT_EQ(Shown().CellAt(32, 9).attr, Colour(ColourRole::kMessage, 1));
  // The "Ok" button centred on interior rows 2-4, its inner cells highlighted.
  EXPECT_EQ(ShownText(11, 37, 6), "\xB3 Ok \xB3");
  EXPECT_EQ(Shown().CellAt(39, 11).attr, Colour(ColourRole::kMessage, 2));
  EXPECT_EQ(Shown().CellAt(37, 11).attr, Colour(ColourRole::kMessage, 1));
  // Any key closed it and the screen is as it was.
  EXPECT_EQ(screen.Cells(), before);
  EXPECT_EQ(terminal.Remaining(), 0u);
}

TEST_F(DialogsTest, ErrorBoxUsesErrorColoursAndClosesOnAClickOrExtendedKey) {
  terminal.Append("<Click 1,1>");
  dialogs.ShowError(" Nothing to edit! ");
  EXPECT_EQ(Shown().CellAt(33, 9).attr, Colour(ColourRole::kError, 1));
  EXPECT_EQ(ShownText(9, 32, 18), " Nothing to edit! ");

  terminal.Append("<F1>");
  Mark();
  dialogs.ShowError(" Nothing to edit! ");
  EXPECT_EQ(terminal.Remaining(), 0u);
}

TEST_F(DialogsTest, LongMessageWrapsAtTheWidthWithoutRegardToWords) {
  const std::string text(100, 'a');
  terminal.Append("<Enter>");
  dialogs.ShowMessage(text + "bc");
  // W = 74: two text lines, box from column 3, 7 rows high.
  EXPECT_EQ(Shown().CellAt(3, 8).character, U'╔');
  EXPECT_EQ(Shown().CellAt(3, 14).character, U'╚');
  EXPECT_EQ(ShownText(9, 4, 74), std::string(74, 'a'));
  EXPECT_EQ(ShownText(10, 4, 29), std::string(26, 'a') + "bc ");
}

// Box widths and lines count cells: 37 "ü" and 2 wide characters (41 cells, 82 bytes) make a
// box 43 wide, and the wide character that would cross the edge of the first line of a longer
// text starts the next one.
TEST_F(DialogsTest, MessageBoxesCountCells) {
  const std::string wide = "\u4E2D";
  std::string text;
  for (int i = 0; i < 37; ++i)
    text += "\u00FC";
  terminal.Append("<Enter>");
  dialogs.ShowMessage(text + wide + wide);
  EXPECT_EQ(Shown().CellAt(19, 8).character, U'╔');
  EXPECT_EQ(Shown().CellAt(61, 8).character, U'╗');
  EXPECT_EQ(Shown().CellAt(19, 12).character, U'║');  // one line of text, the buttons below
  EXPECT_EQ(Shown().TextCells(9, 20, 41), text + wide + wide);

  terminal.Append("<Enter>");
  Mark();
  std::string longer;
  for (int i = 0; i < 73; ++i)
    longer += "\u00FC";
  dialogs.ShowMessage(longer + wide + "x");
  // W = 74, from column 3: 73 cells on the first line, 中 would cross its end.
  EXPECT_EQ(Shown().TextCells(9, 4, 74), longer + " ");
  EXPECT_EQ(Shown().TextCells(10, 4, 4), wide + "x ");
}

TEST_F(DialogsTest, YesNoAnswers) {
  const struct {
    const char* keys;
    bool answer;
  } cases[] = {
      {"y", true},
      {"Y", true},
      {"<Enter>", true},
      {"n", false},
      {"N", false},
      {"<Right><Enter>", false},
      {"<Right><Left><Enter>", true},
      {"<Esc>q<Down>y", true},
  };
  for (const auto& c : cases) {
    terminal.Append(c.keys);
    Mark();
    EXPECT_EQ(dialogs.AskYesNo(" Really leave? "), c.answer) << c.keys;
    EXPECT_EQ(terminal.Remaining(), 0u) << c.keys;
  }
}

TEST_F(DialogsTest, QuestionBoxGeometryButtonsAndMouse) {
  // W = 18 (the buttons need 16 + 2): box at row 6, column 31, 6 high; buttons at rows 8-10.
  terminal.Append("<Click 45,9>");
  EXPECT_FALSE(dialogs.AskYesNo(" Replace? "));
  const testing::PresentedScreen& shown = Shown();
  EXPECT_EQ(shown.CellAt(31, 6).character, U'╔');
  EXPECT_EQ(shown.CellAt(50, 11).character, U'╝');
  EXPECT_EQ(ShownText(7, 32, 18), "     Replace?     ");
  EXPECT_EQ(ShownText(9, 33, 16), "\xB3 Yes \xB3   \xB3 No \xB3");
  EXPECT_EQ(shown.CellAt(35, 9).attr, Colour(ColourRole::kMessage, 2));
  EXPECT_EQ(shown.CellAt(45, 9).attr, Colour(ColourRole::kMessage, 1));

  // A press on the frame of button 1 chooses it; one beside the buttons does nothing.
  terminal.Append("<Click 32,9><Click 33,8>");
  Mark();
  EXPECT_TRUE(dialogs.AskYesNo(" Replace? "));
  EXPECT_EQ(terminal.Remaining(), 0u);
}

TEST_F(DialogsTest, LongQuestionAndTitle) {
  terminal.Append("<Enter>");
  EXPECT_TRUE(dialogs.AskButtons(std::string(150, 'q'), " The title ", "OK", ""));
  // W = 64, H = 8: three text lines; the title centred on the top edge.
  EXPECT_EQ(Shown().CellAt(8, 6).character, U'╔');
  EXPECT_EQ(Shown().CellAt(8, 13).character, U'╚');
  EXPECT_EQ(ShownText(6, 35, 11), " The title ");
  EXPECT_EQ(ShownText(9, 9, 23), std::string(22, 'q') + " ");
}

TEST_F(DialogsTest, OneButtonBoxClosesOnlyOnItsLetterEnterOrClick) {
  for (const char* keys : {"<Right><Left><Down>r", "R", "<Enter>", "<Click 40,9>"}) {
    terminal.Append(keys);
    EXPECT_TRUE(dialogs.AskButtons(" Suspended ", "", "Resume", "")) << keys;
    EXPECT_EQ(terminal.Remaining(), 0u) << keys;
  }
}

TEST_F(DialogsTest, FourButtonsMoveWithoutWrappingAndHaveNoLetters) {
  terminal.Append("<Left><Right><Right><Right><Right>R<Enter>");
  EXPECT_EQ(
      dialogs.AskFour(" Entry \"x\" is duplicated! ", "Rename", "Skip dup.", "Ignore", "Abort"), 4);
  // The buttons need 51 columns, so W = 53 and the box starts at column 13; one empty row lies
  // between the one-line text (centred in the frame) and the buttons, so it is 7 rows high.
  EXPECT_EQ(Shown().CellAt(13, 12).character, U'╚');
  EXPECT_EQ(Shown().CellAt(67, 12).character, U'╝');
  EXPECT_EQ(ShownText(7, 14, 53),
            std::string(13, ' ') + " Entry \"x\" is duplicated! " + std::string(14, ' '));
  EXPECT_EQ(ShownText(8, 14, 53), std::string(53, ' '));
  EXPECT_EQ(ShownText(10, 15, 12), "\xB3 Rename \xB3  ");

  terminal.Append("<Right><Enter>");
  Mark();
  EXPECT_EQ(dialogs.AskThree(" Which? ", "One", "Two", "Three"), 2);
}

TEST_F(DialogsTest, PleaseWaitSavesAndRestoresTheBottomFrame) {
  screen.WriteAt(25, 65, "0123456789ABCDEF", screen::kNormalAttr);
  std::string saved;
  dialogs.PleaseWait(true, saved);
  EXPECT_EQ(saved, "0123456789ABCDEF");
  EXPECT_EQ(Shown().RowText(25).substr(64), "Please wait...EF");
  EXPECT_EQ(Shown().CellAt(65, 25).attr, screen::kInverseBrightAttr);

  dialogs.PleaseWait(false, saved);
  EXPECT_TRUE(saved.empty());
  EXPECT_EQ(screen.RowText(25).substr(64), "0123456789ABCDEF");
  EXPECT_EQ(screen.CellAttrAt(65, 25), Colour(ColourRole::kEntry, 1));

  // Off without on leaves the row alone.
  screen.WriteAt(25, 65, "untouched", screen::kNormalAttr);
  dialogs.PleaseWait(false, saved);
  EXPECT_EQ(screen.RowText(25).substr(64, 9), "untouched");
  EXPECT_EQ(screen.CellAttrAt(65, 25), screen::kNormalAttr);
}

}  // namespace
}  // namespace quarto::ui

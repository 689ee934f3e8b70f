/*
 * Checks that ScriptedTerminal replays its script and fails with the last screen's text instead of
 * hanging, whether the program waits without a limit or keeps polling. Further tests cover screen
 * copies taken at each size, resizes, the ASCII rendering, button state across appended parts,
 * typed-ahead input, capabilities and script mistakes. FakeClock's recorded sleeps are checked at
 * the end.
 */
#include "support/scripted_terminal.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "screen/keyboard.h"
#include "support/fake_clock.h"

namespace quarto::testing {
namespace {

using screen::TerminalEvent;

// Returns a placeholder when nothing is thrown, so a later find in the message fails visibly.
std::string RanOutMessage(ScriptedTerminal& terminal, std::optional<int> timeout) {
  try {
    terminal.NextEvent(timeout);
  } catch (const ScriptExhausted& error) {
    return error.what();
  }
  return "(no exception)";
}

TEST(ScriptedTerminalTest, ReplaysTheScriptThenFailsShowingTheLastScreen) {
  screen::Screen screen;
  screen.WriteAt(5, 10, "Choose a file", screen::kNormalAttr);
  ScriptedTerminal terminal("a");
  terminal.Present(screen);

  const std::optional<TerminalEvent> first = terminal.NextEvent(std::nullopt);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->code, 'a');

  const std::string message = RanOutMessage(terminal, std::nullopt);
  EXPECT_NE(message.find("ran out"), std::string::npos) << message;
  // The row written at row 5, column 10 appears after the newline ending row 4, behind nine
  // blanks.
  EXPECT_NE(message.find("\n         Choose a file\n"), std::string::npos) << message;
}

TEST(ScriptedTerminalTest, ProgramWaitingPastTheScriptFailsTheTestInsteadOfHanging) {
  screen::Screen screen;
  FakeClock clock;
  ScriptedTerminal terminal("y");
  screen::Keyboard keyboard(terminal, screen, clock);
  screen.WriteAt(12, 30, " Delete entry? ", screen::kReverseAttr);
  EXPECT_EQ(keyboard.GetKey(), 'y');
  try {
    keyboard.GetKey();
    FAIL() << "GetKey returned with an empty script";
  } catch (const ScriptExhausted& error) {
    // The prompt was never presented by the test itself, so it can appear in the message only if
    // Keyboard presented the screen before waiting.
    EXPECT_NE(std::string(error.what()).find(" Delete entry?"), std::string::npos) << error.what();
  }
}

TEST(ScriptedTerminalTest, RunningOutBeforeAnythingWasShownSaysSo) {
  ScriptedTerminal terminal;
  EXPECT_NE(RanOutMessage(terminal, std::nullopt).find("no screen was presented"),
            std::string::npos);
  EXPECT_THROW(terminal.LastScreen(), std::logic_error);
}

TEST(ScriptedTerminalTest, PollsAfterTheScriptReturnNothingUntilTheProgramIsClearlyStuck) {
  ScriptedTerminal terminal;
  // Runs kIdlePollLimit - 1 polls that each return nothing; the next one must throw.
  for (int poll = 1; poll < ScriptedTerminal::kIdlePollLimit; ++poll)
    ASSERT_FALSE(terminal.NextEvent(10).has_value()) << poll;
  EXPECT_NE(RanOutMessage(terminal, 10).find("keeps polling"), std::string::npos);
}

TEST(ScriptedTerminalTest, KeepsACopyOfEveryPresentedScreen) {
  screen::Screen screen;
  ScriptedTerminal terminal;
  screen.WriteAt(1, 1, "first", screen::kBrightAttr);
  screen.SetCursor({7, 9});
  screen.ShowCursor(false);
  terminal.Present(screen);
  screen.WriteAt(1, 1, "second", screen::kNormalAttr);
  screen.SetCursor({2, 3});
  screen.ShowCursor(true);
  terminal.Present(screen);

  ASSERT_EQ(terminal.Presented().size(), 2u);
  const PresentedScreen& before = terminal.Presented()[0];
  EXPECT_EQ(before.RowText(1).substr(0, 6), "first ");
  EXPECT_EQ(before.CellAt(1, 1).attr, screen::kBrightAttr);
  EXPECT_EQ(before.cursor, (screen::CursorPosition{7, 9}));
  EXPECT_FALSE(before.cursorVisible);
  // The last copy matches the screen as it was at the second Present.
  for (int row = 1; row <= screen::kMinRows; ++row)
    EXPECT_EQ(terminal.LastScreen().RowText(row), screen.RowText(row)) << row;
  EXPECT_EQ(terminal.LastScreen().cursor, (screen::CursorPosition{2, 3}));
  EXPECT_TRUE(terminal.LastScreen().cursorVisible);
  // Column 81 lies past the 80 columns of the default size.
  EXPECT_THROW(before.CellAt(81, 1), std::out_of_range);
}

// The terminal has a size from the start; a resize in the script changes it as the program takes
// it, and each screen is kept at the size it had.
TEST(ScriptedTerminalTest, HasASizeThatTheScriptChanges) {
  ScriptedTerminal standard;
  EXPECT_EQ(standard.Size(), (screen::ScreenSize{25, 80}));
  // The Resize tag gives columns then rows, while ScreenSize is built as {rows, columns}.
  ScriptedTerminal terminal("a<Resize 132,43>", {.rows = 40, .columns = 120});
  EXPECT_EQ(terminal.Size(), (screen::ScreenSize{40, 120}));
  EXPECT_EQ(terminal.NextEvent(std::nullopt)->code, 'a');
  // Taking the key leaves the size alone; only taking the resize changes it.
  EXPECT_EQ(terminal.Size(), (screen::ScreenSize{40, 120}));
  const std::optional<TerminalEvent> resize = terminal.NextEvent(std::nullopt);
  ASSERT_TRUE(resize.has_value());
  EXPECT_EQ(resize->kind, TerminalEvent::Kind::kResize);
  EXPECT_EQ(terminal.Size(), (screen::ScreenSize{43, 132}));

  screen::Screen screen(*terminal.Size());
  screen.WriteAt(43, 125, "corner", screen::kBrightAttr);
  terminal.Present(screen);
  const PresentedScreen& shown = terminal.LastScreen();
  EXPECT_EQ(shown.size, (screen::ScreenSize{43, 132}));
  EXPECT_EQ(shown.rows.size(), 43u);
  // substr(124) starts at column 125 and runs to 132: the six letters and two blanks.
  EXPECT_EQ(shown.RowText(43).substr(124), "corner  ");
  EXPECT_EQ(shown.TextCells(43, 125, 6), "corner");
  // Column 130 holds the last letter of the word.
  EXPECT_EQ(shown.CellAt(130, 43).attr, screen::kBrightAttr);
  EXPECT_THROW(shown.CellAt(133, 43), std::out_of_range);
  EXPECT_THROW(shown.CellAt(1, 44), std::out_of_range);
}

TEST(ScriptedTerminalTest, TextDrawsLinesWithAsciiLookAlikes) {
  screen::Screen screen;
  ScriptedTerminal terminal;
  screen.WriteAt(2, 3, "\u2554\u2550\u2550\u2557", screen::kNormalAttr);  // ╔══╗
  screen.WriteAt(3, 3, "\u2551\u2591\u00E9\u2551", screen::kNormalAttr);  // ║░é║
  terminal.Present(screen);
  const std::string text = terminal.LastScreen().Text();
  // Row 1 is blank, so the text starts with a newline, and writing from column 3 leaves two
  // leading blanks. The cut at the first run of blank rows keeps rows 1 to 3; the accented letter
  // renders as '?'.
  EXPECT_EQ(text.substr(0, text.find("\n\n\n")), "\n  +--+\n  |#?|");
}

TEST(ScriptedTerminalTest, AppendedPartsGoOnFromTheButtonsHeld) {
  ScriptedTerminal terminal("<Press 2,2>");
  terminal.Append("<Move 3,3>");
  EXPECT_EQ(terminal.Remaining(), 2u);
  EXPECT_EQ(terminal.NextEvent(std::nullopt)->kind, TerminalEvent::Kind::kMousePress);
  const std::optional<TerminalEvent> move = terminal.NextEvent(std::nullopt);
  EXPECT_EQ(move->kind, TerminalEvent::Kind::kMouseMove);
  // The button pressed in the first part is still held in the appended part.
  EXPECT_EQ(move->buttons, 1);
  EXPECT_EQ(move->column, 3);
}

TEST(ScriptedTerminalTest, OnlyTypedAheadInputIsWaiting) {
  ScriptedTerminal terminal("a");
  EXPECT_FALSE(terminal.EventWaiting());
  // Even a zero timeout takes a queued event.
  EXPECT_EQ(terminal.NextEvent(0)->code, 'a') << "the user answers any wait for input";
  terminal.TypeAhead("<Enter>");
  EXPECT_TRUE(terminal.EventWaiting());
  // Enter comes through with code 13.
  EXPECT_EQ(terminal.NextEvent(0)->code, 13);
  EXPECT_FALSE(terminal.EventWaiting());
}

TEST(ScriptedTerminalTest, CapabilitiesAndRestore) {
  ScriptedTerminal terminal;
  EXPECT_TRUE(terminal.HasColours());
  EXPECT_TRUE(terminal.HasMouse());
  terminal.SetHasColours(false);
  terminal.SetHasMouse(false);
  EXPECT_FALSE(terminal.HasColours());
  EXPECT_FALSE(terminal.HasMouse());
  terminal.Restore();
  terminal.Restore();
  EXPECT_EQ(terminal.RestoreCount(), 2);
}

TEST(ScriptedTerminalTest, AMistakeInTheScriptIsReportedAtOnce) {
  // A bad tag throws std::invalid_argument when the script is given, before any event is taken.
  EXPECT_THROW(ScriptedTerminal("<Entr>"), std::invalid_argument);
  ScriptedTerminal terminal;
  EXPECT_THROW(terminal.Append("ok<Clik 1,1>"), std::invalid_argument);
}

TEST(FakeClockTest, SleepingMovesTimeOnAndIsRecorded) {
  FakeClock clock;
  clock.Sleep(2);
  clock.Sleep(50);
  EXPECT_EQ(clock.NowMilliseconds(), 52);
  // Each sleep is kept in order, and the clock moves on by their sum.
  EXPECT_EQ(clock.pauses, (std::vector<int>{2, 50}));
  EXPECT_EQ(clock.TotalSlept(), 52);
}

}  // namespace
}  // namespace quarto::testing

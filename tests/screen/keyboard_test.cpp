/*
 * Tests Keyboard, which turns a scripted terminal's input into the key codes a text program
 * expects, along with the free helpers for Alt scan codes, hot keys, mouse coordinates and WordAt.
 * The KeyboardTest fixture wires one Screen, ScriptedTerminal and FakeClock into a Keyboard.
 * Append queues input that arrives only when the keyboard waits for it. TypeAhead queues input
 * already typed, which KeyWaiting can see. GetKey presents the screen to the terminal only when it
 * must wait; it reports an extended key as kExtended with the scan code left for NextKeyCode, and
 * a mouse press as kMouse with ButtonMask, MouseX and MouseY set. The clock records pauses, so
 * release waits take no real time.
 */
#include "screen/keyboard.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "screen/key_codes.h"
#include "support/fake_clock.h"
#include "support/scripted_terminal.h"

namespace quarto::screen {
namespace {

// MakeAttr(14, 1) packs to 0x1E, as the attribute tests show; a non-default value lets the checks
// tell written cells from blank ones.
constexpr Attr kLabelAttr = MakeAttr(14, 1);

// The three members are declared before keyboard, so all of them are constructed when its
// initialiser takes references to them.
class KeyboardTest : public ::testing::Test {
 protected:
  Screen screen;
  testing::ScriptedTerminal terminal;
  testing::FakeClock clock;
  Keyboard keyboard{terminal, screen, clock};
};

// ---- Alt keys and hot keys ----

TEST(AltKeysTest, ScanCodesAndKeysGoBothWays) {
  // Position i of this string must match entry i of keys::kAltScanCodes: letters first, then
  // digits.
  const std::string all = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (std::size_t position = 0; position < all.size(); ++position) {
    SCOPED_TRACE(std::string(1, all[position]));
    const std::optional<std::uint8_t> scanCode = keys::AltScanCode(all[position]);
    ASSERT_TRUE(scanCode.has_value());
    EXPECT_EQ(*scanCode, keys::kAltScanCodes[position]);
    EXPECT_EQ(keys::AltKeyOf(*scanCode), all[position]);
  }
  // Lower case maps like upper case. The digits do not run in character order: '1' gives 120 and
  // '0' gives 129.
  EXPECT_EQ(keys::AltScanCode('r'), keys::AltScanCode('R'));
  EXPECT_EQ(keys::AltScanCode('r'), 19);
  EXPECT_EQ(keys::AltScanCode('0'), 129);
  EXPECT_EQ(keys::AltScanCode('1'), 120);
  // Punctuation and space have no Alt code.
  EXPECT_FALSE(keys::AltScanCode('!').has_value());
  EXPECT_FALSE(keys::AltScanCode(' ').has_value());
  // Codes missing from the table give no key in reverse, among them 72, which is Up.
  for (std::uint8_t other : {0, 15, 59, 72, 80, 119, 130, 255}) {
    EXPECT_FALSE(keys::AltKeyOf(other).has_value()) << int(other);
  }
}

// One AltHotKey case: the incoming second code, the hot key letters, and what key and second must
// hold afterwards.
struct HotKeyCase {
  std::string label;
  std::uint8_t second;
  std::string hotKeys;
  std::uint8_t expectedKey;
  std::uint8_t expectedSecond;
};

// Lets gtest print a failing case as its label rather than as the struct's bytes.
void PrintTo(const HotKeyCase& c, std::ostream* os) {
  *os << c.label;
}

class AltHotKeyTest : public ::testing::TestWithParam<HotKeyCase> {};

// AltHotKey takes key and second by reference. When second is the Alt scan code of a character in
// hotKeys, key becomes that character and second becomes 255; otherwise both stay as they were,
// here key 0.
TEST_P(AltHotKeyTest, MapsOnlyTheAltKeysOfTheHotKeys) {
  const HotKeyCase& c = GetParam();
  std::uint8_t key = 0;
  std::uint8_t second = c.second;
  AltHotKey(key, second, c.hotKeys);
  EXPECT_EQ(key, c.expectedKey);
  EXPECT_EQ(second, c.expectedSecond);
}

// For example, Alt-R's second code 19 is AltScanCode('R') and 'R' is in "EOCPRQ", so key becomes
// 'R' and second 255. Lower-case hot keys do not match, and an empty list matches nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, AltHotKeyTest,
    ::testing::Values(HotKeyCase{"AltYNotAHotKey", 21, "EOCPRQ", 0, 21},
                      HotKeyCase{"AltRIsAHotKey", 19, "EOCPRQ", 'R', 255},
                      HotKeyCase{"AltQLastHotKey", 16, "EOCPRQ", 'Q', 255},
                      HotKeyCase{"Alt5WithDigitHotKey", 124, "OK5", '5', 255},
                      HotKeyCase{"Alt0WithDigitHotKey", 129, "0", '0', 255},
                      HotKeyCase{"Alt5WithoutDigit", 124, "EOCPRQ", 0, 124},
                      // Up's scan code 72 is "H" as a character, but Up is no Alt key.
                      HotKeyCase{"UpIsNotAltH", keys::scan::kUp, "H", 0, keys::scan::kUp},
                      HotKeyCase{"ComparisonIsExact", 19, "eocprq", 0, 19},
                      HotKeyCase{"NoHotKeys", 19, "", 0, 19}));

// ---- Mouse coordinates ----

TEST(MouseCoordinatesTest, EightUnitsPerCell) {
  // A coordinate counts eight units per cell from 0, so cell = coordinate / 8 + 1: 639 / 8 = 79
  // gives column 80. MouseCoordinateOfCell goes back to the cell's first unit: (80 - 1) * 8 = 632.
  EXPECT_EQ(CellOfMouseCoordinate(639), 80);
  EXPECT_EQ(CellOfMouseCoordinate(199), 25);
  EXPECT_EQ(CellOfMouseCoordinate(0), 1);
  EXPECT_EQ(CellOfMouseCoordinate(7), 1);
  EXPECT_EQ(CellOfMouseCoordinate(8), 2);
  EXPECT_EQ(MouseCoordinateOfCell(80), 632);
  EXPECT_EQ(MouseCoordinateOfCell(25), 192);
  EXPECT_EQ(MouseCoordinateOfCell(1), 0);
}

// The script's <Click column,row> comes back through MouseX and MouseY in those units, and
// converting back gives the clicked cell.
TEST_F(KeyboardTest, ClickOnTheLastCellReadsBackAsColumn80Row25) {
  terminal.Append("<Click 80,25>");
  ASSERT_EQ(keyboard.GetKey(), keys::kMouse);
  EXPECT_EQ(keyboard.MouseX(), 632);
  EXPECT_EQ(keyboard.MouseY(), 192);
  EXPECT_EQ(CellOfMouseCoordinate(keyboard.MouseX()), 80);
  EXPECT_EQ(CellOfMouseCoordinate(keyboard.MouseY()), 25);
}

// ---- GetKey ----

TEST_F(KeyboardTest, GetKeyGivesKeysInOrderAndExtendedKeysAsZeroThenScanCode) {
  // <Up> and <Alt-R> arrive as two codes: GetKey returns kExtended, and the scan code is fetched
  // with NextKeyCode before the next GetKey. Alt-R's second code is 19, the value AltScanCode('R')
  // gives.
  terminal.Append("a<Up>B<Enter><Alt-R>");
  EXPECT_EQ(keyboard.GetKey(), 'a');
  EXPECT_EQ(keyboard.GetKey(), keys::kExtended);
  EXPECT_EQ(keyboard.NextKeyCode(), keys::scan::kUp);
  EXPECT_EQ(keyboard.GetKey(), 'B');
  EXPECT_EQ(keyboard.GetKey(), keys::kEnter);
  EXPECT_EQ(keyboard.GetKey(), keys::kExtended);
  EXPECT_EQ(keyboard.NextKeyCode(), 19);
  EXPECT_EQ(terminal.Remaining(), 0u);
}

// Any character above ASCII makes GetKey return kCharacter, and TypedCharacter then holds its code
// point. For ASCII it holds the character itself; for extended keys, mouse presses and the raw
// byte 255 it holds 0.
TEST_F(KeyboardTest, ACharacterBeyondAsciiIs128AndTypedCharacterTellsWhichOne) {
  terminal.Append("ü<Down>a中<Click 3,4><Char 255>");
  const struct {
    std::uint8_t key;
    char32_t character;
  } expected[] = {{keys::kCharacter, U'ü'},  {keys::kExtended, 0}, {'a', U'a'},
                  {keys::kCharacter, U'中'}, {keys::kMouse, 0},    {255, 0}};
  for (const auto& next : expected) {
    EXPECT_EQ(keyboard.GetKey(), next.key);
    EXPECT_EQ(keyboard.TypedCharacter(), next.character) << int(next.key);
    if (next.key == keys::kExtended) {
      EXPECT_EQ(keyboard.NextKeyCode(), keys::scan::kDown);
      // The scan code is no character: what GetKey said stands.
      EXPECT_EQ(keyboard.TypedCharacter(), 0u);
    }
  }
  EXPECT_EQ(terminal.Remaining(), 0u);
}

// The mask has 1 for the left button and 2 for the right. Cell 10,3 gives (10 - 1) * 8 = 72 and (3
// - 1) * 8 = 16.
TEST_F(KeyboardTest, MousePressGives255WithTheButtonsAndItsCell) {
  terminal.Append("<RightClick 10,3><Click 4,2>z");
  EXPECT_EQ(keyboard.GetKey(), keys::kMouse);
  EXPECT_EQ(keyboard.ButtonMask(), 2);
  EXPECT_EQ(keyboard.MouseX(), 72);
  EXPECT_EQ(keyboard.MouseY(), 16);
  // The release of the right button is no key: the next thing GetKey reports is the left press.
  EXPECT_EQ(keyboard.GetKey(), keys::kMouse);
  EXPECT_EQ(keyboard.ButtonMask(), 1);
  EXPECT_EQ(keyboard.MouseX(), 24);
  EXPECT_EQ(keyboard.MouseY(), 8);
  EXPECT_EQ(keyboard.GetKey(), 'z');
  EXPECT_EQ(keyboard.ButtonMask(), 0) << "each GetKey clears the mask";
}

// A move is not reported as a key but still updates the position: cell 30,10 gives 232,72.
TEST_F(KeyboardTest, MovesOnlyUpdateThePosition) {
  terminal.Append("<Move 30,10>q");
  EXPECT_EQ(keyboard.GetKey(), 'q');
  EXPECT_EQ(keyboard.ButtonMask(), 0);
  EXPECT_EQ(keyboard.MouseX(), 232);
  EXPECT_EQ(keyboard.MouseY(), 72);
}

// With the mouse disabled, presses, clicks and moves are consumed without effect: the position
// stays 0,0 and no button counts as down.
TEST_F(KeyboardTest, WithTheMouseDisabledClicksAreIgnored) {
  keyboard.SetMouseEnabled(false);
  terminal.Append("<Click 5,5><Press 9,9><Move 12,9>k");
  EXPECT_EQ(keyboard.GetKey(), 'k');
  EXPECT_EQ(keyboard.ButtonMask(), 0);
  EXPECT_EQ(keyboard.MouseX(), 0);
  EXPECT_EQ(keyboard.MouseY(), 0);
  EXPECT_TRUE(keyboard.MouseButtonUp(1));
  EXPECT_FALSE(keyboard.MouseAnyButton());
}

// The click was typed ahead and seen by KeyWaiting. Disabling the mouse drops it, so only 'k'
// remains and the following GetKey finds the script empty, which ScriptedTerminal signals by
// throwing ScriptExhausted.
TEST_F(KeyboardTest, DisablingTheMouseForgetsAPressNotYetReported) {
  terminal.TypeAhead("<Click 2,2>k");
  EXPECT_TRUE(keyboard.KeyWaiting());
  keyboard.SetMouseEnabled(false);
  EXPECT_EQ(keyboard.GetKey(), 'k');
  EXPECT_THROW(keyboard.GetKey(), testing::ScriptExhausted);
}

// RowText is zero-based, so text written at column 5 shows from index 4; CellAt takes the column
// first.
TEST_F(KeyboardTest, GetKeyPresentsTheScreenBeforeItWaits) {
  screen.WriteAt(3, 5, "Hello", kLabelAttr);
  terminal.Append("x<Down>");
  EXPECT_EQ(keyboard.GetKey(), 'x');
  ASSERT_EQ(terminal.Presented().size(), 1u);
  EXPECT_EQ(terminal.LastScreen().RowText(3).substr(4, 5), "Hello");
  EXPECT_EQ(terminal.LastScreen().CellAt(5, 3).attr, kLabelAttr);

  screen.WriteAt(4, 1, "World", kLabelAttr);
  EXPECT_EQ(keyboard.GetKey(), keys::kExtended);
  ASSERT_EQ(terminal.Presented().size(), 2u);
  EXPECT_EQ(terminal.LastScreen().RowText(4).substr(0, 5), "World");
  // The second code is already here: nothing to wait for, nothing to present.
  EXPECT_EQ(keyboard.NextKeyCode(), keys::scan::kDown);
  EXPECT_EQ(terminal.Presented().size(), 2u);
}

// Typed-ahead keys need no wait, so no screen is presented until GetKey has to wait for the
// appended 'c'.
TEST_F(KeyboardTest, KeysTypedAheadAreWorkedOffBeforeTheScreenIsShown) {
  terminal.TypeAhead("ab");
  terminal.Append("c");
  EXPECT_EQ(keyboard.GetKey(), 'a');
  EXPECT_EQ(keyboard.GetKey(), 'b');
  EXPECT_TRUE(terminal.Presented().empty());
  EXPECT_EQ(keyboard.GetKey(), 'c');
  EXPECT_EQ(terminal.Presented().size(), 1u);
}

// The press at 3,3 is held back while a key waits. When it is reported later it carries its own
// cell, (3 - 1) * 8 = 16, not the 9,9 of the later move and release.
TEST_F(KeyboardTest, AWaitingKeyWinsOverAPressAndThePressKeepsItsCell) {
  terminal.TypeAhead("<Press 3,3><Move 9,9><Release 9,9>x");
  EXPECT_TRUE(keyboard.KeyWaiting());
  EXPECT_EQ(keyboard.GetKey(), 'x');
  EXPECT_EQ(keyboard.GetKey(), keys::kMouse);
  EXPECT_EQ(keyboard.ButtonMask(), 1);
  EXPECT_EQ(keyboard.MouseX(), 16);
  EXPECT_EQ(keyboard.MouseY(), 16);
  EXPECT_TRUE(keyboard.MouseButtonUp(1)) << "the release has already come";
}

// KeyWaiting never waits: appended input stays in the script, and Remaining still counts all five
// characters.
TEST_F(KeyboardTest, KeyWaitingSeesOnlyKeysAlreadyTyped) {
  EXPECT_FALSE(keyboard.KeyWaiting());
  terminal.Append("later");
  EXPECT_FALSE(keyboard.KeyWaiting()) << "keys the user has not typed yet are not waiting";
  EXPECT_EQ(terminal.Remaining(), 5u);

  testing::ScriptedTerminal typed;
  Keyboard typedKeyboard(typed, screen, clock);
  // A typed-ahead move is consumed by KeyWaiting and updates the position, yet it is no waiting
  // key. Asking twice gives the same answer without using up the key.
  typed.TypeAhead("<Move 3,3>");
  EXPECT_FALSE(typedKeyboard.KeyWaiting());
  EXPECT_EQ(typedKeyboard.MouseX(), 16) << "mouse events on the way are taken";
  typed.TypeAhead("k");
  EXPECT_TRUE(typedKeyboard.KeyWaiting());
  EXPECT_TRUE(typedKeyboard.KeyWaiting());
  EXPECT_EQ(typedKeyboard.GetKey(), 'k');
  EXPECT_FALSE(typedKeyboard.KeyWaiting());
}

TEST_F(KeyboardTest, FlushKeyboardDropsWaitingKeysOnly) {
  // The typed x, y, Down and z are dropped; the click between them is kept, and the appended q is
  // untouched.
  terminal.TypeAhead("xy<Down><Click 2,2>z");
  terminal.Append("q");
  keyboard.FlushKeyboard();
  EXPECT_FALSE(keyboard.KeyWaiting());
  // The click is not a key: it is still reported, then the key typed after the flush.
  EXPECT_EQ(keyboard.GetKey(), keys::kMouse);
  EXPECT_EQ(keyboard.MouseX(), 8);
  EXPECT_EQ(keyboard.GetKey(), 'q');
}

// After GetKey returned kExtended for PgDn, its scan code is pending for NextKeyCode. The flush
// drops it too, so the next GetKey reads 'n' and not the scan code.
TEST_F(KeyboardTest, FlushKeyboardDropsTheSecondCodeAlreadyRead) {
  terminal.Append("<PgDn>n");
  EXPECT_EQ(keyboard.GetKey(), keys::kExtended);
  keyboard.FlushKeyboard();
  EXPECT_EQ(keyboard.GetKey(), 'n');
}

// ---- Dragging and waiting for release ----

TEST_F(KeyboardTest, DragIsFollowedThroughPositionAndButtonUp) {
  // Each MouseButtonUp(1) that finds the button held takes one more event, updates the position
  // and returns false. The loop therefore sees one position per move, and the release ends it.
  terminal.Append("<Press 10,5><Move 12,5><Move 14,6><Release 14,6>k");
  ASSERT_EQ(keyboard.GetKey(), keys::kMouse);
  std::vector<std::pair<int, int>> followed;
  while (!keyboard.MouseButtonUp(1)) {
    followed.emplace_back(CellOfMouseCoordinate(keyboard.MouseX()),
                          CellOfMouseCoordinate(keyboard.MouseY()));
    // Writing during the drag lets the test check that MouseButtonUp presents the screen while it
    // waits, which the Presented loop below confirms.
    screen.WriteAt(1, 1, "at " + std::to_string(followed.back().first), kNormalAttr);
  }
  EXPECT_EQ(followed, (std::vector<std::pair<int, int>>{{12, 5}, {14, 6}}));
  EXPECT_EQ(keyboard.MouseX(), MouseCoordinateOfCell(14));
  EXPECT_FALSE(keyboard.MouseAnyButton());
  EXPECT_EQ(terminal.Remaining(), 1u) << "the key after the drag is left for GetKey";
  // What was drawn during the drag reached the user while the button was held.
  bool sawDrag = false;
  for (const testing::PresentedScreen& shown : terminal.Presented())
    sawDrag = sawDrag || shown.RowText(1).starts_with("at 12");
  EXPECT_TRUE(sawDrag);
  EXPECT_EQ(keyboard.GetKey(), 'k');
}

// MouseButtonUp(2) returns at once and consumes nothing, because the right button is not in the
// mask. MouseAnyButton does read the pending move: (3 - 1) * 8 = 16.
TEST_F(KeyboardTest, ButtonChecksLookOnlyAtTheButtonsAsked) {
  terminal.Append("<Press 2,2><Move 3,3>");
  ASSERT_EQ(keyboard.GetKey(), keys::kMouse);
  EXPECT_TRUE(keyboard.MouseButtonUp(2)) << "the right button is not down";
  EXPECT_EQ(terminal.Remaining(), 1u) << "no wait when the buttons asked are up";
  EXPECT_TRUE(keyboard.MouseAnyButton());
  EXPECT_EQ(keyboard.MouseX(), 16) << "the wait took the move";
  // With the left button still down and nothing left in the script, MouseButtonUp(1) reports
  // false.
  EXPECT_FALSE(keyboard.MouseButtonUp(1));
}

TEST_F(KeyboardTest, WaitMouseReleaseEndsAtTheRelease) {
  terminal.Append("<Press 4,4><Move 5,4><Release 5,4>k");
  ASSERT_EQ(keyboard.GetKey(), keys::kMouse);
  // The argument counts kReleaseUnitMilliseconds units. Here the release is already in the script,
  // so the wait ends with no clock pause, and cell 5 gives 32.
  keyboard.WaitMouseRelease(255);
  EXPECT_TRUE(clock.pauses.empty());
  EXPECT_EQ(keyboard.MouseX(), 32);
  EXPECT_EQ(terminal.Remaining(), 1u);
}

TEST_F(KeyboardTest, WaitMouseReleaseGivesUpAfterAboutThreeSecondsWithAButtonHeld) {
  terminal.Append("<Press 4,4>");
  ASSERT_EQ(keyboard.GetKey(), keys::kMouse);
  keyboard.WaitMouseRelease(255);
  EXPECT_GE(clock.now, 255 * Keyboard::kReleaseUnitMilliseconds);
  EXPECT_LT(clock.now, 255 * Keyboard::kReleaseUnitMilliseconds + Keyboard::kMousePollMilliseconds);
  EXPECT_GE(clock.now, 2500);
  EXPECT_LE(clock.now, 4000);
  for (int pause : clock.pauses)
    EXPECT_EQ(pause, Keyboard::kMousePollMilliseconds);
}

// A click brings its press and release together, so no button is down when the wait starts and the
// clock never moves.
TEST_F(KeyboardTest, WaitMouseReleaseWithNoButtonDownReturnsAtOnce) {
  terminal.Append("<Click 4,4>");
  ASSERT_EQ(keyboard.GetKey(), keys::kMouse);
  keyboard.WaitMouseRelease(255);
  EXPECT_TRUE(clock.pauses.empty());
  EXPECT_EQ(clock.now, 0);
}

// ---- WordAt ----

bool IsLetter(std::uint8_t c) {
  // Serves as the character set given to WordAt: ASCII letters only, so spaces, digits and dots
  // end a word.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// WordAt spreads left and right from the given column while the set accepts each cell's character,
// returning the word, its first column and the attribute. " Cancel " written at column 69 puts
// Cancel in 70..75.
TEST(WordAtTest, FindsTheWholeLabelFromAnyOfItsCells) {
  Screen screen;
  screen.WriteAt(10, 69, " Cancel ", kLabelAttr);
  for (int column = 70; column <= 75; ++column) {
    SCOPED_TRACE(column);
    const WordAtResult found = WordAt(screen, column, 10, IsLetter);
    EXPECT_EQ(found.word, "Cancel");
    EXPECT_EQ(found.startColumn, 70);
    EXPECT_EQ(found.attr, kLabelAttr);
  }
}

// On a cell the set rejects, the word is empty and startColumn is 0.
TEST(WordAtTest, ACellOutsideTheSetGivesNoWord) {
  Screen screen;
  screen.WriteAt(10, 69, " Cancel ", kLabelAttr);
  for (int column : {69, 76}) {
    const WordAtResult found = WordAt(screen, column, 10, IsLetter);
    EXPECT_EQ(found.word, "");
    EXPECT_EQ(found.startColumn, 0);
    EXPECT_EQ(found.attr, kLabelAttr) << "the cell's attribute is reported all the same";
  }
}

// Words end at column 1 and column 80 and do not continue onto another row.
TEST(WordAtTest, WordsStopAtTheScreenEdges) {
  Screen screen;
  screen.WriteAt(2, 1, "Left", kNormalAttr);
  screen.WriteAt(2, 77, "Edge", kNormalAttr);
  screen.WriteAt(3, 1, "x", kNormalAttr);  // the row below does not continue the word
  EXPECT_EQ(WordAt(screen, 3, 2, IsLetter).word, "Left");
  EXPECT_EQ(WordAt(screen, 3, 2, IsLetter).startColumn, 1);
  EXPECT_EQ(WordAt(screen, 80, 2, IsLetter).word, "Edge");
  EXPECT_EQ(WordAt(screen, 80, 2, IsLetter).startColumn, 77);
}

// "[Save]" at column 20 puts S at 21, a at 22 and v at 23. A cell in kInverseBrightAttr reports
// the attribute of the cell to its right, while other cells report their own.
TEST(WordAtTest, InverseBrightCellTakesTheAttributeOnItsRight) {
  Screen screen;
  screen.WriteAt(5, 20, "[Save]", kLabelAttr);
  screen.PutCell(5, 21, 'S', kInverseBrightAttr);
  screen.PutCell(5, 22, 'a', kReverseAttr);
  EXPECT_EQ(WordAt(screen, 21, 5, IsLetter).attr, kReverseAttr);
  EXPECT_EQ(WordAt(screen, 21, 5, IsLetter).word, "Save");
  EXPECT_EQ(WordAt(screen, 22, 5, IsLetter).attr, kReverseAttr);
  EXPECT_EQ(WordAt(screen, 23, 5, IsLetter).attr, kLabelAttr);
}

// " refs.2024.bib " at column 30 puts r at 31 and i at 42. With digits and dots accepted the word
// spans 31..43; with letters only it is bib, from 41.
TEST(WordAtTest, TheSetDecidesWhatBelongsToTheWord) {
  Screen screen;
  screen.WriteAt(25, 30, " refs.2024.bib ", kLabelAttr);
  const auto fileNameChar = [](std::uint8_t c) {
    return IsLetter(c) || (c >= '0' && c <= '9') || c == '.';
  };
  EXPECT_EQ(WordAt(screen, 42, 25, fileNameChar).word, "refs.2024.bib");
  EXPECT_EQ(WordAt(screen, 42, 25, fileNameChar).startColumn, 31);
  EXPECT_EQ(WordAt(screen, 42, 25, IsLetter).word, "bib");
  EXPECT_EQ(WordAt(screen, 42, 25, IsLetter).startColumn, 41);
}

}  // namespace
}  // namespace quarto::screen

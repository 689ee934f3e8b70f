/*
 * Tests ParseKeyScript, which turns a script of typed text and angle-bracket tokens into
 * TerminalEvents for keys, mouse buttons and resizes. Describe reduces each event to a short
 * string, so a whole expected sequence compares as a vector of strings. Parameterized suites cover
 * key names, mouse tokens and malformed scripts. A further test uses the overload that takes the
 * held mouse buttons by reference and carries them from one call to the next.
 */
#include "screen/key_names.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "screen/key_codes.h"

namespace quarto::screen {
namespace {

// Events as short readable text, so a mismatch shows which event differs.
std::string Describe(const TerminalEvent& event) {
  switch (event.kind) {
    case TerminalEvent::Kind::kKey:
      // Code 0 marks an extended key, told apart by its scan code; kCharacter marks a key that
      // carries a Unicode character.
      if (event.code == 0) return "ext " + std::to_string(event.scanCode);
      if (event.code == keys::kCharacter) return "char " + std::to_string(event.character);
      return "key " + std::to_string(event.code);
    case TerminalEvent::Kind::kMousePress:
      return "press " + std::to_string(event.column) + "," + std::to_string(event.row) + " b" +
             std::to_string(event.buttons);
    case TerminalEvent::Kind::kMouseRelease:
      return "release " + std::to_string(event.column) + "," + std::to_string(event.row) + " b" +
             std::to_string(event.buttons);
    case TerminalEvent::Kind::kMouseMove:
      return "move " + std::to_string(event.column) + "," + std::to_string(event.row) + " b" +
             std::to_string(event.buttons);
    case TerminalEvent::Kind::kResize:
      return "resize " + std::to_string(event.size.columns) + "x" + std::to_string(event.size.rows);
  }
  // Reached only for a kind outside the switch, which then still prints something instead of
  // leaving the function without a value.
  return "?";
}

std::vector<std::string> DescribeAll(const std::vector<TerminalEvent>& events) {
  std::vector<std::string> described;
  for (const TerminalEvent& event : events)
    described.push_back(Describe(event));
  return described;
}

struct ScriptCase {
  std::string label;
  std::string script;
  std::vector<std::string> expected;
};

// gtest prints a parameter through PrintTo, so failures name the case by its label rather than
// dumping its bytes.
void PrintTo(const ScriptCase& c, std::ostream* os) {
  *os << c.label;
}

class ParseKeyScriptTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ParseKeyScriptTest, GivesTheEvents) {
  EXPECT_EQ(DescribeAll(ParseKeyScript(GetParam().script)), GetParam().expected);
}

// Named keys give either a key code or, as ext, a scan code. <Char n> sends any byte from 1 to 255
// as a key, <Scan n> sends any scan code, and names ignore case.
INSTANTIATE_TEST_SUITE_P(
    Keys, ParseKeyScriptTest,
    ::testing::Values(
        ScriptCase{"Empty", "", {}},
        ScriptCase{"PlainCharacters", "aZ9 >", {"key 97", "key 90", "key 57", "key 32", "key 62"}},
        // UTF-8 in a script is typed as characters; a byte that is not UTF-8 as its Latin-1
        // character.
        ScriptCase{"TypedCharacters",
                   "\xC3\xBC\xE4\xB8\xAD\xF0\x9F\x98\x80\xFCx",
                   {"char 252", "char 20013", "char 128512", "char 252", "key 120"}},
        ScriptCase{"ControlKeys",
                   "<Enter><Esc><Tab><Backspace><Space>",
                   {"key 13", "key 27", "key 9", "key 8", "key 32"}},
        ScriptCase{
            "CursorKeys",
            "<Up><Down><Left><Right><PgUp><PgDn><Home><End>",
            {"ext 72", "ext 80", "ext 75", "ext 77", "ext 73", "ext 81", "ext 71", "ext 79"}},
        ScriptCase{
            "EditingKeys", "<Ins><Del><F1><Shift-Tab>", {"ext 82", "ext 83", "ext 59", "ext 15"}},
        ScriptCase{"CtrlMovement",
                   "<Ctrl-Left><Ctrl-Right><Ctrl-Home><Ctrl-End><Ctrl-PgUp><Ctrl-PgDn>",
                   {"ext 115", "ext 116", "ext 119", "ext 117", "ext 132", "ext 118"}},
        ScriptCase{"CtrlLetters",
                   "<Ctrl-A><Ctrl-C><Ctrl-U><Ctrl-Z>",
                   {"key 1", "key 3", "key 21", "key 26"}},
        ScriptCase{"AltLetters",
                   "<Alt-A><Alt-C><Alt-E><Alt-R><Alt-Z>",
                   {"ext 30", "ext 46", "ext 18", "ext 19", "ext 44"}},
        ScriptCase{"AltDigits",
                   "<Alt-0><Alt-1><Alt-5><Alt-9>",
                   {"ext 129", "ext 120", "ext 124", "ext 128"}},
        ScriptCase{"NamesIgnoreCase",
                   "<ENTER><pgdn><cTrL-u><alt-r><SHIFT-TAB>",
                   {"key 13", "ext 81", "key 21", "ext 19", "ext 15"}},
        ScriptCase{"LiteralLessThan", "a<lt>b<LT>", {"key 97", "key 60", "key 98", "key 60"}},
        ScriptCase{
            "CodePageBytes", "<Char 130><Char 1><Char 255>", {"key 130", "key 1", "key 255"}},
        ScriptCase{"AnyExtendedKey", "<Scan 60>", {"ext 60"}},
        ScriptCase{"MixedWithText", "x<Down>y", {"key 120", "ext 80", "key 121"}}));

// Click and RightClick each give a press and a release at the same cell. Buttons count as a set:
// in RightClickWhileLeftHeld the left button gives b1, adding the right one gives b3, releasing it
// leaves b1, and the last release leaves b0. A Move after the release reports b0.
INSTANTIATE_TEST_SUITE_P(
    Mouse, ParseKeyScriptTest,
    ::testing::Values(
        ScriptCase{"Click", "<Click 12,5>", {"press 12,5 b1", "release 12,5 b0"}},
        ScriptCase{"RightClick", "<RightClick 80,25>", {"press 80,25 b2", "release 80,25 b0"}},
        ScriptCase{"BlanksAroundNumbers", "<click  3 , 4 >", {"press 3,4 b1", "release 3,4 b0"}},
        ScriptCase{
            "Drag",
            "<Press 10,5><Move 12,5><Move 14,6><Release 14,6><Move 20,7>",
            {"press 10,5 b1", "move 12,5 b1", "move 14,6 b1", "release 14,6 b0", "move 20,7 b0"}},
        ScriptCase{"RightClickWhileLeftHeld",
                   "<Press 1,1><RightClick 2,2><Release 2,2>",
                   {"press 1,1 b1", "press 2,2 b3", "release 2,2 b1", "release 2,2 b0"}},
        ScriptCase{"KeysBetweenClicks",
                   "a<Click 1,1>b",
                   {"key 97", "press 1,1 b1", "release 1,1 b0", "key 98"}},
        ScriptCase{"ResizesBetweenKeys",
                   "a<Resize 120,40>b<resize 60, 20>",
                   {"key 97", "resize 120x40", "key 98", "resize 60x20"}}));

// held enters as 0 and leaves holding the buttons still down, 1 after the press. The second call
// starts from that value, so its Move reports b1.
TEST(ParseKeyScriptTest, ButtonsHeldCarryOverToTheNextPart) {
  int held = 0;
  EXPECT_EQ(DescribeAll(ParseKeyScript("<Press 4,4>", held)),
            std::vector<std::string>{"press 4,4 b1"});
  EXPECT_EQ(held, 1);
  EXPECT_EQ(DescribeAll(ParseKeyScript("<Move 5,4><Release 5,4>", held)),
            (std::vector<std::string>{"move 5,4 b1", "release 5,4 b0"}));
  EXPECT_EQ(held, 0);
}

class ParseKeyScriptErrorTest : public ::testing::TestWithParam<std::string> {};

// Every mistake in a script is reported, naming it, rather than sending nothing or the wrong key.
TEST_P(ParseKeyScriptErrorTest, ThrowsNamingTheProblem) {
  // The ok prefix checks that an error is found after valid text. The message must quote the
  // faulty token itself, the unclosed <Enter included.
  const std::string& script = GetParam();
  try {
    ParseKeyScript("ok" + script);
    FAIL() << "no error for " << script;
  } catch (const std::invalid_argument& error) {
    EXPECT_NE(std::string(error.what()).find(script), std::string::npos) << error.what();
  }
}

// Each kind of token is given a wrong name, a wrong number of values, a non-number or an
// out-of-range value. <Click 0,5> and <Resize 0,40> show that zero is rejected as a coordinate and
// as a size.
INSTANTIATE_TEST_SUITE_P(Mistakes, ParseKeyScriptErrorTest,
                         ::testing::Values("<Foo>", "<>", "<Enterr>", "<F2>", "<Ctrl-1>",
                                           "<Ctrl-AB>", "<Alt-!>", "<Alt->", "<Char 0>",
                                           "<Char 256>", "<Char x>", "<Scan -3>", "<Click 0,5>",
                                           "<Click 5>", "<Click a,b>", "<Move 3,>", "<Drag 3,4>",
                                           "<Resize 120>", "<Resize 0,40>", "<Enter"));

}  // namespace
}  // namespace quarto::screen

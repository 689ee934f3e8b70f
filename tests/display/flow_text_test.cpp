#include "display/flow_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/screen.h"

namespace quarto::display {
namespace {

constexpr screen::Attr kPlain = screen::MakeAttr(7, 1);
constexpr screen::Attr kBright = screen::MakeAttr(14, 1);

// Display line `row - 2` when nothing is scrolled: screen columns 2-79, trailing blanks cut.
std::string Shown(const screen::Screen& screen, int row) {
  // RowText is indexed from 0, so substr(1, 78) is screen columns 2 to 79. On an all-blank row,
  // find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is erased.
  std::string text = screen.RowText(row).substr(1, 78);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::vector<std::string> ShownLines(const screen::Screen& screen, int count) {
  std::vector<std::string> lines;
  for (int row = 3; row < 3 + count; ++row)
    lines.push_back(Shown(screen, row));
  return lines;
}

FlowOptions EolOn() {
  // The command is on and opened by "\Cr{"; tildes are left as typed.
  return FlowOptions{true, "\\Cr{", false};
}

struct FlowCase {
  const char* name;
  std::string before;  // put character by character first
  std::string text;
  std::vector<std::string> lines;
};

// The screen after the case's text flows, its `before` put there first.
screen::Screen Flowed(const FlowCase& c) {
  screen::Screen screen;
  DisplayWriter writer(screen, 0, kPlain, FlowOptions{});
  for (const char ch : c.before)
    writer.PutChar(ch);
  writer.FlowText(c.text);
  return screen;
}

TEST(FlowTextTest, WrapsWordsAtColumn78) {
  const std::string a70(70, 'a');
  const std::vector<FlowCase> cases = {
      {"fits", "", "hello world", {"hello world", ""}},
      {"leading blanks dropped", "", "   hello", {"hello", ""}},
      {"word crossing the edge moves", "", a70 + " bbbbbbbbbb cc", {a70, "bbbbbbbbbb cc"}},
      {"blank at the break is not shown",
       "",
       std::string(78, 'a') + " b",
       {std::string(78, 'a'), "b"}},
      {"77 letters and a blank fill the line",
       "",
       std::string(77, 'a') + " b",
       {std::string(77, 'a'), "b"}},
      {"word longer than a line is cut at its end",
       "",
       std::string(100, 'w'),
       {std::string(78, 'w'), std::string(22, 'w')}},
      {"long word after text moves down first",
       "x ",
       std::string(100, 'w'),
       {"x", std::string(78, 'w'), std::string(22, 'w')}},
      {"continues after earlier text", "Title: ", "short", {"Title: short", ""}},
  };
  for (const FlowCase& c : cases) {
    SCOPED_TRACE(c.name);
    const screen::Screen screen = Flowed(c);
    EXPECT_EQ(ShownLines(screen, static_cast<int>(c.lines.size())), c.lines);
  }
}

// A UTF-8 value shows its characters, and what follows it on the line comes straight after
// them, over whatever the screen held before.
TEST(FlowTextTest, Utf8ValueShowsItsCharactersAndTheNextTextFollowsOn) {
  screen::Screen screen;
  screen.FillArea(3, 1, 1, screen::kMinColumns, U'#', kPlain);
  DisplayWriter writer(screen, 0, kPlain, FlowOptions{});
  writer.FlowText("J\u00FCrgen M\u00FCller \u4E2D\u6587");
  // The text takes 18 cells: two six-letter names, two blanks, and two wide characters of two
  // cells each. The comma therefore goes in column 19.
  EXPECT_EQ(writer.Column(), 19);
  writer.PutChar(',');
  // EndLine blanks the 59 cells after the comma, up to column 79, and leaves the '#' in columns 1
  // and 80.
  writer.EndLine();
  EXPECT_EQ(screen.RowUtf8(3),
            "#J\u00FCrgen M\u00FCller \u4E2D\u6587," + std::string(59, ' ') + "#");
}

// Display line `row - 2` as characters: screen columns 2-79, trailing blanks cut.
std::string ShownUtf8(const screen::Screen& screen, int row) {
  // Reading by character shows a wide character once, although it takes two cells.
  std::string text = screen.TextAt(row, 2, DisplayWriter::kLineWidth);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::vector<std::string> ShownUtf8Lines(const screen::Screen& screen, int count) {
  std::vector<std::string> lines;
  for (int row = 3; row < 3 + count; ++row)
    lines.push_back(ShownUtf8(screen, row));
  return lines;
}

// Wrapping counts cells: a wide character takes two, a combining mark none, and a character is
// never split between lines (a cut by bytes would leave half a sequence or a mark behind).
TEST(FlowTextTest, WrapsByCellsAndNeverSplitsACharacter) {
  std::string han40;
  for (int i = 0; i < 40; ++i)
    han40 += "\u4E2D";
  std::string han39;
  for (int i = 0; i < 39; ++i)
    han39 += "\u4E2D";
  std::string han38;
  for (int i = 0; i < 38; ++i)
    han38 += "\u4E2D";
  const std::string a77(77, 'a');
  std::string u38;
  for (int i = 0; i < 38; ++i)
    u38 += "\u00FC";
  const std::string u39 = u38 + "\u00FC";
  // Forty wide characters need 80 cells, so 39 fill the 78 and the last one wraps. After "x", only
  // 77 cells are left: 38 characters fit, and the 39th would straddle the edge, so it moves. u39,
  // a blank and u38 come to 78 cells in one line, though they take far more bytes.
  const std::vector<FlowCase> cases = {
      {"40 wide characters: 39 fill the first line", "", han40, {han39, "\u4E2D", ""}},
      {"a wide character does not straddle the line's end",
       "",
       "x" + han40,
       {"x" + han38, "\u4E2D\u4E2D", ""}},
      {"wide word after text moves down first", "x ", han40, {"x", han39, "\u4E2D"}},
      // The screen shows a letter with its mark as the one character they compose to.
      {"a mark stays with its letter in column 78", "", a77 + "e\u0301b", {a77 + "\u00E9", "b"}},
      {"a two-byte letter in column 78 ends the line", "", a77 + "\u00FC", {a77 + "\u00FC", ""}},
      {"two-byte letters fill a line by cells", "", u39 + " " + u38, {u39 + " " + u38, ""}},
  };
  for (const FlowCase& c : cases) {
    SCOPED_TRACE(c.name);
    const screen::Screen screen = Flowed(c);
    EXPECT_EQ(ShownUtf8Lines(screen, static_cast<int>(c.lines.size())), c.lines);
  }
}

// Accented names break exactly where their plain ASCII twins break, wherever they start.
TEST(FlowTextTest, AccentedNamesBreakWhereTheirAsciiTwinsBreak) {
  const std::vector<std::pair<std::string, std::string>> words = {
      {"Jurgen", "J\u00FCrgen"},
      {"Muller", "M\u00FCller"},
      {"Zoe", "Zo\u00EB"},
      {"Angstrom", "\u00C5ngstr\u00F6m"},
  };
  const auto accented = [&](std::string line) {
    for (const auto& [plain, accent] : words) {
      const std::size_t at = line.find(plain);
      if (at != std::string::npos) line.replace(at, plain.size(), accent);
    }
    return line;
  };
  // Prefixes of 40 to 77 x's move the names across every position near the end of the first line,
  // including those where a name meets column 78. Each accented letter takes one cell, so line,
  // column and rows must match the ASCII run once its words are swapped for the accented ones.
  for (int before = 40; before <= 77; ++before) {
    SCOPED_TRACE(before);
    screen::Screen plainScreen;
    screen::Screen utf8Screen;
    DisplayWriter plain(plainScreen, 0, kPlain, FlowOptions{});
    DisplayWriter utf8(utf8Screen, 0, kPlain, FlowOptions{});
    const std::string prefix(static_cast<std::size_t>(before), 'x');
    plain.FlowText(prefix + " Jurgen Muller and Zoe Angstrom");
    utf8.FlowText(prefix + " J\u00FCrgen M\u00FCller and Zo\u00EB \u00C5ngstr\u00F6m");
    EXPECT_EQ(utf8.Line(), plain.Line());
    EXPECT_EQ(utf8.Column(), plain.Column());
    for (int row = 3; row <= 4; ++row)
      EXPECT_EQ(ShownUtf8(utf8Screen, row), accented(ShownUtf8(plainScreen, row))) << row;
  }
}

TEST(FlowTextTest, ExactlyFullLineEndsIt) {
  screen::Screen screen;
  DisplayWriter writer(screen, 0, kPlain, FlowOptions{});
  writer.FlowText(std::string(78, 'x'));
  EXPECT_EQ(writer.Column(), 1);
  EXPECT_EQ(writer.Line(), 2);
  writer.PutChar('y');
  EXPECT_EQ(Shown(screen, 4), "y");
}

TEST(FlowTextTest, EndOfLineCommandBreaksAndAddsEmptyLines) {
  const std::vector<FlowCase> cases = {
      {"two more lines", "", "one\\Cr{2}two", {"one", "", "", "two"}},
      {"blanks around the command go", "", "one \\Cr{2} two", {"one", "", "", "two"}},
      {"empty braces break only", "", "one\\Cr{}two", {"one", "two"}},
      {"no number: break only", "", "one\\Cr{x}two", {"one", "two"}},
      {"unclosed brace: break only", "", "one\\Cr{two", {"one", "two"}},
      {"command first still breaks", "", "\\Cr{1}x", {"", "", "x"}},
      {"after earlier text", "Note: ", "a\\Cr{}b", {"Note: a", "b"}},
  };
  for (const FlowCase& c : cases) {
    SCOPED_TRACE(c.name);
    screen::Screen screen;
    DisplayWriter writer(screen, 0, kPlain, EolOn());
    for (const char ch : c.before)
      writer.PutChar(ch);
    writer.FlowText(c.text);
    EXPECT_EQ(ShownLines(screen, static_cast<int>(c.lines.size())), c.lines);
    // In each case, writing ends on the last listed line, so Line equals the number of lines.
    EXPECT_EQ(writer.Line(), static_cast<int>(c.lines.size()));
  }
}

TEST(FlowTextTest, EndOfLineCommandCountIsBounded) {
  screen::Screen screen;
  DisplayWriter writer(screen, 0, kPlain, EolOn());
  writer.FlowText("a\\Cr{99999999999}b\\Cr{5000}c");
  // Too large for a number: a break only; then at most 1000 empty lines.
  EXPECT_EQ(Shown(screen, 4), "b");
  EXPECT_EQ(writer.Line(), 2 + 1 + 1000);
}

TEST(FlowTextTest, EndOfLineCommandShownAsTextWhenOff) {
  screen::Screen screen;
  DisplayWriter writer(screen, 0, kPlain, FlowOptions{false, "\\Cr{", false});
  writer.FlowText("one\\Cr{2}two");
  EXPECT_EQ(Shown(screen, 3), "one\\Cr{2}two");
  EXPECT_EQ(writer.Line(), 1);
}

TEST(FlowTextTest, TildeShownAsBlankUnlessEscaped) {
  for (const bool tildeToSpace : {true, false}) {
    SCOPED_TRACE(tildeToSpace);
    screen::Screen screen;
    DisplayWriter writer(screen, 0, kPlain, FlowOptions{false, "", tildeToSpace});
    writer.FlowText("A~B \\~C");
    // Only an unescaped tilde turns into a blank; "\~" is shown as typed in both modes.
    EXPECT_EQ(Shown(screen, 3), tildeToSpace ? "A B \\~C" : "A~B \\~C");
  }
}

TEST(FlowTextTest, WritesInTheCurrentAttributeAndClearsInThePlainOne) {
  screen::Screen screen;
  // Rows 3 to 24 are filled with x in the normal attribute, so both what EndLine clears and what
  // it leaves can be seen.
  screen.FillArea(3, 1, 22, 80, 'x', screen::kNormalAttr);
  DisplayWriter writer(screen, 0, kPlain, FlowOptions{});
  writer.SetAttr(kBright);
  writer.FlowText("ab");
  writer.EndLine();
  EXPECT_EQ(screen.RowText(3), "xab" + std::string(76, ' ') + "x");
  // The written letters keep the bright attribute, while the cleared rest of the line, columns 4
  // to 79, is in the plain one.
  EXPECT_EQ(screen.CellAttrAt(2, 3), kBright);
  EXPECT_EQ(screen.CellAttrAt(4, 3), kPlain);
  EXPECT_EQ(screen.CellAttrAt(79, 3), kPlain);
  EXPECT_EQ(screen.CellAttrAt(80, 3), screen::kNormalAttr);  // the frame column is not touched
}

TEST(FlowTextTest, OnlyLinesInTheViewReachTheScreen) {
  screen::Screen screen;
  screen.FillArea(1, 1, 25, 80, '#', screen::kNormalAttr);
  DisplayWriter writer(screen, 2, kPlain, FlowOptions{});
  for (int line = 1; line <= 30; ++line) {
    writer.FlowText("line" + std::to_string(line));
    writer.EndLine();
  }
  EXPECT_EQ(Shown(screen, 3), "line3");
  EXPECT_EQ(Shown(screen, 24), "line24");
  for (const int row : {1, 2, 25})
    EXPECT_EQ(screen.RowText(row), std::string(80, '#')) << row;
  EXPECT_EQ(writer.Line(), 31);
}

TEST(FlowTextTest, LineBreakCounts) {
  const std::string x78(78, 'x');
  struct BreakCase {
    const char* name;
    std::string before;
    int count;
    int line;                        // where writing goes on
    std::vector<std::string> lines;  // rows 3 on: cleared, filled or left as they were
  };
  // line and column give where writing resumes. lines lists rows from 3 down, where a row of 78
  // x's is one that LineBreaks left filled.
  const std::vector<BreakCase> cases = {
      {"0 at the start of a line does nothing", "", 0, 1, {x78, x78}},
      {"0 after text ends the line", "ab", 0, 2, {"ab", x78}},
      {"1 at the start of a line leaves it empty", "", 1, 2, {"", "", x78}},
      {"3 after text", "ab", 3, 4, {"ab", "", "", "", x78}},
  };
  for (const BreakCase& c : cases) {
    SCOPED_TRACE(c.name);
    screen::Screen screen;
    // Columns 2 to 79 of rows 3 to 24 are filled with x, so any row that LineBreaks clears shows
    // up as empty.
    screen.FillArea(3, 2, 22, 78, 'x', kPlain);
    DisplayWriter writer(screen, 0, kPlain, FlowOptions{});
    for (const char ch : c.before)
      writer.PutChar(ch);
    writer.LineBreaks(c.count);
    EXPECT_EQ(writer.Line(), c.line);
    EXPECT_EQ(writer.Column(), 1);
    EXPECT_EQ(ShownLines(screen, static_cast<int>(c.lines.size())), c.lines);
  }
}

}  // namespace
}  // namespace quarto::display

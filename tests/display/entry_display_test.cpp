/*
 * Tests the entry view: each test writes hand-built format code into the fixture's show format,
 * draws the fixture's entry through display_, and then reads back screen characters, attributes
 * and the field zones the display recorded. The view fills rows 3 to 24 between a framed top edge
 * on row 2 and a bottom edge on row 25, with side edges in columns 1 and 80. Shown reads the text
 * of one view row. The first test covers FrameFileLabel alone, which shortens file names by screen
 * cells for the bottom edge.
 */
#include "display/entry_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/encoding.h"
#include "display/entry_view_fixture.h"
#include "display/show_format_compiler.h"
#include "screen/screen.h"

namespace quarto::display {
namespace {

using namespace display_testing;
using screen::MakeAttr;

constexpr screen::Attr kPlain = MakeAttr(7, 1);    // `entry` colour 1
constexpr screen::Attr kBright = MakeAttr(14, 1);  // `entry` colour 2
constexpr screen::Attr kEdit = MakeAttr(15, 4);    // `entry` colour 3
// Checked as a byte of RowText on the top and bottom edges where no label or number is drawn.
constexpr std::uint8_t kHorizontal = 205;
// The side edges are checked as characters through CellCharAt rather than through the row text.
constexpr char32_t kVertical = U'║';

class EntryDisplayTest : public EntryViewFixture {
 protected:
  // Entry colours 1 to 3 get distinct attributes, so each CellAttrAt check tells which role
  // painted a cell.
  EntryDisplayTest() {
    colours_.Get(config::ColourRole::kEntry, 1) = kPlain;
    colours_.Get(config::ColourRole::kEntry, 2) = kBright;
    colours_.Get(config::ColourRole::kEntry, 3) = kEdit;
  }

  int Draw(const Code& code, const DrawRequest& request = {}, const FrameLabel& label = {}) {
    showFormat_.formatCode = code;
    return display_.DrawEntry(entry_, label, request);
  }

  // What the view shows on `row`: screen columns 2-79, trailing blanks cut.
  std::string Shown(int row) const {
    std::string text = screen_.RowText(row).substr(1, 78);
    // On an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so such a row
    // comes back empty.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
};

std::string Repeat(std::string_view text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i)
    repeated += text;
  return repeated;
}

// The cases show the rule: a name of up to 30 cells shows whole, and a longer one becomes ".."
// plus the tail that fits 28 cells. A mark goes before the dots: "+" in link mode, otherwise "*"
// when read-only. With 20 wide characters and an "x", only 13 wide characters fit beside the "x",
// because a 14th would need 29 cells.
TEST(FrameFileLabelTest, LongNamesKeepTheirEndAndMarksGoInFront) {
  const std::string name30(30, 'n');
  const std::string name40 = "abcdefghijklmnopqrstuvwxyz0123456789.bib";
  struct LabelCase {
    std::string fileName;
    bool linkMode;
    bool readOnly;
    std::string shown;
  };
  const std::vector<LabelCase> cases = {
      {"refs.bib", false, false, "refs.bib"},
      {name30, false, false, name30},
      {name40, false, false, "..mnopqrstuvwxyz0123456789.bib"},
      {name40, true, false, "+..mnopqrstuvwxyz0123456789.bib"},
      {"refs.bib", false, true, "*refs.bib"},
      {"refs.bib", true, true, "+refs.bib"},
      // Counted in cells: 20 two-byte letters fit whole; wide characters are never halved.
      {Repeat("\u00FC", 20), false, false, Repeat("\u00FC", 20)},
      {Repeat("\u00FC", 40), false, false, ".." + Repeat("\u00FC", 28)},
      {"x" + Repeat("\u4E2D", 20), false, false, ".." + Repeat("\u4E2D", 14)},
      {Repeat("\u4E2D", 20) + "x", false, false, ".." + Repeat("\u4E2D", 13) + "x"},
  };
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(c.fileName);
    EXPECT_EQ(FrameFileLabel({c.fileName, c.linkMode, c.readOnly}), c.shown);
  }
}

TEST_F(EntryDisplayTest, FrameShowsKeyTypeFileAndNumbers) {
  entry_.entryType = " Bo ok";
  entry_.number = 3;
  entry_.position = 7;
  const FrameLabel label{"abcdefghijklmnopqrstuvwxyz0123456789.bib", false, false};

  Draw(Text("x") + kEol, {}, label);
  EXPECT_EQ(entry_.entryType, "book");  // normalised in the entry itself
  const std::string top = screen_.RowText(2);
  const std::string bottom = screen_.RowText(25);
  // Seven characters starting at 0-based 36 leave 36 edge cells to their left and 37 to their
  // right.
  EXPECT_EQ(top.substr(36, 7), "knuth84");  // centred
  // Without showNumbers only the position 7 shows before the top right corner; with it, the number
  // 3 comes first, as checked below.
  EXPECT_EQ(top.substr(75, 5),
            "\xCD\xCD"
            "7\xCD\x1E");
  // The bottom edge carries the same shortened label that FrameFileLabel gives this name, and the
  // normalised type sits near the right corner.
  EXPECT_EQ(bottom.substr(0, 34), "\x1F\xCD..mnopqrstuvwxyz0123456789.bib\xCD\xCD");
  EXPECT_EQ(bottom.substr(72, 8),
            "\xCD\xCD"
            "book\xCD\x1F");
  // Every view row from 3 to 24 has both side edges.
  for (int row = 3; row <= 24; ++row) {
    ASSERT_EQ(screen_.CellCharAt(1, row), kVertical) << row;
    ASSERT_EQ(screen_.CellCharAt(80, row), kVertical) << row;
  }
  EXPECT_EQ(Shown(3), "x");
  // When not editing, the whole top edge, corners included, is in entry colour 1.
  for (const int column : {1, 40, 80})
    EXPECT_EQ(screen_.CellAttrAt(column, 2), kPlain) << column;

  // Both numbers while a pattern is active.
  Draw(Text("x") + kEol, {.showNumbers = true}, label);
  EXPECT_EQ(screen_.RowText(2).substr(74, 6),
            "\xCD"
            "3\xCD"
            "7\xCD\x1E");
}

TEST_F(EntryDisplayTest, EditingFrameHasItsOwnColourAndNoFileLabel) {
  entry_.number = 0;  // a new entry: no numbers
  Draw(Text("x") + kEol, {.editing = true}, FrameLabel{"refs.bib", false, false});
  const std::string bottom = screen_.RowText(25);
  // While editing, the bottom edge has no file label, so the 40 cells after its corner are plain
  // edge.
  EXPECT_EQ(bottom.substr(1, 40), std::string(40, static_cast<char>(kHorizontal)));
  // Number 0 marks a new entry, so no numbers show before the top right corner.
  EXPECT_EQ(screen_.RowText(2).substr(70, 9), std::string(9, static_cast<char>(kHorizontal)));
  // Lines and corners in the editing colour, the key and type in the plain one.
  for (const auto& [column, row] :
       std::vector<std::pair<int, int>>{{1, 2}, {80, 2}, {1, 25}, {80, 25}, {10, 2}, {1, 12}})
    EXPECT_EQ(screen_.CellAttrAt(column, row), kEdit) << column << "," << row;
  // Column 37 holds the key and column 76 a letter of the type; both stay in entry colour 1 inside
  // the editing frame.
  EXPECT_EQ(screen_.CellAttrAt(37, 2), kPlain);
  EXPECT_EQ(screen_.CellAttrAt(76, 25), kPlain);
}

TEST_F(EntryDisplayTest, CornersKeptWithoutMouse) {
  settings_.MouseEnabled = false;
  for (const auto& [column, row] :
       std::vector<std::pair<int, int>>{{1, 2}, {80, 2}, {1, 25}, {80, 25}})
    screen_.PutCell(row, column, '#', screen::kNormalAttr);
  // With the mouse off, the corner characters placed beforehand stay as they were, while their
  // attribute is still repainted.
  Draw(Text("x") + kEol);
  EXPECT_EQ(screen_.RowText(2).front(), '#');
  EXPECT_EQ(screen_.RowText(25).back(), '#');
  EXPECT_EQ(screen_.CellAttrAt(1, 2), kPlain);  // repainted in the frame colour
}

TEST_F(EntryDisplayTest, NestedColourGroupsFallBackToPlainColour) {
  const screen::Attr red = MakeAttr(4, 0);
  // The bold group inside red ends in entry colour 1, not the red around it, so "c" is plain even
  // though it is still inside the colour group.
  Draw(Colour(red, Text("a") + Bold(Text("b")) + Text("c")) + Text("d") + kEol);
  EXPECT_EQ(Shown(3), "abcd");
  const std::vector<screen::Attr> expected = {red, kBright, kPlain, kPlain, kPlain};
  for (int column = 2; column <= 6; ++column)
    EXPECT_EQ(screen_.CellAttrAt(column, 3), expected[column - 2]) << column;
}

TEST_F(EntryDisplayTest, NameAndValueShowTheCapitalisedNameInBold) {
  Draw(NameValue(kAuthor) + kEol + NameValue(kEditor) + Text("end") + kEol);
  EXPECT_EQ(Shown(3), "Author: Knuth");
  EXPECT_EQ(Shown(4), "end");  // an absent field shows nothing, name included
  // "Author: " fills columns 2 to 9 in the bright colour, and the value starts plain in column 10.
  EXPECT_EQ(screen_.CellAttrAt(2, 3), kBright);
  EXPECT_EQ(screen_.CellAttrAt(9, 3), kBright);  // the blank after ":"
  EXPECT_EQ(screen_.CellAttrAt(10, 3), kPlain);
}

TEST_F(EntryDisplayTest, ValuesFollowTheEndOfLineAndTildeSettings) {
  entry_ = MakeEntry("book", "k", {{kTitle, "A~B\\n{1}C"}});
  settings_.TildeToSpace = true;
  settings_.EolString = "\\n{";
  // The end-of-line string, then a count and "}", breaks the value: "\n{1}" leaves one empty row
  // between "A B" and "C", and the tilde shows as a blank.
  Draw(Value(kTitle) + kEol);
  EXPECT_EQ((std::vector<std::string>{Shown(3), Shown(4), Shown(5)}),
            (std::vector<std::string>{"A B", "", "C"}));

  settings_.TildeToSpace = false;
  // With both settings off, the command and the tilde show as written and no break follows.
  settings_.EolDisplay = false;
  Draw(Value(kTitle) + kEol);
  EXPECT_EQ(Shown(3), "A~B\\n{1}C");
  EXPECT_EQ(Shown(4), "");
}

struct ChainCase {
  const char* name;
  std::vector<std::pair<int, std::string>> values;
  std::string shown;
};

TEST_F(EntryDisplayTest, ConditionalChainsShowTheFirstGroupThatHolds) {
  const Code chain = If(FieldByte(kEditor), Text("E")) + ElseIf(FieldByte(kAuthor), Text("A")) +
                     Else(Text("-")) + Text("|") + kEol;
  // Each case rebuilds the entry with only the listed fields; with both editor and author present,
  // the if group wins and the rest of the chain is passed over.
  const std::vector<ChainCase> cases = {
      {"if holds", {{kEditor, "Ed"}, {kAuthor, "Au"}}, "E|"},
      {"elseif holds", {{kAuthor, "Au"}}, "A|"},
      {"else", {{kTitle, "T"}}, "-|"},
  };
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.name);
    entry_ = MakeEntry("book", "k", c.values);
    Draw(chain);
    EXPECT_EQ(Shown(3), c.shown);
  }
}

TEST_F(EntryDisplayTest, ElseIfAfterShownGroupIsNotEvaluated) {
  // "+" alone would end the program if it were evaluated.
  Draw(If(FieldByte(kAuthor), Text("A")) + ElseIf(Text("+"), Text("X")) + Else(Text("Z")) + kEol);
  EXPECT_EQ(Shown(3), "A");
}

TEST_F(EntryDisplayTest, SkippedGroupsEndAtTheirOwnLevel) {
  struct SkipCase {
    const char* name;
    Code code;
    std::string shown;
  };
  // A group's end byte is 201 + its level, so a level-1 group ends at 202 and a level-2 group at
  // 203. Skipping a false group must find its own end, step over nested groups, and not take an
  // operand byte of 202 (a colour or a line count) for that end.
  const std::vector<SkipCase> cases = {
      {"inner false group skips only itself",
       If(FieldByte(kAuthor), Text("a") + If(FieldByte(kEditor), Text("e"), 2) + Text("b")) +
           Text("c"),
       "abc"},
      {"outer false group skips the inner one",
       If(FieldByte(kEditor), Text("a") + If(FieldByte(kAuthor), Text("e"), 2)) + Text("c"), "c"},
      {"inside a bold group", Bold(Text("b") + If(FieldByte(kEditor), Text("x"), 2)) + Text("c"),
       "bc"},
      {"type condition", If(TypeByte(kBook) + Text("^"), Text("x")) + Text("y"), "y"},
      {"a colour byte equal to the end byte does not end the skip",
       If(FieldByte(kEditor), Colour(202, Text("hidden")) + Text("more")) + Text("shown"), "shown"},
      {"a count byte equal to the end byte does not end the skip",
       If(FieldByte(kEditor), Cr(202) + Text("more")) + Text("shown"), "shown"},
  };
  for (const SkipCase& c : cases) {
    SCOPED_TRACE(c.name);
    Draw(c.code + kEol);
    EXPECT_EQ(Shown(3), c.shown);
    EXPECT_EQ(Shown(4), "");
  }
}

TEST_F(EntryDisplayTest, ConfigurationErrorsOfConditions) {
  // A lone operator or a lone "^" ends drawing with a Fatal whose message quotes the condition.
  EXPECT_EQ(FatalMessageOf([&] { Draw(If(Text("+"), Text("x"))); }),
            "Config error 1 in logical expression \"+\"");
  EXPECT_EQ(FatalMessageOf([&] { Draw(If(Text("^"), Text("x"))); }),
            "Config error 2 in logical expression \"^\"");

  // Error 3 is reported and drawing goes on with the top value (title: present).
  Draw(If(FieldByte(kEditor) + FieldByte(kTitle), Text("x")) + Text("y") + kEol);
  EXPECT_EQ(messages_.errors,
            std::vector<std::string>{" Config error 3 in logical expression \"\x83\x81\" "});
  EXPECT_EQ(Shown(3), "xy");
}

TEST_F(EntryDisplayTest, LineBreakCommandsInTheFormat) {
  const int last =
      Draw(Text("a") + Cr(0) + Cr(0) + Text("b") + Cr(2) + Text("c") + kEol + kEol + Text("d"));
  const std::vector<std::string> expected = {"a", "b", "", "c", "", "d", ""};
  for (int line = 1; line <= 7; ++line)
    EXPECT_EQ(Shown(line + 2), expected[line - 1]) << line;
  EXPECT_EQ(last, 6);
}

TEST_F(EntryDisplayTest, LongValueShownInFullOverManyLines) {
  std::string value;
  for (int word = 1; value.size() < 5000; ++word) {
    if (!value.empty()) value += ' ';
    // The words run w0001, w0002 and so on, all five characters long, so wrapping never has to cut
    // a word.
    value += "w" + std::to_string(10000 + word).substr(1);
  }
  entry_ = MakeEntry("book", "k", {{kTitle, value}});
  const Code code = Value(kTitle) + kEol;
  const int last = Draw(code);
  ASSERT_GT(last, 60);

  // Page through the view and put the lines back together.
  std::string shown;
  // Each page shows 22 rows and rows past last are skipped; joining rows with a blank gives back
  // the value only if wrapping breaks at blanks and drops just those blanks.
  for (int top = 0; top < last; top += 22) {
    Draw(code, {.top = top});
    for (int row = 3; row <= 24 && top + row - 2 < last; ++row) {
      ASSERT_LE(Shown(row).size(), 78u);
      if (!shown.empty()) shown += ' ';
      shown += Shown(row);
    }
  }
  EXPECT_EQ(shown, value);
}

TEST_F(EntryDisplayTest, ScrollsByDisplayLines) {
  Code code;
  for (int line = 1; line <= 30; ++line)
    code = code + Text("line" + std::to_string(100 + line).substr(1)) + kEol;

  EXPECT_EQ(Draw(code), 31);
  EXPECT_EQ(Shown(3), "line01");
  EXPECT_EQ(Shown(24), "line22");
  const std::string topEdge = screen_.RowText(2);
  const std::string bottomEdge = screen_.RowText(25);

  EXPECT_EQ(Draw(code, {.top = 8}), 31);
  EXPECT_EQ(Shown(3), "line09");
  EXPECT_EQ(Shown(24), "line30");
  EXPECT_EQ(screen_.RowText(2), topEdge);
  EXPECT_EQ(screen_.RowText(25), bottomEdge);

  Draw(code, {.top = 20});
  EXPECT_EQ(Shown(12), "line30");
  for (int row = 13; row <= 24; ++row)
    EXPECT_EQ(Shown(row), "") << row;
}

TEST_F(EntryDisplayTest, ShorterEntryLeavesNothingOfTheLongerOne) {
  Code longer;
  for (int line = 1; line <= 30; ++line)
    longer = longer + Text(std::string(78, 'x')) + kEol;
  Draw(longer);
  // Drawing the short entry clears every row the longer one filled and resets their attributes to
  // the plain colour.
  Draw(Text("short"));
  EXPECT_EQ(Shown(3), "short");
  for (int row = 4; row <= 24; ++row)
    EXPECT_EQ(Shown(row), "") << row;
  EXPECT_EQ(screen_.CellAttrAt(50, 3), kPlain);
}

TEST_F(EntryDisplayTest, FieldZonesRecordWhereValuesLanded) {
  entry_ = MakeEntry("book", "k", {{kTitle, "The TeXbook"}, {kAuthor, "Knuth"}, {kYear, "1984"}});
  const Code code = Text("Title: ") + Value(kTitle) + kEol + NameValue(kAuthor) + kEol +
                    Value(kNote) + Value(kYear) + kEol;
  Draw(code);
  // Zones read field, start column, start row, end column, end row. "Title: " fills columns 2 to
  // 8, so the 11 characters of the title take columns 9 to 19; the absent note leaves no zone, and
  // the year starts in column 2.
  EXPECT_EQ(
      display_.FieldZones(),
      (std::vector<FieldZone>{{kTitle, 9, 3, 19, 3}, {kAuthor, 2, 4, 14, 4}, {kYear, 2, 5, 5, 5}}));
  // Scrolled by one line: the first zone lies above the view.
  Draw(code, {.top = 1});
  // Scrolling moves every zone's rows up by one while its columns stay the same.
  EXPECT_EQ(
      display_.FieldZones(),
      (std::vector<FieldZone>{{kTitle, 9, 2, 19, 2}, {kAuthor, 2, 3, 14, 3}, {kYear, 2, 4, 5, 4}}));
}

TEST_F(EntryDisplayTest, FieldZonesOfValuesThatFillOrPassTheLine) {
  struct ZoneCase {
    const char* name;
    std::string title;
    FieldZone titleZone;
    FieldZone yearZone;
  };
  // Worked cases: 100 letters fill columns 2 to 79 of row 3 and 22 cells of row 4, ending at
  // column 23. With "x" and 39 wide characters, "x" and 38 of them fill columns 2 to 78, and the
  // last one, needing two cells with only one left, goes to columns 2 and 3 of the next row.
  const std::vector<ZoneCase> cases = {
      // A value that ends exactly at the line's end: its zone ends at column 79 of its own
      // row, so the next field's first row belongs to the next field.
      {"exactly 78", std::string(78, 't'), {kTitle, 2, 3, 79, 3}, {kYear, 2, 4, 5, 4}},
      {"wrapped", std::string(100, 't'), {kTitle, 2, 3, 23, 4}, {kYear, 24, 4, 27, 4}},
      {"ends with a line break", "one\\Cr{1}", {kTitle, 2, 3, 79, 3}, {kYear, 2, 5, 5, 5}},
      // Zones count cells: 50 wide characters take 100 cells, as 100 letters do.
      {"wide characters wrapped",
       Repeat("\u4E2D", 50),
       {kTitle, 2, 3, 23, 4},
       {kYear, 24, 4, 27, 4}},
      {"a wide character that does not fit moves down",
       "x" + Repeat("\u4E2D", 39),
       {kTitle, 2, 3, 3, 4},
       {kYear, 4, 4, 7, 4}},
      {"two-byte letters", Repeat("\u00E9", 30), {kTitle, 2, 3, 31, 3}, {kYear, 32, 3, 35, 3}},
  };
  for (const ZoneCase& c : cases) {
    SCOPED_TRACE(c.name);
    entry_ = MakeEntry("book", "k", {{kTitle, c.title}, {kYear, "1984"}});
    Draw(Value(kTitle) + Value(kYear) + kEol);
    EXPECT_EQ(display_.FieldZones(), (std::vector<FieldZone>{c.titleZone, c.yearZone}));
  }
}

// A click on the author after a wrapped CJK title finds the author: its zone starts in the cell
// where the author shows.
TEST_F(EntryDisplayTest, ZoneAfterAWideTitleStartsWhereTheNextValueShows) {
  entry_ =
      MakeEntry("book", "k",
                {{kTitle, Repeat("\u4E2D\u6587", 25)}, {kAuthor, "Zo\u00EB \u00C5ngstr\u00F6m"}});
  Draw(Value(kTitle) + Text(" ") + Value(kAuthor) + kEol);
  ASSERT_EQ(display_.FieldZones().size(), 2u);
  const FieldZone author = display_.FieldZones()[1];
  // 50 wide characters take 100 cells: 39 of them fill row 3 and 11 take columns 2 to 23 of row 4,
  // the blank takes 24, and the 12 characters of the name take 25 to 36.
  EXPECT_EQ(author, (FieldZone{kAuthor, 25, 4, 36, 4}));
  EXPECT_EQ(screen_.TextAt(author.startRow, author.startColumn, 12), "Zo\u00EB \u00C5ngstr\u00F6m");
  EXPECT_EQ(display_.FieldZones()[0].endColumn, 23);
}

// Values arrive decoded from the file's encoding: the same name from a Latin-1 and from a CP850
// file shows the same cells.
TEST_F(EntryDisplayTest, NamesFromEightBitFilesShowTheSameCells) {
  std::vector<std::string> rows;
  for (const auto& [bytes, encoding] : std::vector<std::pair<std::string, text::Encoding>>{
           {"J\xFCrgen M\xFCller and Zo\xEB \xC5ngstr\xF6m", text::Encoding::kCp1252},
           {"J\x81rgen M\x81ller and Zo\x89 \x8Fngstr\x94m", text::Encoding::kCp850},
           {"J\u00FCrgen M\u00FCller and Zo\u00EB \u00C5ngstr\u00F6m", text::Encoding::kUtf8}}) {
    // DecodeToUtf8 turns each file's bytes into UTF-8 before they reach the entry, so the display
    // sees the same text in all three cases.
    entry_ = MakeEntry("book", "k", {{kAuthor, text::DecodeToUtf8(bytes, encoding)}});
    Draw(Text("By ") + Value(kAuthor) + kEol);
    rows.push_back(screen_.RowUtf8(3));
  }
  EXPECT_EQ(rows[0], rows[2]);
  EXPECT_EQ(rows[1], rows[2]);
  EXPECT_EQ(screen_.TextAt(3, 2, 33), "By J\u00FCrgen M\u00FCller and Zo\u00EB \u00C5ngstr\u00F6m");
}

// With showaccents the view shows accent commands as their characters (and wraps and records
// zones by what it shows); without it the commands show as written. The entry is not changed.
TEST_F(EntryDisplayTest, ShowAccentsShowsCommandsAsCharacters) {
  struct AccentCase {
    bool showAccents;
    std::string shown;
    FieldZone zone;
  };
  const std::vector<AccentCase> cases = {
      {true, "By M\u00FCller, G\u00F6del and Erd\u0151s", {kAuthor, 5, 3, 27, 3}},
      {false, "By M\\\"uller, G{\\\"o}del and Erd\\H{o}s", {kAuthor, 5, 3, 37, 3}},
  };
  const std::string value = "M\\\"uller, G{\\\"o}del and Erd\\H{o}s";
  for (const AccentCase& c : cases) {
    SCOPED_TRACE(c.showAccents);
    settings_.ShowAccents = c.showAccents;
    entry_ = MakeEntry("book", "k", {{kAuthor, value}});
    Draw(Text("By ") + Value(kAuthor) + kEol);
    EXPECT_EQ(screen_.TextAt(3, 2, 78).substr(0, c.shown.size()), c.shown);
    // "By " takes columns 2 to 4, so the zone starts at column 5 and ends after the shown text: 23
    // cells with accents shown, 33 as written.
    EXPECT_EQ(display_.FieldZones(), std::vector<FieldZone>{c.zone});
    EXPECT_EQ(entry_.Value(kAuthor), value);
  }
}

// The key on the top edge follows showaccents too, centred by the cells it shows in.
TEST_F(EntryDisplayTest, ShowAccentsShowsTheKeyOnTheFrame) {
  entry_.key = "M\\\"uller20";
  for (const bool showAccents : {true, false}) {
    SCOPED_TRACE(showAccents);
    settings_.ShowAccents = showAccents;
    Draw(Text("x"));
    // Shown with accents, the key is 8 cells, so the 10 cells from column 36 include one edge cell
    // on each side; written out, it is 10 cells and fills them.
    EXPECT_EQ(screen_.TextAt(2, 36, 10),
              showAccents ? "\u2550M\u00FCller20\u2550" : "M\\\"uller20");
    EXPECT_EQ(entry_.key, "M\\\"uller20");
  }
}

TEST_F(EntryDisplayTest, AtMostFiftyZonesButEveryValueShown) {
  entry_ = MakeEntry("book", "k", {{kYear, "19"}});
  Code code;
  for (int i = 0; i < 60; ++i)
    code = code + Value(kYear) + Text(" ");
  Draw(code + kEol);
  EXPECT_EQ(display_.FieldZones().size(), 50u);  // 26 values on a line
  // "19 " takes 3 cells, so 26 values fit a row; the 50th is the 24th on row 4, at column 2 + 23 ×
  // 3 = 71, and values 51 to 60 still show but get no zone.
  EXPECT_EQ(display_.FieldZones().back(), (FieldZone{kYear, 71, 4, 72, 4}));
  const std::string shown = Shown(3) + Shown(4) + Shown(5);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), '9'), 60);
}

TEST_F(EntryDisplayTest, AllFieldsViewListsPresentFieldsWithNames) {
  Code allFields;
  // For each field in table order this is If(FieldByte(f), NameValue(f) + Cr(0)): an absent field
  // is skipped, and a present one shows its name and value on a row of its own.
  for (int field = 1; field <= fields_.Length(); ++field)
    allFields = allFields + Code{4,
                                 static_cast<std::uint8_t>(128 + field),
                                 6,
                                 11,
                                 static_cast<std::uint8_t>(128 + field),
                                 3,
                                 0,
                                 202};
  showFormat_.allFieldsFormat = allFields;
  entry_ = MakeEntry("book", "k", {{kYear, "1984"}, {kTitle, "T"}});

  showFormat_.formatCode = Text("format") + kEol;
  // viewMode 0 draws the all-fields format instead of the format code, so the title comes before
  // the year even though the entry holds the year first.
  display_.DrawEntry(entry_, {}, {.viewMode = 0});
  EXPECT_EQ(Shown(3), "Title: T");
  EXPECT_EQ(Shown(4), "Year: 1984");
  EXPECT_EQ(Shown(5), "");
  EXPECT_EQ(screen_.CellAttrAt(2, 4), kBright);
  EXPECT_EQ(screen_.CellAttrAt(8, 4), kPlain);

  // viewMode 1 goes back to the entry's format code.
  display_.DrawEntry(entry_, {}, {.viewMode = 1});
  EXPECT_EQ(Shown(3), "format");
}

// Every field of the entry, declared or not, shows with its name. In table order the declared
// fields come first as the table lists them (the later of two "title" slots counts), then the
// others as the file has them; in file order every named slot shows where the file has it. Text
// that is no field never shows, and each zone tells which field or slot it shows.
TEST_F(EntryDisplayTest, AllFieldsViewShowsUndeclaredFieldsInEitherOrder) {
  showFormat_.allFieldsFormat = AllFieldsFormat(fields_);
  // The reader appended a row for "zeta", which later entries may since have taken.
  fields_.Append({"zeta"});
  entry_ = MakeEntry("book", "k", {{kYear, "1984"}});
  entry_.slots.insert(entry_.slots.begin(), {"zeta", "Z"});
  // slotOf holds 1-based slot numbers: zeta's new row 6 points at slot 1, and the year at slot 2
  // now that the zeta slot comes before it.
  entry_.slotOf.at(6) = 1;
  entry_.slotOf.at(kYear) = 2;
  entry_.slots.push_back({"", "% a comment", true});
  entry_.slots.push_back({"title", "First"});
  entry_.slots.push_back({"urldate", "2024-01-02"});
  entry_.slots.push_back({"title", "Second"});
  // Title now points at slot 6, the second title slot, so no field row points at the first title
  // in slot 4.
  entry_.slotOf.at(kTitle) = 6;

  // Zones read (field, slot): a slot that a field row points at is recorded by its field with slot
  // 0, any other slot by field 0 and its slot number, as zeta, the first title and urldate are.
  // The comment in slot 3 shows nowhere. Zeta's row was appended after the format was built, so it
  // counts as undeclared.
  const struct {
    config::AllFieldsOrder order;
    std::vector<std::string> rows;
    std::vector<std::pair<int, int>> zones;  // field, slot
  } cases[] = {
      {config::AllFieldsOrder::kTable,
       {"Title: Second", "Year: 1984", "Zeta: Z", "Urldate: 2024-01-02", ""},
       {{kTitle, 0}, {kYear, 0}, {0, 1}, {0, 5}}},
      {config::AllFieldsOrder::kFile,
       {"Zeta: Z", "Year: 1984", "Title: First", "Urldate: 2024-01-02", "Title: Second", ""},
       {{0, 1}, {kYear, 0}, {0, 4}, {0, 5}, {kTitle, 0}}},
  };
  for (const auto& c : cases) {
    settings_.allFieldsOrder = c.order;
    const int lines = display_.DrawEntry(entry_, {}, {.viewMode = 0});
    std::vector<std::string> rows;
    for (int row = 3; row < 3 + static_cast<int>(c.rows.size()); ++row)
      rows.push_back(Shown(row));
    EXPECT_EQ(rows, c.rows);
    // The returned line count includes the empty row after the last field's line break.
    EXPECT_EQ(lines, static_cast<int>(c.rows.size()));
    std::vector<std::pair<int, int>> zones;
    for (const FieldZone& zone : display_.FieldZones())
      zones.emplace_back(zone.field, zone.slot);
    EXPECT_EQ(zones, c.zones);
    // Names are bright, values plain, whatever the field.
    EXPECT_EQ(screen_.CellAttrAt(2, 5), kBright);
    EXPECT_EQ(screen_.CellAttrAt(12, 6), kPlain);
  }
}

}  // namespace
}  // namespace quarto::display

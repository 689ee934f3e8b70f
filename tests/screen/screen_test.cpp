/*
 * Tests Screen's cell grid at its 80 by 25 minimum. Writes take a one-based row then column and
 * are clipped to the screen; reads take column then row, and an off-screen read gives a blank.
 * Most cases fill the screen with the pictures pattern, apply the expected change by hand to a
 * copy of Cells(), and compare whole grids with FirstDifference, so any stray write shows as its
 * first differing cell. Further cases pin MakeAttr's packing, the code page 437 and UTF-8
 * readbacks, how WriteAt splits text into cells by display width with marks, clusters and
 * undecodable bytes, and that a wide character never keeps one half alone.
 */
#include "screen/screen.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "screen/attributes.h"
#include "screen/screen_pictures.h"

namespace quarto::screen {
namespace {

using pictures::CellOf;
using pictures::Cells;
using pictures::FillWithPattern;
using pictures::FirstDifference;

// Holds what each cell of a fresh screen contains, and what GetCellWord gives off the screen.
const Cell kBlank{' ', kNormalAttr};

TEST(ScreenCellTest, FreshScreenIsBlankAtLevelOne) {
  Screen screen;
  for (const Cell& cell : screen.Cells())
    ASSERT_EQ(cell, kBlank);
  EXPECT_EQ(screen.Level(), 1);
  EXPECT_EQ(screen.WindowAttr(), kNormalAttr);
  EXPECT_EQ(screen.RowText(1), std::string(80, ' '));
}

// Here written tells whether PutCell at that position must change exactly that one cell.
struct PutCellCase {
  int row;
  int column;
  bool written;
};

TEST(ScreenCellTest, PutCellWritesOnlyOnTheScreen) {
  // Rows run 1..25 and columns 1..80. A row or column of 0, 26 or 81 changes nothing, the corner
  // 25,81 included.
  const PutCellCase cases[] = {{1, 1, true},   {25, 80, true},  {13, 40, true},
                               {0, 1, false},  {26, 1, false},  {1, 0, false},
                               {1, 81, false}, {-1, -1, false}, {25, 81, false}};
  for (const PutCellCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "row " << c.row << " col " << c.column);
    Screen screen;
    Cells expected = screen.Cells();
    if (c.written) CellOf(expected, c.row, c.column) = Cell{'Q', 0x1E};
    screen.PutCell(c.row, c.column, 'Q', 0x1E);
    EXPECT_EQ(FirstDifference(screen.Cells(), expected), "");
  }
}

// PutCell takes row, column, while GetCellWord, CellCharAt and CellAttrAt take column, row.
// Reading at (3, 7) therefore looks at column 3, row 7, which is still blank.
TEST(ScreenCellTest, ReadsTakeTheColumnFirst) {
  Screen screen;
  screen.PutCell(3, 7, U'╔', 0x1E);
  EXPECT_EQ(screen.GetCellWord(7, 3), (Cell{U'╔', 0x1E}));
  EXPECT_EQ(screen.CellCharAt(7, 3), U'╔');
  EXPECT_EQ(screen.CellAttrAt(7, 3), 0x1E);
  EXPECT_EQ(screen.GetCellWord(3, 7), kBlank);
}

TEST(ScreenCellTest, GetCellWordOffTheScreenGivesABlankCell) {
  Screen screen;
  FillWithPattern(screen);
  // Pairs are column then row, matching GetCellWord; even on a filled screen each gives kBlank.
  const int outside[][2] = {{0, 1}, {81, 1}, {1, 0}, {1, 26}, {-5, 300}};
  for (const auto& [column, row] : outside) {
    EXPECT_EQ(screen.GetCellWord(column, row), kBlank) << column << "," << row;
  }
}

struct WriteAtCase {
  int row;
  int column;
  std::string text;
  std::u32string shown;  // what reaches the screen from (row, column), one character a cell
};

TEST(ScreenCellTest, WriteAtCutsAtTheRightEdgeAndIgnoresBadPositions) {
  // Text past column 80 is dropped, not wrapped. A start outside the screen writes nothing, and
  // empty text leaves the pattern as it was.
  const WriteAtCase cases[] = {
      {5, 75, "ABCDEFGHIJ", U"ABCDEF"},  // columns 75-80, nothing wraps onto row 6
      {1, 1, "Hello", U"Hello"},
      {25, 80, "XY", U"X"},
      {2, 2, "\u2554\u2550\u2557", U"╔═╗"},  // line characters, one cell each
      {5, 10, "", U""},
      {5, 81, "A", U""},
      {5, 0, "A", U""},
      {0, 1, "A", U""},
      {26, 1, "A", U""},
  };
  for (const WriteAtCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "row " << c.row << " col " << c.column << " \"" << c.text << "\"");
    Screen screen;
    FillWithPattern(screen);
    Cells expected = screen.Cells();
    for (std::size_t i = 0; i < c.shown.size(); ++i) {
      CellOf(expected, c.row, c.column + static_cast<int>(i)) = Cell{c.shown[i], 0x4E};
    }
    screen.WriteAt(c.row, c.column, c.text, 0x4E);
    EXPECT_EQ(FirstDifference(screen.Cells(), expected), "");
  }
}

// A rectangle request and the cells it reaches; an empty result (top 0) when it is ignored.
struct AreaCase {
  const char* name;
  int row, column, height, width;
  int top, left, bottom, right;
};

std::ostream& operator<<(std::ostream& out, const AreaCase& c) {
  return out << c.name;
}

class ScreenAreaTest : public ::testing::TestWithParam<AreaCase> {
 protected:
  // Returns whether the case's expected rectangle covers a cell; top 0 marks an ignored request,
  // so then nothing is reached.
  bool Reached(int row, int column) const {
    const AreaCase& c = GetParam();
    return c.top > 0 && row >= c.top && row <= c.bottom && column >= c.left && column <= c.right;
  }
};

// FillArea sets both the character and the attribute of each reached cell.
TEST_P(ScreenAreaTest, FillAreaWritesCharacterAndAttributeInsideTheClippedArea) {
  const AreaCase& c = GetParam();
  Screen screen;
  FillWithPattern(screen);
  Cells expected = screen.Cells();
  for (int r = 1; r <= kMinRows; ++r) {
    for (int col = 1; col <= kMinColumns; ++col) {
      if (Reached(r, col)) CellOf(expected, r, col) = Cell{'#', 0x5A};
    }
  }
  screen.FillArea(c.row, c.column, c.height, c.width, '#', 0x5A);
  EXPECT_EQ(FirstDifference(screen.Cells(), expected), "");
}

TEST_P(ScreenAreaTest, PaintAreaKeepsTheCharacters) {
  const AreaCase& c = GetParam();
  Screen screen;
  FillWithPattern(screen);
  Cells expected = screen.Cells();
  for (int r = 1; r <= kMinRows; ++r) {
    for (int col = 1; col <= kMinColumns; ++col) {
      if (Reached(r, col)) CellOf(expected, r, col).attr = 0x5A;
    }
  }
  // PaintArea changes only the attribute of each reached cell.
  screen.PaintArea(c.row, c.column, c.height, c.width, 0x5A);
  EXPECT_EQ(FirstDifference(screen.Cells(), expected), "");
}

// A rectangle that starts on the screen is cut at row 25 and column 80, so 9 by 9 at 25,80 reaches
// only the last cell. One that starts off the screen, or has a height or width of 0 or less,
// writes nothing: it is not clipped, even when part of it would fall on the screen. The lambda
// names each instance by its case.
INSTANTIATE_TEST_SUITE_P(
    Clipping, ScreenAreaTest,
    ::testing::Values(AreaCase{"Inside", 3, 5, 2, 4, 3, 5, 4, 8},
                      AreaCase{"WidthCutAtColumn80", 5, 75, 2, 10, 5, 75, 6, 80},
                      AreaCase{"RowsBelow25NotWritten", 23, 1, 5, 3, 23, 1, 25, 3},
                      AreaCase{"WholeScreen", 1, 1, 25, 80, 1, 1, 25, 80},
                      AreaCase{"LastCell", 25, 80, 9, 9, 25, 80, 25, 80},
                      AreaCase{"ZeroHeight", 3, 5, 0, 4, 0, 0, 0, 0},
                      AreaCase{"ZeroWidth", 3, 5, 2, 0, 0, 0, 0, 0},
                      AreaCase{"NegativeHeight", 3, 5, -1, 4, 0, 0, 0, 0},
                      AreaCase{"RowAbove", 0, 5, 3, 4, 0, 0, 0, 0},
                      AreaCase{"RowBelow", 26, 5, 2, 4, 0, 0, 0, 0},
                      AreaCase{"ColumnLeft", 3, 0, 2, 4, 0, 0, 0, 0},
                      AreaCase{"ColumnRight", 3, 81, 2, 4, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<AreaCase>& info) { return std::string(info.param.name); });

// Pairs a colour request with the packed byte MakeAttr must return.
struct MakeAttrCase {
  int foreground;
  int background;
  Attr expected;
};

// Foreground 0..15 fills the low four bits and the background the high four. A foreground of 16 or
// more sets the blink bit 0x80 and uses its low four bits: 20 on 1 gives 0x80 | 0x10 | 0x04 =
// 0x94. Background 15 reaches bit 7 as well, giving 0xF0.
TEST(ScreenAttrTest, MakeAttrPacksColoursAndBlink) {
  const MakeAttrCase cases[] = {
      {14, 1, 0x1E},  // yellow on blue
      {20, 1, 0x94},  // blinking red on blue
      {16, 0, 0x80},  // blinking black on black
      {31, 7, 0xFF},  // blinking white on light grey
      {7, 0, 0x07},  {0, 7, 0x70}, {15, 0, 0x0F}, {0, 15, 0xF0},
  };
  for (const MakeAttrCase& c : cases) {
    EXPECT_EQ(MakeAttr(c.foreground, c.background), c.expected)
        << c.foreground << " on " << c.background;
  }
  // Note that kShadowAttr equals kNormalAttr.
  EXPECT_EQ(kNormalAttr, 0x07);
  EXPECT_EQ(kReverseAttr, 0x70);
  EXPECT_EQ(kInverseBrightAttr, 0xF0);
  EXPECT_EQ(kBrightAttr, 0x0F);
  EXPECT_EQ(kShadowAttr, 0x07);
}

// WriteAt at column 10 lands at index 9. ü and ▲ give 0x81 and 0x1E; ő and the left half of 中 give
// '?'. Column 80's ╝ gives 0xBC, and rows 0 and 26 give empty strings.
TEST(ScreenCellTest, RowTextGivesOneCodePage437ByteACell) {
  Screen screen;
  screen.WriteAt(25, 1, "Left", 0x1E);
  screen.PutCell(25, 80, U'╝', 0x1E);
  // ü and ▲ have bytes in code page 437; ő has none; the right half of 中 is 0x7F.
  screen.WriteAt(25, 10, "\u00FC\u25B2\u0151\u4E2Dx", 0x1E);
  const std::string row = screen.RowText(25);
  ASSERT_EQ(row.size(), 80u);
  EXPECT_EQ(row.substr(0, 5), "Left ");
  EXPECT_EQ(row.substr(9, 6),
            "\x81\x1E"
            "??"
            "\x7Fx");
  EXPECT_EQ(static_cast<std::uint8_t>(row[79]), 0xBC);
  EXPECT_EQ(screen.RowText(0), "");
  EXPECT_EQ(screen.RowText(26), "");
}

// RowUtf8 gives the whole row, each wide character once and each mark after its letter. "Gödel 中文
// q́" fills 12 cells, so 68 spaces follow. TextAt reads count cells from the column: four from
// column 7 are 中 and 文. A count running past column 80 stops there, so five from column 79 give
// two cells.
TEST(ScreenCellTest, RowUtf8AndTextAtGiveEachCharacterOnce) {
  Screen screen;
  screen.WriteAt(3, 1, "G\u00F6del \u4E2D\u6587 q\xCC\x81", kNormalAttr);
  EXPECT_EQ(screen.RowUtf8(3), "G\u00F6del \u4E2D\u6587 q\xCC\x81" + std::string(68, ' '));
  EXPECT_EQ(screen.TextAt(3, 7, 4), "\u4E2D\u6587");
  EXPECT_EQ(screen.TextAt(3, 8, 2), "\u6587");  // starting on a right half gives no half
  EXPECT_EQ(screen.TextAt(3, 79, 5), "  ");
  EXPECT_EQ(screen.TextAt(0, 1, 5), "");

  // Bytes that are not UTF-8 come back as themselves, so writing the text back changes nothing.
  const std::string odd = "a\xFF\xE2\x82 \xE4\xB8\xAD";
  screen.WriteAt(4, 1, odd, kNormalAttr);
  const Screen before = screen;
  EXPECT_EQ(screen.TextAt(4, 1, 6), odd);
  EXPECT_EQ(screen.RowText(4).substr(0, 7), "a\xFF\xE2\x82 ?\x7F");
  // Writing RowUtf8 back reproduces the same cells, placeholders included.
  screen.WriteAt(4, 1, screen.RowUtf8(4), kNormalAttr);
  EXPECT_EQ(FirstDifference(screen.Cells(), before.Cells()), "");
}

// One cell as WriteAt leaves it.
Cell Shown(char32_t character, Attr attr = 0x4E, std::uint8_t width = 1,
           std::array<char32_t, 2> marks = {}) {
  // Defaults to 0x4E, the attribute ExpectCellsWritten writes with, width 1 and no marks. Width 2
  // marks a wide character's left half and width 0 its right half.
  return Cell{character, attr, width, marks};
}

// A byte that is not UTF-8, written in 0x4E: the colours swapped.
Cell Placeholder(std::uint8_t byte) {
  // 0x64 is PlaceholderAttr(0x4E). The cell keeps the undecodable byte in invalidByte, which
  // RowText and TextAt give back.
  return Cell{.character = U'\uFFFD', .attr = 0x64, .invalidByte = byte};
}

// Lists cells from column on row 7; cells beyond the list must keep the pattern.
struct CharacterCase {
  const char* name;
  int column;
  std::string text;
  std::vector<Cell> cells;  // from `column` on
};

// Writes each case's text on row 7 of a patterned screen: only its cells change, to those given.
void ExpectCellsWritten(std::span<const CharacterCase> cases) {
  // Each case starts on a fresh patterned screen, so writing too many or too few cells shows as a
  // difference.
  for (const CharacterCase& c : cases) {
    Screen screen;
    FillWithPattern(screen);
    Cells expected = screen.Cells();
    for (std::size_t i = 0; i < c.cells.size(); ++i) {
      CellOf(expected, 7, c.column + static_cast<int>(i)) = c.cells[i];
    }
    screen.WriteAt(7, c.column, c.text, 0x4E);
    EXPECT_EQ(FirstDifference(screen.Cells(), expected), "") << c.name;
  }
}

TEST(ScreenCellTest, WriteAtPutsEachCharacterInTheCellsOfItsWidth) {
  const Cell kWideLeft = Shown(U'中', 0x4E, 2);
  const Cell kWideRight = Shown(U'中', 0x4E, 0);
  // A wide character that cannot fit blanks its cell: 中 at column 80, or after ab from 78, leaves
  // one blank in 0x4E. A mark composes with its letter where a composed form exists; otherwise it
  // is kept in the cell's marks, here stored as U+0323 then U+0301, the reverse of the written
  // order. Control bytes show their PC glyphs, and CR LF becomes a single ♪ cell.
  const CharacterCase cases[] = {
      {"latin", 1, "G\u00F6del", {Shown('G'), Shown(U'ö'), Shown('d'), Shown('e'), Shown('l')}},
      {"wide", 1, "\u4E2Dx", {kWideLeft, kWideRight, Shown('x')}},
      {"wide cut at the edge leaves a blank", 78, "ab\u4E2D", {Shown('a'), Shown('b'), Shown(' ')}},
      {"wide in the last column", 80, "\u4E2D", {Shown(' ')}},
      {"wide in the last two columns", 79, "\u4E2D", {kWideLeft, kWideRight}},
      {"mark composed with its letter", 1, "e\xCC\x81x", {Shown(U'é'), Shown('x')}},
      {"mark kept on a letter without a composed form",
       1,
       "q\xCC\x81x",
       {Shown('q', 0x4E, 1, {U'\u0301', 0}), Shown('x')}},
      {"two marks", 1, "q\xCC\x81\xCC\xA3", {Shown('q', 0x4E, 1, {U'\u0323', U'\u0301'})}},
      {"mark with nothing before it stands on a blank",
       1,
       "\xCC\x81",
       {Shown(' ', 0x4E, 1, {U'\u0301', 0})}},
      {"invalid byte",
       1,
       "a\xFF"
       "b",
       {Shown('a'), Placeholder(0xFF), Shown('b')}},
      {"cut sequence", 1, "\xC3z", {Placeholder(0xC3), Shown('z')}},
      // What CP1252's undefined byte 0x81 decodes to: kept, in the placeholder's colours.
      {"C1 control", 1, "\xC2\x81z", {Shown(U'\u0081', 0x64), Shown('z')}},
      {"control codes keep their PC glyphs",
       1,
       "\x01\x1E\x1F\x7F",
       {Shown(U'☺'), Shown(U'▲'), Shown(U'▼'), Shown(U'⌂')}},
      {"CR LF is one cell", 1, "\r\nx", {Shown(U'♪'), Shown('x')}},
  };
  ExpectCellsWritten(cases);
}

TEST(ScreenCellTest, WriteAtGivesEachCharacterOfAClusterItsOwnCells) {
  // A zero-width joiner is kept as a mark on the emoji before it, and each emoji still takes its
  // own two cells.
  const Cell kMan = Shown(U'\U0001F468', 0x4E, 2, {U'\u200D', 0});
  const Cell kWoman = Shown(U'\U0001F469', 0x4E, 2, {U'\u200D', 0});
  const Cell kGirl = Shown(U'\U0001F467', 0x4E, 2);
  const Cell kRightHalf[] = {Shown(U'\U0001F468', 0x4E, 0), Shown(U'\U0001F469', 0x4E, 0),
                             Shown(U'\U0001F467', 0x4E, 0)};
  const std::string kFamily = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
  // `count` emoji joined into one cluster, the last one `last`.
  const auto chain = [](std::string_view emoji, int count, std::string_view last) {
    std::string text;
    for (int i = 1; i < count; ++i)
      text.append(emoji).append("\u200D");
    return text.append(last);
  };
  // What WriteAt leaves of the chains that take more than 16 cells.
  std::vector<Cell> tenMen;
  // Ten joined men would need 20 cells. Only 8 fit in the first 16, so the rest of the cluster is
  // dropped and x lands in column 17.
  for (int i = 0; i < 8; ++i) {
    tenMen.push_back(Shown(U'\U0001F468', 0x4E, 2, {U'\u200D', 0}));
    tenMen.push_back(Shown(U'\U0001F468', 0x4E, 0));
  }
  tenMen.push_back(Shown('x'));
  // Fifteen hearts with joiners fill cells 1..15. The man would need cells 16 and 17, crossing the
  // 16-cell limit, so cell 16 is blank and x follows in 17.
  std::vector<Cell> heartsAndAMan(15, Shown(U'\u2764', 0x4E, 1, {U'\u200D', 0}));
  heartsAndAMan.push_back(Shown(' '));
  heartsAndAMan.push_back(Shown('x'));
  // The family at 75 fills 75..80 exactly. After an a at 75 it would need 76..81, so all five
  // cells up to the edge are blanked. Thai at column 80 needs two cells and leaves one blank, and
  // the conjoining jamo compose to U+AC01, one wide character.
  const CharacterCase cases[] = {
      {"Thai consonant and spacing vowel",
       1,
       "\u0E01\u0E33x",
       {Shown(U'\u0E01'), Shown(U'\u0E33'), Shown('x')}},
      {"Devanagari consonant and spacing vowel sign",
       1,
       "\u0915\u093Ex",
       {Shown(U'\u0915'), Shown(U'\u093E'), Shown('x')}},
      {"flag",
       1,
       "\U0001F1E9\U0001F1EAx",
       {Shown(U'\U0001F1E9'), Shown(U'\U0001F1EA'), Shown('x')}},
      {"family joined by zero-width joiners: each emoji with the joiner after it",
       1,
       kFamily + "x",
       {kMan, kRightHalf[0], kWoman, kRightHalf[1], kGirl, kRightHalf[2], Shown('x')}},
      {"family in the last six columns",
       75,
       kFamily,
       {kMan, kRightHalf[0], kWoman, kRightHalf[1], kGirl, kRightHalf[2]}},
      {"family cut at the edge leaves blanks to it",
       75,
       "a" + kFamily,
       {Shown('a'), Shown(' '), Shown(' '), Shown(' '), Shown(' '), Shown(' ')}},
      {"Thai cut at the edge", 80, "\u0E01\u0E33", {Shown(' ')}},
      // Composing the two vowel signs would leave one cell fewer than the cluster takes.
      {"vowel signs that compose stay apart",
       1,
       "\u0995\u09C7\u09BEx",
       {Shown(U'\u0995'), Shown(U'\u09C7'), Shown(U'\u09BE'), Shown('x')}},
      {"conjoining Hangul composed in two cells",
       1,
       "\u1100\u1161\u11A8x",
       {Shown(U'\uAC01', 0x4E, 2), Shown(U'\uAC01', 0x4E, 0), Shown('x')}},
      {"a chain longer than 16 cells shows its first 16", 1,
       chain("\U0001F468", 10, "\U0001F468") + "x", tenMen},
      {"a wide character that would cross the 16th cell leaves a blank", 1,
       chain("\u2764", 16, "\U0001F468") + "x", heartsAndAMan},
      {"marks before a spacing vowel stand on a blank",
       1,
       "\u0301\u093E",
       {Shown(' ', 0x4E, 1, {U'\u0301', 0}), Shown(U'\u093E')}},
  };
  ExpectCellsWritten(cases);
}

TEST(ScreenCellTest, ClustersOfSeveralCharactersReadBackAsWritten) {
  const std::string text =
      "\u0E01\u0E33 \u0915\u093E \U0001F1E9\U0001F1EA "
      "\U0001F468\u200D\U0001F469\u200D\U0001F467 \u0995\u09C7\u09BE|";
  Screen screen;
  screen.WriteAt(2, 1, text, kNormalAttr);
  // Thai, Devanagari and the flag take 2 cells each, the family 6 and the Bengali 3, each followed
  // by a space. That puts the family at column 10 and the bar at column 20.
  const int cells = 2 + 1 + 2 + 1 + 2 + 1 + 6 + 1 + 3 + 1;
  EXPECT_EQ(screen.TextAt(2, 1, cells), text);
  EXPECT_EQ(screen.CellCharAt(cells, 2), U'|');
  EXPECT_EQ(screen.TextAt(2, 10, 6), "\U0001F468\u200D\U0001F469\u200D\U0001F467");
  const Screen before = screen;
  screen.WriteAt(2, 1, screen.RowUtf8(2), kNormalAttr);
  EXPECT_EQ(FirstDifference(screen.Cells(), before.Cells()), "");
}

// 中 in 0x1E takes columns 10-11 and b column 12. Overwriting either half blanks the other, which
// keeps 0x1E; a wide character at 11 also covers 12, so b is gone.
TEST(ScreenCellTest, WritingOverHalfAWideCharacterBlanksTheOtherHalf) {
  struct Case {
    const char* name;
    std::function<void(Screen&)> write;
    std::u32string row;  // columns 9-13 afterwards, the blanks in the wide character's colour
  };
  const Case cases[] = {
      {"text over the right half", [](Screen& s) { s.WriteAt(1, 11, "x", 0x4E); }, U"  xb "},
      {"text over the left half", [](Screen& s) { s.WriteAt(1, 10, "x", 0x4E); }, U" x b "},
      {"a cell over the right half", [](Screen& s) { s.PutCell(1, 11, U'═', 0x4E); }, U"  ═b "},
      {"a fill over the left half", [](Screen& s) { s.FillArea(1, 9, 1, 2, U'#', 0x4E); },
       U"## b "},
      {"a wide character over the right half", [](Screen& s) { s.WriteAt(1, 11, "\u6587", 0x4E); },
       U"  文文 "},
  };
  for (const Case& c : cases) {
    Screen screen;
    screen.WriteAt(1, 10,
                   "\u4E2D"
                   "b",
                   0x1E);
    c.write(screen);
    std::u32string row;
    for (int column = 9; column <= 13; ++column) {
      row += screen.CellCharAt(column, 1);
    }
    EXPECT_EQ(row, c.row) << c.name;
    // The surviving blank half is column 10 when the right half was overwritten, and column 11
    // otherwise.
    EXPECT_EQ(screen.CellAttrAt(c.row[1] == U' ' ? 10 : 11, 1), 0x1E) << c.name;
    // No half of a character is left without its other half.
    for (int column = 1; column < kMinColumns; ++column) {
      const Cell cell = screen.GetCellWord(column, 1);
      const Cell next = screen.GetCellWord(column + 1, 1);
      EXPECT_EQ(cell.width == 2, next.width == 0) << c.name << " column " << column;
    }
  }
}

TEST(ScreenAttrTest, PlaceholderAttrSwapsTheColours) {
  // The foreground's low three bits become the background and the background becomes the
  // foreground, with the blink bit kept. 0x4E has foreground 14 and background 4; 14 & 7 = 6,
  // giving 0x64. Likewise 0x1F gives 0x71, and 0x94 gives 0x41 | 0x80 = 0xC1.
  const std::pair<Attr, Attr> cases[] = {
      {0x07, 0x70},  // light grey on black: black on light grey
      {0x4E, 0x64},  // yellow on red: red on brown
      {0x1F, 0x71},
      {0x94, 0xC1},  // blinking red on blue keeps blinking
  };
  for (const auto& [attr, expected] : cases) {
    EXPECT_EQ(PlaceholderAttr(attr), expected) << int{attr};
  }
}

}  // namespace
}  // namespace quarto::screen

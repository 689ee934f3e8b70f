/*
 * Tests the value-only helpers behind the ncurses renderer, with no terminal involved: choosing a
 * colour mode from the terminal's colour and pair counts, mapping DOS colour numbers and attribute
 * bytes to curses colours, pairs and bold, reverse and blink, picking the glyph to draw for a
 * screen cell given the locale and a width function, fitting the small-window notice to the
 * window, and finding the columns of a row that changed since it was last drawn. Each helper is
 * fed plain values and its result compared directly.
 */
#include "platform/ncurses_render.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ncurses_api.h"

namespace quarto::platform {
namespace {

using screen::MakeAttr;

TEST(NcursesRenderTest, ColourModeFollowsWhatTheTerminalHas) {
  struct Case {
    bool hasColours;
    int colours;
    int pairs;
    ColourMode expected;
  };
  // Sixteen colours needs at least 16 colours and 128 pairs, eight needs 8 colours and 64 pairs,
  // and anything less is monochrome; 16 colours with 64 pairs falls back to eight, 8 colours with
  // 63 pairs to monochrome, and no colour support is always monochrome.
  const Case cases[] = {
      {true, 256, 65536, ColourMode::kSixteen},     {true, 16, 128, ColourMode::kSixteen},
      {true, 16, 64, ColourMode::kEight},           {true, 8, 64, ColourMode::kEight},
      {true, 8, 63, ColourMode::kMonochrome},       {true, 2, 64, ColourMode::kMonochrome},
      {false, 256, 65536, ColourMode::kMonochrome},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseColourMode(c.hasColours, c.colours, c.pairs), c.expected)
        << c.colours << " colours, " << c.pairs << " pairs";
  }
}

TEST(NcursesRenderTest, DosColoursMapToCursesColours) {
  // DOS numbers blue 1 and red 4 where curses swaps them, so the map is not the identity; the
  // bright colours 8 to 15 are the curses colour plus 8.
  EXPECT_EQ(CursesColour(0), COLOR_BLACK);
  EXPECT_EQ(CursesColour(1), COLOR_BLUE);
  EXPECT_EQ(CursesColour(2), COLOR_GREEN);
  EXPECT_EQ(CursesColour(3), COLOR_CYAN);
  EXPECT_EQ(CursesColour(4), COLOR_RED);
  EXPECT_EQ(CursesColour(5), COLOR_MAGENTA);
  EXPECT_EQ(CursesColour(6), COLOR_YELLOW);
  EXPECT_EQ(CursesColour(7), COLOR_WHITE);
  EXPECT_EQ(CursesColour(9), COLOR_BLUE + 8);
  EXPECT_EQ(CursesColour(12), COLOR_RED + 8);
  EXPECT_EQ(CursesColour(15), COLOR_WHITE + 8);
}

// Every attribute byte must come out in its own colours: the pair it gets is defined with
// exactly its foreground and background (pair 0 being light grey on black).
TEST(NcursesRenderTest, EveryAttributeGetsAPairOfItsOwnColours) {
  for (ColourMode mode : {ColourMode::kSixteen, ColourMode::kEight}) {
    // Pair 0 is seeded because curses predefines it, so PairsToDefine must never hand it out.
    std::map<int, std::pair<int, int>> defined = {{0, {COLOR_WHITE, COLOR_BLACK}}};
    // 128 pairs cover 16 foregrounds times 8 backgrounds; 64 cover 8 times 8.
    const int pairLimit = mode == ColourMode::kSixteen ? 128 : 64;
    for (const ColourPair& pair : PairsToDefine(mode)) {
      ASSERT_GT(pair.pair, 0);
      ASSERT_LT(pair.pair, pairLimit);
      // emplace returns false for a number already present, so a pair defined twice, or a
      // redefinition of pair 0, fails here.
      EXPECT_TRUE(defined.emplace(pair.pair, std::pair{pair.foreground, pair.background}).second)
          << "pair " << pair.pair << " defined twice";
    }
    // With uniqueness and the range checks, reaching exactly the limit means every pair number
    // from 0 up is defined once.
    EXPECT_EQ(defined.size(), static_cast<std::size_t>(pairLimit));
    for (int attr = 0; attr < 256; ++attr) {
      // An attribute byte holds the foreground in bits 0 to 3, the background in bits 4 to 6 and
      // blink in bit 7; e.g. 0x9E is foreground 14, background 1, blinking.
      const int foreground = attr & 15;
      const int background = (attr >> 4) & 7;
      const CellStyle style = StyleOf(static_cast<screen::Attr>(attr), mode);
      ASSERT_TRUE(defined.count(style.pair)) << "attr " << attr;
      // In eight-colour mode a bright foreground uses its dark colour and is made bold instead, so
      // 14 gives yellow plus bold.
      const int expectedForeground =
          mode == ColourMode::kSixteen ? CursesColour(foreground) : CursesColour(foreground & 7);
      EXPECT_EQ(defined[style.pair], std::pair(expectedForeground, CursesColour(background)))
          << "attr " << attr;
      EXPECT_EQ(style.bold, mode == ColourMode::kEight && foreground >= 8) << "attr " << attr;
      EXPECT_FALSE(style.reverse);
      EXPECT_EQ(style.blink, attr >= 128) << "attr " << attr;
    }
  }
}

TEST(NcursesRenderTest, NormalAttributeUsesPairZero) {
  // The normal attribute is the colours of pair 0, so it needs no pair of its own in either mode.
  EXPECT_EQ(StyleOf(screen::kNormalAttr, ColourMode::kSixteen).pair, 0);
  EXPECT_EQ(StyleOf(screen::kNormalAttr, ColourMode::kEight).pair, 0);
}

TEST(NcursesRenderTest, WithoutColoursReverseAndBoldStandIn) {
  struct Case {
    screen::Attr attr;
    CellStyle expected;
  };
  // CellStyle reads pair, bold, reverse, blink: a bright foreground gives bold, a non-black
  // background gives reverse, and (23, 0) gives blink alone; the pair stays 0 since monochrome
  // defines none.
  const Case cases[] = {
      {MakeAttr(7, 0), {0, false, false, false}}, {MakeAttr(15, 0), {0, true, false, false}},
      {MakeAttr(0, 7), {0, false, true, false}},  {MakeAttr(15, 1), {0, true, true, false}},
      {MakeAttr(14, 4), {0, true, true, false}},  {MakeAttr(23, 0), {0, false, false, true}},
      {MakeAttr(3, 0), {0, false, false, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StyleOf(c.attr, ColourMode::kMonochrome), c.expected) << "attr " << int{c.attr};
  }
  // Monochrome defines no pairs at all.
  EXPECT_TRUE(PairsToDefine(ColourMode::kMonochrome).empty());
}

// What wcwidth says in a UTF-8 locale whose tables predate the emoji being wide, and in the C
// locale, which shows ASCII only.
int Utf8LocaleWidth(char32_t character) {
  // Returns -1 for C0 controls, DEL and the C1 range, 0 for the combining acute and the zero-width
  // joiner, 2 for the two listed wide characters and 1 for everything else, so emoji other than
  // those two count as narrow.
  if (character < 0x20 || (character >= 0x7F && character < 0xA0)) return -1;
  if (character == U'\u0301' || character == U'\u200D') return 0;
  if (character == U'中' || character == U'\U0001F468') return 2;
  return 1;
}
int CLocaleWidth(char32_t character) {
  // Only printable ASCII has a width; anything else returns -1.
  return character >= 0x20 && character < 0x7F ? 1 : -1;
}

screen::Cell CellOf(char32_t character, std::uint8_t width = 1, char32_t mark = 0) {
  // Width 0 marks the right half of a wide character; marks holds up to two combining characters,
  // the second left empty here.
  return {.character = character, .width = width, .marks = {mark, 0}};
}

struct GlyphCase {
  const char* name;
  screen::Cell cell;
  Glyph expected;
};

constexpr auto kLine = Glyph::Kind::kLineDrawing;

Glyph Text(char32_t character, int cells = 1, char32_t mark = 0) {
  // cells is how many columns the drawn glyph covers.
  return {.character = character, .marks = {mark, 0}, .cells = cells};
}

TEST(NcursesRenderTest, GlyphsInAUtf8LocaleAreTheCellsCharactersUnlessTheRowWouldShift) {
  // In a UTF-8 locale a cell is drawn as itself only when the locale's width agrees with the
  // cell's width, else as '?'; a right half draws a blank, a C1 control draws U+FFFD, a mark alone
  // is '?', and a zero-width joiner is dropped while other marks stay.
  const GlyphCase cases[] = {
      {"ascii", CellOf(U'x'), Text(U'x')},
      {"latin", CellOf(U'ü'), Text(U'ü')},
      {"double frame", CellOf(U'╔'), Text(U'╔')},
      {"scroll arrow", CellOf(U'▲'), Text(U'▲')},
      {"wide", CellOf(U'中', 2), Text(U'中', 2)},
      {"right half of a wide character", CellOf(U'中', 0), Text(U' ')},
      {"mark on a letter", CellOf(U'q', 1, U'\u0301'), Text(U'q', 1, U'\u0301')},
      // Drawn with the joiner, the emoji of the next cells could become one narrower picture.
      {"emoji followed by a zero-width joiner", CellOf(U'\U0001F468', 2, U'\u200D'),
       Text(U'\U0001F468', 2)},
      {"joiner and mark on a letter",
       {.character = U'q', .marks = {U'\u200D', U'\u0301'}},
       Text(U'q', 1, U'\u0301')},
      {"wide on the screen, narrow on the terminal", CellOf(U'😀', 2), Text(U'?')},
      {"narrow on the screen, wide on the terminal", CellOf(U'中', 1), Text(U'?')},
      {"a lone mark in a cell of its own", CellOf(U'\u0301'), Text(U'?')},
      // A byte its code page leaves undefined (0x81 in CP1252) decodes to one.
      {"C1 control", CellOf(U'\u0081'), Text(U'\uFFFD')},
      {"placeholder", CellOf(U'\uFFFD'), Text(U'\uFFFD')},
      {"nothing", CellOf(0), Text(U' ')},
  };
  for (const GlyphCase& c : cases) {
    EXPECT_EQ(GlyphOf(c.cell, true, Utf8LocaleWidth), c.expected) << c.name;
  }
}

TEST(NcursesRenderTest, GlyphsElsewhereUseLineDrawingOrAQuestionMark) {
  // Outside UTF-8, printable ASCII passes, box-drawing, block and arrow characters become curses
  // line-drawing letters (mixed single and double borders share the plain shape), other characters
  // become '?', and marks are dropped.
  const GlyphCase cases[] = {
      {"ascii", CellOf(U'A'), Text(U'A')},
      {"blank", CellOf(U' '), Text(U' ')},
      {"nothing", CellOf(0), Text(U' ')},
      {"latin", CellOf(U'ü'), Text(U'?')},
      {"dotless i", CellOf(U'ı'), Text(U'?')},
      {"accented capital", CellOf(U'Á'), Text(U'?')},
      {"smiley glyph of code 1", CellOf(U'☺'), Text(U'?')},
      {"house glyph of code 127", CellOf(U'⌂'), Text(U'?')},
      {"placeholder", CellOf(U'\uFFFD'), Text(U'?')},
      {"C1 control", CellOf(U'\u0081'), Text(U'?')},
      {"wide: a question mark, its right half a blank", CellOf(U'中', 2), Text(U'?')},
      {"right half of a wide character", CellOf(U'中', 0), Text(U' ')},
      {"mark the locale cannot show", CellOf(U'q', 1, U'\u0301'), Text(U'q')},
      {"double top left", CellOf(U'╔'), {kLine, 'l'}},
      {"double top right", CellOf(U'╗'), {kLine, 'k'}},
      {"double bottom left", CellOf(U'╚'), {kLine, 'm'}},
      {"double bottom right", CellOf(U'╝'), {kLine, 'j'}},
      {"double horizontal", CellOf(U'═'), {kLine, 'q'}},
      {"double vertical", CellOf(U'║'), {kLine, 'x'}},
      {"vertical", CellOf(U'│'), {kLine, 'x'}},
      {"horizontal", CellOf(U'─'), {kLine, 'q'}},
      {"tee right", CellOf(U'├'), {kLine, 't'}},
      {"tee left", CellOf(U'┤'), {kLine, 'u'}},
      {"tee down", CellOf(U'┬'), {kLine, 'w'}},
      {"tee up", CellOf(U'┴'), {kLine, 'v'}},
      {"cross", CellOf(U'┼'), {kLine, 'n'}},
      {"mixed corner", CellOf(U'╒'), {kLine, 'l'}},
      {"mixed tee", CellOf(U'╡'), {kLine, 'u'}},
      {"shade", CellOf(U'▒'), {kLine, 'a'}},
      {"block", CellOf(U'█'), {kLine, '0'}},
      {"close square", CellOf(U'■'), {kLine, '~'}},
      {"up arrow", CellOf(U'▲'), {kLine, '-'}},
      {"down arrow", CellOf(U'▼'), {kLine, '.'}},
      {"right triangle", CellOf(U'►'), {kLine, '+'}},
      {"left triangle", CellOf(U'◄'), {kLine, ','}},
  };
  for (const GlyphCase& c : cases) {
    EXPECT_EQ(GlyphOf(c.cell, false, CLocaleWidth), c.expected) << c.name;
  }
}

TEST(NcursesRenderTest, SmallWindowNoticeFitsTheWindow) {
  // A 60 x 20 window gets three lines naming the needed and the actual size.
  const std::vector<std::string> full = SmallWindowNotice(60, 20);
  ASSERT_EQ(full.size(), 3u);
  EXPECT_EQ(full[1], "Quarto needs 80 x 25,");
  EXPECT_EQ(full[2], "it has 60 x 20.");
  // Two rows leave room for only two lines, each cut to the 10 columns.
  const std::vector<std::string> tiny = SmallWindowNotice(10, 2);
  ASSERT_EQ(tiny.size(), 2u);
  for (const std::string& line : tiny)
    EXPECT_LE(line.size(), 10u);
  EXPECT_EQ(tiny[0], full[0].substr(0, 10));
  // With no rows there are no lines; with no columns the lines are all empty.
  EXPECT_TRUE(SmallWindowNotice(0, 0).empty());
  for (const std::string& line : SmallWindowNotice(0, 5))
    EXPECT_TRUE(line.empty());
}

// Only what changed is drawn again, and never half of a wide character.
TEST(NcursesRenderTest, ChangedSpanCoversTheChangesAndWholeWideCharacters) {
  // A row written from text: each character one cell, "W" a wide character (two cells, the
  // second its right half); "*" a cell with another attribute.
  const auto row = [](std::string_view text) {
    // Builds a row of screen cells from the letter code described in the comment above the lambda.
    std::vector<screen::Cell> cells;
    for (std::size_t i = 0; i < text.size(); ++i) {
      // A wide character is a left half of width 2 and a right half of width 0 with the same
      // character, so it consumes two letters of the text.
      if (text[i] == 'W') {
        cells.push_back(screen::Cell{U'漢', screen::kNormalAttr, 2});
        cells.push_back(screen::Cell{U'漢', screen::kNormalAttr, 0});
        ++i;  // the next letter stands for the right half
      } else if (text[i] == '*') {
        // The cell becomes a reverse-video 'a'.
        cells.push_back(screen::Cell{U'a', screen::kReverseAttr});
      } else {
        cells.push_back(screen::Cell{static_cast<char32_t>(text[i]), screen::kNormalAttr});
      }
    }
    return cells;
  };
  struct Case {
    const char* before;
    const char* now;
    std::optional<std::pair<int, int>> expected;
  };
  // ChangedSpan returns the first and last changed column, both inclusive, or nullopt when nothing
  // changed; it widens to whole wide characters, so "abWWefgh" to "abcWWfgh" differs at columns 2
  // to 4, covering both the old character at 2 to 3 and the new one at 3 to 4.
  const Case cases[] = {
      {"abcdefgh", "abcdefgh", std::nullopt},
      {"abcdefgh", "abXdefgh", std::pair{2, 2}},
      {"abcdefgh", "Xbcdefgh", std::pair{0, 0}},
      {"abcdefgh", "abcdefgX", std::pair{7, 7}},
      {"abcdefgh", "aXcdeXgh", std::pair{1, 5}},
      {"abcdefgh", "ab*defgh", std::pair{2, 2}},  // only the attribute changed
      // A wide character that comes, goes or is replaced is drawn from its left half.
      {"abcdefgh", "abWWefgh", std::pair{2, 3}},
      {"abWWefgh", "abcdefgh", std::pair{2, 3}},
      {"abWWefgh", "abcWWfgh", std::pair{2, 4}},
      {"abcdefgh", "abcWWfgh", std::pair{3, 4}},
      {"abcdefWW", "abcdefgh", std::pair{6, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " -> " + c.now);
    const std::vector<screen::Cell> before = row(c.before);
    const std::vector<screen::Cell> now = row(c.now);
    // Both rows must have the same number of cells for the comparison to mean anything.
    ASSERT_EQ(before.size(), now.size());
    EXPECT_EQ(ChangedSpan(before, now), c.expected);
  }
}

}  // namespace
}  // namespace quarto::platform

#include "platform/ncurses_render.h"

#include <gtest/gtest.h>

#include <map>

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
    std::map<int, std::pair<int, int>> defined = {{0, {COLOR_WHITE, COLOR_BLACK}}};
    const int pairLimit = mode == ColourMode::kSixteen ? 128 : 64;
    for (const ColourPair& pair : PairsToDefine(mode)) {
      ASSERT_GT(pair.pair, 0);
      ASSERT_LT(pair.pair, pairLimit);
      EXPECT_TRUE(defined.emplace(pair.pair, std::pair{pair.foreground, pair.background}).second)
          << "pair " << pair.pair << " defined twice";
    }
    EXPECT_EQ(defined.size(), static_cast<std::size_t>(pairLimit));
    for (int attr = 0; attr < 256; ++attr) {
      const int foreground = attr & 15;
      const int background = (attr >> 4) & 7;
      const CellStyle style = StyleOf(static_cast<screen::Attr>(attr), mode);
      ASSERT_TRUE(defined.count(style.pair)) << "attr " << attr;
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
  EXPECT_EQ(StyleOf(screen::kNormalAttr, ColourMode::kSixteen).pair, 0);
  EXPECT_EQ(StyleOf(screen::kNormalAttr, ColourMode::kEight).pair, 0);
}

TEST(NcursesRenderTest, WithoutColoursReverseAndBoldStandIn) {
  struct Case {
    screen::Attr attr;
    CellStyle expected;
  };
  const Case cases[] = {
      {MakeAttr(7, 0), {0, false, false, false}}, {MakeAttr(15, 0), {0, true, false, false}},
      {MakeAttr(0, 7), {0, false, true, false}},  {MakeAttr(15, 1), {0, true, true, false}},
      {MakeAttr(14, 4), {0, true, true, false}},  {MakeAttr(23, 0), {0, false, false, true}},
      {MakeAttr(3, 0), {0, false, false, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StyleOf(c.attr, ColourMode::kMonochrome), c.expected) << "attr " << int{c.attr};
  }
  EXPECT_TRUE(PairsToDefine(ColourMode::kMonochrome).empty());
}

TEST(NcursesRenderTest, GlyphsInAUtf8LocaleAreTheCodePageCharacters) {
  EXPECT_EQ(GlyphOf(0xC9, 437, true), (Glyph{Glyph::Kind::kText, U'╔'}));
  EXPECT_EQ(GlyphOf(0x1E, 437, true), (Glyph{Glyph::Kind::kText, U'▲'}));
  EXPECT_EQ(GlyphOf(0xD5, 850, true), (Glyph{Glyph::Kind::kText, U'ı'}));
  EXPECT_EQ(GlyphOf(0x00, 437, true), (Glyph{Glyph::Kind::kText, U' '}));
  EXPECT_EQ(GlyphOf('x', 850, true), (Glyph{Glyph::Kind::kText, U'x'}));
}

TEST(NcursesRenderTest, GlyphsElsewhereUseLineDrawingOrAQuestionMark) {
  struct Case {
    std::uint8_t byte;
    int codePage;
    Glyph expected;
  };
  constexpr auto kLine = Glyph::Kind::kLineDrawing;
  constexpr auto kText = Glyph::Kind::kText;
  const Case cases[] = {
      {'A', 437, {kText, U'A'}},  {' ', 437, {kText, U' '}},  {0x00, 437, {kText, U' '}},
      {0xC9, 437, {kLine, 'l'}},  {0xBB, 437, {kLine, 'k'}},  {0xC8, 437, {kLine, 'm'}},
      {0xBC, 437, {kLine, 'j'}},  {0xCD, 437, {kLine, 'q'}},  {0xBA, 437, {kLine, 'x'}},
      {0xB3, 437, {kLine, 'x'}},  {0xC4, 437, {kLine, 'q'}},  {0xC3, 437, {kLine, 't'}},
      {0xB4, 437, {kLine, 'u'}},  {0xC2, 437, {kLine, 'w'}},  {0xC1, 437, {kLine, 'v'}},
      {0xC5, 437, {kLine, 'n'}},  {0xD5, 437, {kLine, 'l'}},  {0xB1, 437, {kLine, 'a'}},
      {0xDB, 437, {kLine, '0'}},  {0xFE, 437, {kLine, '~'}},  {0x1E, 437, {kLine, '-'}},
      {0x1F, 437, {kLine, '.'}},  {0x10, 437, {kLine, '+'}},  {0x11, 437, {kLine, ','}},
      {0xD5, 850, {kText, U'?'}}, {0x84, 437, {kText, U'?'}}, {0x01, 437, {kText, U'?'}},
      {0x7F, 437, {kText, U'?'}}, {0xB5, 850, {kText, U'?'}}, {0xB5, 437, {kLine, 'u'}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GlyphOf(c.byte, c.codePage, false), c.expected)
        << "byte " << int{c.byte} << " in " << c.codePage;
  }
}

TEST(NcursesRenderTest, SmallWindowNoticeFitsTheWindow) {
  const std::vector<std::string> full = SmallWindowNotice(60, 20);
  ASSERT_EQ(full.size(), 3u);
  EXPECT_EQ(full[1], "Quarto needs 80 x 25,");
  EXPECT_EQ(full[2], "it has 60 x 20.");
  const std::vector<std::string> tiny = SmallWindowNotice(10, 2);
  ASSERT_EQ(tiny.size(), 2u);
  for (const std::string& line : tiny)
    EXPECT_LE(line.size(), 10u);
  EXPECT_EQ(tiny[0], full[0].substr(0, 10));
  EXPECT_TRUE(SmallWindowNotice(0, 0).empty());
  for (const std::string& line : SmallWindowNotice(0, 5))
    EXPECT_TRUE(line.empty());
}

}  // namespace
}  // namespace quarto::platform

// A screen of any size from 80 x 25 up, and what a resize keeps: the cells at their places,
// the window stack, the text cursor; and the keyboard that resizes the screen on the way.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "screen/keyboard.h"
#include "screen/screen.h"
#include "screen_pictures.h"
#include "support/fake_clock.h"
#include "support/scripted_terminal.h"

namespace quarto::screen {
namespace {

constexpr Attr kBoxAttr = MakeAttr(15, 1);

TEST(ScreenSizeTest, TakesTheSizeAskedForButNeverLessThan80By25) {
  struct Case {
    ScreenSize asked;
    ScreenSize expected;
  };
  const Case cases[] = {{{25, 80}, {25, 80}}, {{40, 120}, {40, 120}}, {{100, 300}, {100, 300}},
                        {{10, 40}, {25, 80}}, {{30, 60}, {30, 80}},   {{20, 132}, {25, 132}},
                        {{0, 0}, {25, 80}},   {{-5, -5}, {25, 80}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.asked.columns) + "x" + std::to_string(c.asked.rows));
    const Screen made(c.asked);
    EXPECT_EQ(made.Size(), c.expected);
    EXPECT_EQ(made.Rows(), c.expected.rows);
    EXPECT_EQ(made.Columns(), c.expected.columns);
    EXPECT_EQ(made.Cells().size(), static_cast<std::size_t>(c.expected.rows * c.expected.columns));
    EXPECT_EQ(made.RowText(c.expected.rows).size(), static_cast<std::size_t>(c.expected.columns));
    EXPECT_EQ(made.RowText(c.expected.rows + 1), "");

    Screen resized;
    resized.Resize(c.asked);
    EXPECT_EQ(resized.Size(), c.expected);
  }
  EXPECT_EQ(Screen().Size(), (ScreenSize{25, 80}));
}

// Every operation reaches the last row and column of a large screen, and stops there.
TEST(ScreenSizeTest, DrawingReachesTheEdgesOfALargeScreen) {
  Screen screen({40, 120});
  screen.WriteAt(40, 115, "abcdefghij", kBoxAttr);
  EXPECT_EQ(screen.RowText(40).substr(114), "abcdef");
  screen.FillArea(39, 118, 5, 5, 'x', kBoxAttr);
  EXPECT_EQ(screen.RowText(39).substr(116), " xxx");
  screen.PutCell(40, 121, 'y', kBoxAttr);  // off the screen
  EXPECT_EQ(screen.CellCharAt(120, 40), U'x');

  // A frame may now stand where an 80 x 25 screen has no room for it.
  screen.OpenWindow(OneColourBox(30, 100, 8, 20, kBoxAttr, FrameStyle::kSingle, 2));
  EXPECT_EQ(screen.Level(), 2);
  EXPECT_EQ(screen.RowText(30).substr(99, 20), "\xDA" + std::string(18, '\xC4') + "\xBF");
  screen.WriteInWindow(1, 1, "inside");
  EXPECT_EQ(screen.TextAt(31, 101, 6), "inside");
  EXPECT_EQ(screen.CellAttrAt(120, 31), kShadowAttr);
  screen.CloseWindow();
  EXPECT_EQ(screen.TextAt(31, 101, 6), "      ");

  // The word finder runs to the last column.
  screen.WriteAt(5, 110, "clickable!", kBoxAttr);
  const WordAtResult word = WordAt(screen, 115, 5, [](char32_t c) { return c != U' '; });
  EXPECT_EQ(word.word, "clickable!");
  EXPECT_EQ(word.startColumn, 110);
}

TEST(ScreenResizeTest, CellsKeepTheirPlacesAndNewCellsAreBlank) {
  struct Case {
    std::string name;
    ScreenSize from;
    ScreenSize to;
  };
  const Case cases[] = {{"grow", {25, 80}, {40, 120}},
                        {"shrink", {40, 120}, {30, 90}},
                        {"wider, shorter", {30, 90}, {25, 132}},
                        {"to the minimum", {60, 200}, {10, 10}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen(c.from);
    for (int row = 1; row <= screen.Rows(); ++row)
      for (int column = 1; column <= screen.Columns(); ++column)
        screen.PutCell(row, column, static_cast<char32_t>('a' + (row * 7 + column) % 26),
                       static_cast<Attr>((row + column) % 256));
    const Screen before = screen;
    screen.Resize(c.to);
    const ScreenSize now = FittingScreenSize(c.to);
    ASSERT_EQ(screen.Size(), now);
    for (int row = 1; row <= now.rows; ++row) {
      for (int column = 1; column <= now.columns; ++column) {
        const Cell expected = row <= c.from.rows && column <= c.from.columns
                                  ? before.GetCellWord(column, row)
                                  : Cell{};
        ASSERT_EQ(screen.GetCellWord(column, row), expected) << "row " << row << " col " << column;
      }
    }
  }
}

// A wide character whose right half falls off a narrower screen leaves a blank, never half a
// character; the text cursor stays on the screen.
TEST(ScreenResizeTest, AShrinkCutsNoCharacterInHalfAndKeepsTheCursorOnTheScreen) {
  Screen screen({30, 100});
  screen.WriteAt(3, 89, "ab漢字", kBoxAttr);  // 漢 in columns 91-92
  screen.SetCursor({30, 100});
  screen.Resize({25, 91});
  EXPECT_EQ(screen.GetCellWord(90, 3).character, U'b');
  EXPECT_EQ(screen.GetCellWord(91, 3), (Cell{U' ', kBoxAttr}));
  EXPECT_EQ(screen.Cursor(), (CursorPosition{25, 91}));
  screen.Resize({25, 92});
  EXPECT_EQ(screen.TextAt(3, 89, 4), "ab  ");
}

// A window opened at one size is closed at another: what was under it comes back as far as the
// screen reaches, and nothing is written off the screen.
TEST(ScreenResizeTest, TheWindowStackSurvivesAResizeBetweenOpeningAndClosing) {
  struct Case {
    std::string name;
    ScreenSize openAt;
    FrameSpec box;
    ScreenSize closeAt;
  };
  const Case cases[] = {
      {"opened large, closed small",
       {40, 120},
       OneColourBox(20, 90, 15, 25, kBoxAttr, FrameStyle::kDouble, 2),
       {25, 80}},
      {"opened small, closed large",
       {25, 80},
       OneColourBox(10, 20, 8, 40, kBoxAttr, FrameStyle::kDouble, 2),
       {40, 120}},
      {"straddling the new edge",
       {40, 120},
       OneColourBox(5, 60, 30, 50, kBoxAttr, FrameStyle::kSingle, 1),
       {25, 90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen(c.openAt);
    for (int row = 1; row <= screen.Rows(); ++row)
      for (int column = 1; column <= screen.Columns(); ++column)
        screen.PutCell(row, column, static_cast<char32_t>('a' + (row * 7 + column) % 26),
                       static_cast<Attr>((row * 3 + column) % 256));
    Screen expected = screen;
    expected.Resize(c.closeAt);

    screen.OpenWindow(c.box);
    ASSERT_EQ(screen.Level(), 2);
    screen.OpenWindow(
        OneColourBox(c.box.row + 1, c.box.column + 1, 3, 10, kBoxAttr, FrameStyle::kSingle));
    screen.Resize(c.closeAt);
    // Writes in a window that now reaches past an edge are cut at the edge.
    screen.WriteInWindow(1, 1, std::string(200, 'w'));
    screen.CloseWindow();
    screen.WriteInWindow(c.box.height - 2, 1, std::string(200, 'v'));
    screen.CloseWindow();
    EXPECT_EQ(screen.Level(), 1);
    EXPECT_EQ(pictures::FirstDifference(screen.Cells(), expected.Cells()), "");
    EXPECT_LE(screen.Cursor().row, screen.Rows());
    EXPECT_LE(screen.Cursor().column, screen.Columns());
  }
}

// ---- The keyboard ----

class KeyboardResizeTest : public ::testing::Test {
 protected:
  Screen screen;
  testing::ScriptedTerminal terminal;
  testing::FakeClock clock;
  Keyboard keyboard{terminal, screen, clock};
};

// A resize reaches any reader of keys: the screen takes the size, keeps its cells, and is shown
// again at the new size before the program goes on waiting; no key is lost.
TEST_F(KeyboardResizeTest, GetKeyResizesTheScreenAndShowsItAgain) {
  screen.WriteAt(2, 2, "kept", kBoxAttr);
  terminal.Append("a<Resize 120,40>b<Resize 60,20><Resize 100,30>c");
  EXPECT_EQ(keyboard.GetKey(), 'a');
  EXPECT_EQ(keyboard.GetKey(), 'b');
  EXPECT_EQ(screen.Size(), (ScreenSize{40, 120}));
  EXPECT_EQ(keyboard.GetKey(), 'c');
  EXPECT_EQ(screen.Size(), (ScreenSize{30, 100}));
  EXPECT_EQ(screen.TextAt(2, 2, 4), "kept");

  std::vector<std::string> shown;
  for (const testing::PresentedScreen& presented : terminal.Presented())
    shown.push_back(std::to_string(presented.size.columns) + "x" +
                    std::to_string(presented.size.rows));
  // 60 x 20 is below the minimum: the screen stays 80 x 25 meanwhile.
  EXPECT_EQ(shown,
            (std::vector<std::string>{"80x25", "80x25", "120x40", "120x40", "80x25", "100x30"}));
  EXPECT_EQ(terminal.LastScreen().TextCells(2, 2, 4), "kept");
  EXPECT_EQ(terminal.LastScreen().rows.size(), 30u);
  EXPECT_EQ(terminal.LastScreen().RowText(30).size(), 100u);
}

// The owner of the whole screen is told instead of getting the next key, also when the resize
// came in before it asked; keys typed around the resize all arrive afterwards.
TEST_F(KeyboardResizeTest, GetKeyUnlessResizedStopsForTheOwnerOfTheScreen) {
  terminal.Append("a<Resize 120,40>b");
  EXPECT_EQ(keyboard.GetKeyUnlessResized(screen.Size()), std::optional<std::uint8_t>('a'));
  EXPECT_EQ(keyboard.GetKeyUnlessResized(screen.Size()), std::nullopt);
  EXPECT_EQ(screen.Size(), (ScreenSize{40, 120}));
  EXPECT_EQ(keyboard.GetKeyUnlessResized(screen.Size()), std::optional<std::uint8_t>('b'));

  terminal.TypeAhead("x<Resize 90,30>y");
  keyboard.KeyWaiting();  // takes what was typed ahead, the resize with it
  EXPECT_EQ(keyboard.GetKeyUnlessResized({40, 120}), std::nullopt);
  EXPECT_EQ(keyboard.GetKeyUnlessResized(screen.Size()), std::optional<std::uint8_t>('x'));
  EXPECT_EQ(keyboard.GetKeyUnlessResized(screen.Size()), std::optional<std::uint8_t>('y'));
  // A resize to the size the screen has already is no resize.
  terminal.Append("<Resize 90,30>z");
  EXPECT_EQ(keyboard.GetKeyUnlessResized(screen.Size()), std::optional<std::uint8_t>('z'));
}

}  // namespace
}  // namespace quarto::screen

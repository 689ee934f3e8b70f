// Frames, shadows, the exploding box, the window stack and the writes relative to a window.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "common/unicode.h"
#include "common/utf8.h"
#include "screen/frame_glyphs.h"
#include "screen/screen.h"
#include "screen/screen_pictures.h"

namespace quarto::screen {
namespace {

using pictures::AttrPicture;
using pictures::CellOf;
using pictures::Cells;
using pictures::FillWithPattern;
using pictures::FirstDifference;

// Tests the Screen's frame drawing, shadows, growing ("exploding") boxes, window stack and
// window-relative writes. Most tests start a fresh Screen, often filled by FillWithPattern, and
// draw or open a box built by Box. They compare the result with an expected Cells copy through
// FirstDifference, which returns an empty string when the two match. Expected screens are a
// snapshot with text laid over it by Put, while shadow tests compare AttrPicture maps. Explode
// tests install a RecordingObserver that captures the box on screen at each step, and window tests
// expect CloseWindow to put back what OpenWindow saved, with Level counting the bare screen as 1.
constexpr Attr kFill = 0x1E;
constexpr Attr kFrameAttr = 0x1F;
constexpr Attr kShadow = 0x08;
constexpr Attr kBackground = 0x07;

// Gives every frame the same four distinct attributes, so frame, interior and shadow cells can be
// told apart by attribute alone; the default shadow kind 0 draws no shadow, as the NoneForKind0
// case shows.
FrameSpec Box(int row, int column, int height, int width, int shadowKind = 0, int style = 2,
              bool explode = false) {
  FrameSpec frame;
  frame.row = row;
  frame.column = column;
  frame.height = height;
  frame.width = width;
  frame.fill = kFill;
  frame.frameAttr = kFrameAttr;
  frame.style = style;
  frame.shadowAttr = kShadow;
  frame.shadowKind = shadowKind;
  frame.explode = explode;
  return frame;
}

// Cells written as UTF-8 text from (row, column) in one attribute; a wide character takes two.
void Put(Cells& cells, int row, int column, std::string_view text, Attr attr) {
  // Decodes one UTF-8 unit at a time and advances by its byte length; a width-2 character also
  // writes a width-0 trailing cell. For example, "a中" from column 26 gives column 26 width 1,
  // column 27 width 2 and column 28 width 0.
  for (std::size_t at = 0; at < text.size();) {
    const text::Utf8Unit unit = text::DecodeUtf8At(text, at);
    at += unit.length;
    const auto width = static_cast<std::uint8_t>(text::CellWidth(unit.character));
    CellOf(cells, row, column++) = Cell{unit.character, attr, width};
    if (width == 2) CellOf(cells, row, column++) = Cell{unit.character, attr, 0};
  }
}

// ---------------------------------------------------------------------------------------------
// Frames

struct StyleCase {
  // A style number and the six characters its frame should show.
  int style;
  char32_t horizontal, vertical, topLeft, topRight, bottomLeft, bottomRight;
};

TEST(ScreenFrameTest, EachStyleDrawsItsLineCharacters) {
  // Styles 1 to 4 each pick a line set, while 0, 5 and -1 draw spaces in the frame attribute where
  // the lines would be.
  const StyleCase cases[] = {
      {1, U'─', U'│', U'┌', U'┐', U'└', U'┘'}, {2, U'═', U'║', U'╔', U'╗', U'╚', U'╝'},
      {3, U'─', U'║', U'╓', U'╖', U'╙', U'╜'}, {4, U'═', U'│', U'╒', U'╕', U'╘', U'╛'},
      {0, ' ', ' ', ' ', ' ', ' ', ' '},       {5, ' ', ' ', ' ', ' ', ' ', ' '},
      {-1, ' ', ' ', ' ', ' ', ' ', ' '},
  };
  for (const StyleCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "style " << c.style);
    // A fresh screen per case, so one style's drawing cannot leak into the next comparison.
    Screen screen;
    FillWithPattern(screen);
    Cells expected = screen.Cells();
    const auto ch = [](char32_t character) { return text::Utf8Of(character); };
    // Four horizontal characters: the box width 6 minus its two corners.
    const std::string h = ch(c.horizontal) + ch(c.horizontal) + ch(c.horizontal) + ch(c.horizontal);
    // Box(3, 5, 4, 6) covers rows 3-6 and columns 5-10, so the interior is rows 4-5 and columns
    // 6-9.
    Put(expected, 3, 5, ch(c.topLeft) + h + ch(c.topRight), kFrameAttr);
    for (int r = 4; r <= 5; ++r) {
      Put(expected, r, 5, ch(c.vertical), kFrameAttr);
      Put(expected, r, 6, "    ", kFill);
      Put(expected, r, 10, ch(c.vertical), kFrameAttr);
    }
    Put(expected, 6, 5, ch(c.bottomLeft) + h + ch(c.bottomRight), kFrameAttr);

    screen.DrawFrame(Box(3, 5, 4, 6, 0, c.style));
    EXPECT_EQ(FirstDifference(screen.Cells(), expected), "");
    // After drawing, the cursor sits on the first interior cell (row + 1, column + 1) and the
    // window attribute becomes the fill.
    EXPECT_EQ(screen.Cursor(), (CursorPosition{4, 6}));
    EXPECT_EQ(screen.WindowAttr(), kFill);
  }
}

// The UTF-8 twins are the glyphs they stand for; frame characters are the box-drawing block.
TEST(ScreenFrameTest, GlyphTextsAndFrameCharactersAgree) {
  // Each pair holds a UTF-8 constant and a character constant that must encode the same character.
  const std::pair<std::string_view, char32_t> twins[] = {
      {glyph::text::kHorizontal, glyph::kHorizontal},
      {glyph::text::kVertical, glyph::kVertical},
      {glyph::text::kTopLeft, glyph::kTopLeft},
      {glyph::text::kTopRight, glyph::kTopRight},
      {glyph::text::kBottomLeft, glyph::kBottomLeft},
      {glyph::text::kBottomRight, glyph::kBottomRight},
      {glyph::text::kDoubleHorizontal, glyph::kDoubleHorizontal},
  };
  for (const auto& [twin, character] : twins) {
    EXPECT_EQ(twin, text::Utf8Of(character)) << static_cast<unsigned>(character);
  }
  // Every line character of the four frame sets must count as a frame character.
  for (const FrameGlyphs& frame :
       {kSingleFrame, kDoubleFrame, kSingleHorizontalFrame, kDoubleHorizontalFrame}) {
    for (const char32_t line : {frame.horizontal, frame.vertical, frame.topLeft, frame.topRight,
                                frame.bottomLeft, frame.bottomRight}) {
      EXPECT_TRUE(IsFrameCharacter(line)) << static_cast<unsigned>(line);
    }
  }
  // Shapes, a letter and punctuation outside the box-drawing set must not count.
  for (const char32_t other : {U'▲', U'■', U'▀', U'A', U'\u24FF', U'?'}) {
    EXPECT_FALSE(IsFrameCharacter(other)) << static_cast<unsigned>(other);
  }
  // The stored cell count of the close button must match its measured cell count.
  EXPECT_EQ(text::CellsOf(button::kClose), button::kCloseCells);
}

// The attribute map around a box drawn on a plain background: '#' frame, 'o' interior,
// 's' shadow, '.' untouched.
struct ShadowCase {
  // top, left, bottom and right bound the inclusive screen region that the picture rows describe.
  const char* name;
  FrameSpec frame;
  int top, left, bottom, right;
  std::vector<std::string> picture;
};

std::ostream& operator<<(std::ostream& out, const ShadowCase& c) {
  return out << c.name;
}

class ScreenShadowTest : public ::testing::TestWithParam<ShadowCase> {};

TEST_P(ScreenShadowTest, ShadowIsPaintedBesideAndBelowTheBox) {
  const ShadowCase& c = GetParam();
  Screen screen;
  // Every cell holds 'x' in the background attribute, so untouched cells map to '.', and a shadow
  // cell still holding 'x' proves the character was kept.
  screen.FillArea(1, 1, kMinRows, kMinColumns, 'x', kBackground);
  screen.DrawFrame(c.frame);
  EXPECT_EQ(AttrPicture(screen, c.top, c.left, c.bottom, c.right,
                        {{kFrameAttr, '#'}, {kFill, 'o'}, {kShadow, 's'}}),
            c.picture);
  // A shadow only darkens: the characters under it stay.
  for (const Cell& cell : screen.Cells()) {
    if (cell.attr == kShadow) {
      ASSERT_EQ(cell.character, 'x');
    }
  }
}

// Box(5, 10, 4, 6) covers rows 5-8 and columns 10-15. A right shadow (kinds 2 and 10) fills
// columns 16-17 on rows 6-9 and row 9 from column 12. A left shadow (kinds 1 and 9) fills columns
// 8-9 and row 9 through column 13. Kinds 0 and 11 draw none, and shadows are clipped at column 1,
// column 80 and row 25.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ScreenShadowTest,
    ::testing::Values(ShadowCase{"Right",
                                 Box(5, 10, 4, 6, 2),
                                 4,
                                 8,
                                 10,
                                 19,
                                 {"............", "..######....", "..#oooo#ss..", "..#oooo#ss..",
                                  "..######ss..", "....ssssss..", "............"}},
                      ShadowCase{"RightKind10",
                                 Box(5, 10, 4, 6, 10),
                                 4,
                                 8,
                                 10,
                                 19,
                                 {"............", "..######....", "..#oooo#ss..", "..#oooo#ss..",
                                  "..######ss..", "....ssssss..", "............"}},
                      ShadowCase{"Left",
                                 Box(5, 10, 4, 6, 1),
                                 4,
                                 6,
                                 10,
                                 17,
                                 {"............", "....######..", "..ss#oooo#..", "..ss#oooo#..",
                                  "..ss######..", "..ssssss....", "............"}},
                      ShadowCase{"LeftKind9",
                                 Box(5, 10, 4, 6, 9),
                                 4,
                                 6,
                                 10,
                                 17,
                                 {"............", "....######..", "..ss#oooo#..", "..ss#oooo#..",
                                  "..ss######..", "..ssssss....", "............"}},
                      ShadowCase{"NoneForKind0",
                                 Box(5, 10, 4, 6, 0),
                                 4,
                                 8,
                                 10,
                                 19,
                                 {"............", "..######....", "..#oooo#....", "..#oooo#....",
                                  "..######....", "............", "............"}},
                      ShadowCase{"NoneForKind11",
                                 Box(5, 10, 4, 6, 11),
                                 4,
                                 8,
                                 10,
                                 19,
                                 {"............", "..######....", "..#oooo#....", "..#oooo#....",
                                  "..######....", "............", "............"}},
                      // Right edge at column 79: a one-column shadow in column 80.
                      ShadowCase{"RightAtColumn79",
                                 Box(5, 74, 4, 6, 2),
                                 4,
                                 71,
                                 10,
                                 80,
                                 {"..........", "...######.", "...#oooo#s", "...#oooo#s",
                                  "...######s", ".....sssss", ".........."}},
                      ShadowCase{"RightAtColumn80",
                                 Box(5, 75, 4, 6, 2),
                                 4,
                                 71,
                                 10,
                                 80,
                                 {"..........", "....######", "....#oooo#", "....#oooo#",
                                  "....######", "......ssss", ".........."}},
                      // Bottom edge at row 25: no shadow row below.
                      ShadowCase{"RightAtBottom",
                                 Box(22, 10, 4, 6, 2),
                                 21,
                                 8,
                                 25,
                                 19,
                                 {"............", "..######....", "..#oooo#ss..", "..#oooo#ss..",
                                  "..######ss.."}},
                      ShadowCase{"LeftAtBottom",
                                 Box(22, 10, 4, 6, 1),
                                 21,
                                 6,
                                 25,
                                 17,
                                 {"............", "....######..", "..ss#oooo#..", "..ss#oooo#..",
                                  "..ss######.."}},
                      ShadowCase{"LeftAtColumn2",
                                 Box(5, 2, 4, 6, 1),
                                 4,
                                 1,
                                 10,
                                 10,
                                 {"..........", ".######...", "s#oooo#...", "s#oooo#...",
                                  "s######...", "sssss.....", ".........."}},
                      ShadowCase{"LeftAtColumn1",
                                 Box(5, 1, 4, 6, 1),
                                 4,
                                 1,
                                 10,
                                 10,
                                 {"..........", "######....", "#oooo#....", "#oooo#....",
                                  "######....", "ssss......", ".........."}}),
    [](const ::testing::TestParamInfo<ShadowCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Geometry checks shared by DrawFrame and OpenWindow

struct GeometryCase {
  // accepted says whether the box should be drawn and, for OpenWindow, pushed as a level.
  const char* name;
  int row, column, height, width;
  bool accepted;
};

std::ostream& operator<<(std::ostream& out, const GeometryCase& c) {
  return out << c.name;
}

class ScreenGeometryTest : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(ScreenGeometryTest, DrawFrameAndOpenWindowCheckTheBox) {
  const GeometryCase& c = GetParam();
  // Every case uses style 2 with a right shadow.
  const FrameSpec frame = Box(c.row, c.column, c.height, c.width, 2);

  Screen drawn;
  FillWithPattern(drawn);
  const Cells before = drawn.Cells();
  drawn.DrawFrame(frame);
  // An accepted box changes some cell, while a rejected one leaves the screen and the window
  // attribute (still kNormalAttr) as they were.
  EXPECT_EQ(FirstDifference(drawn.Cells(), before).empty(), !c.accepted);
  EXPECT_EQ(drawn.WindowAttr(), c.accepted ? kFill : kNormalAttr);

  Screen opened;
  FillWithPattern(opened);
  opened.OpenWindow(frame);
  // Only an accepted box adds a level. In both cases OpenWindow must leave exactly the screen and
  // cursor that DrawFrame leaves.
  EXPECT_EQ(opened.Level(), c.accepted ? 2 : 1);
  EXPECT_EQ(FirstDifference(opened.Cells(), drawn.Cells()), "");
  EXPECT_EQ(opened.Cursor(), drawn.Cursor());
}

// Rows 23 + 3 - 1 = 25 and columns 78 + 3 - 1 = 80 fit and are accepted, while one row or column
// more is rejected. A box starting at row 24 or column 79 is rejected even though it fits, as are
// row or column 0 and a height or width of 1.
INSTANTIATE_TEST_SUITE_P(Boxes, ScreenGeometryTest,
                         ::testing::Values(GeometryCase{"Ordinary", 5, 10, 4, 6, true},
                                           GeometryCase{"WholeScreen", 1, 1, 25, 80, true},
                                           GeometryCase{"EntryView", 2, 1, 24, 80, true},
                                           GeometryCase{"Row23ToBottom", 23, 10, 3, 6, true},
                                           GeometryCase{"Column78ToEdge", 1, 78, 4, 3, true},
                                           GeometryCase{"Row24", 24, 10, 2, 6, false},
                                           GeometryCase{"Column79", 1, 79, 4, 2, false},
                                           GeometryCase{"Row0", 0, 10, 3, 6, false},
                                           GeometryCase{"Column0", 5, 0, 3, 6, false},
                                           GeometryCase{"Height1", 5, 10, 1, 6, false},
                                           GeometryCase{"Width1", 5, 10, 3, 1, false},
                                           GeometryCase{"PastTheBottom", 23, 10, 4, 6, false},
                                           GeometryCase{"PastTheRightEdge", 5, 76, 3, 6, false}),
                         [](const ::testing::TestParamInfo<GeometryCase>& info) {
                           // Names each instance after its case.
                           return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------------------------
// The exploding box

struct BoxSeen {
  // Position and size of a box found on screen, compared field by field through the defaulted ==.
  int row = 0, column = 0, height = 0, width = 0;
  bool operator==(const BoxSeen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const BoxSeen& box) {
  return out << "{row " << box.row << " col " << box.column << " " << box.height << "x" << box.width
             << "}";
}

// The single-line box on the screen, found by its top-left and bottom-right corners.
BoxSeen FindBox(const Screen& screen) {
  // CellCharAt takes the column before the row. The last top-left and bottom-right corners found
  // in row-major order win, and with no corners row and column stay 0 while height and width come
  // out as 1.
  BoxSeen box;
  int bottom = 0, right = 0;
  for (int r = 1; r <= kMinRows; ++r) {
    for (int c = 1; c <= kMinColumns; ++c) {
      if (screen.CellCharAt(c, r) == U'┌') box.row = r, box.column = c;
      if (screen.CellCharAt(c, r) == U'┘') bottom = r, right = c;
    }
  }
  box.height = bottom - box.row + 1;
  box.width = right - box.column + 1;
  return box;
}

class RecordingObserver : public ExplodeObserver {
 public:
  // Called by the screen at each intermediate picture; records the box then visible.
  void ExplodeStep(const Screen& screen) override { boxes.push_back(FindBox(screen)); }
  std::vector<BoxSeen> boxes;
};

TEST(ScreenExplodeTest, WideBoxGrowsFromTwoByTwoInTheMiddle) {
  Screen screen;
  RecordingObserver observer;
  screen.SetExplodeObserver(&observer);
  // A single-line box in rows 5-7 and columns 10-69, with no shadow, drawn growing.
  screen.DrawFrame(Box(5, 10, 3, 60, 0, 1, true));

  // One column more on each side per step; the single row added at the first step.
  ASSERT_EQ(observer.boxes.size(), 29u);
  // It starts 2x2 at the middle of columns 10-69, that is at columns 39-40. After 28 more steps it
  // is 58 wide, and the final 60-wide box is drawn without a recorded step, which gives 29
  // pictures.
  EXPECT_EQ(observer.boxes[0], (BoxSeen{5, 39, 2, 2}));
  for (int k = 1; k < 29; ++k) {
    EXPECT_EQ(observer.boxes[k], (BoxSeen{5, 39 - k, 3, 2 + 2 * k})) << "step " << k;
  }
  EXPECT_EQ(FindBox(screen), (BoxSeen{5, 10, 3, 60}));
  // As with a direct draw, the cursor ends on the first interior cell.
  EXPECT_EQ(screen.Cursor(), (CursorPosition{6, 11}));
}

struct ExplodeCase {
  const char* name;
  FrameSpec frame;
  std::vector<BoxSeen> observed;  // every picture before the last
};

std::ostream& operator<<(std::ostream& out, const ExplodeCase& c) {
  return out << c.name;
}

class ScreenExplodeCaseTest : public ::testing::TestWithParam<ExplodeCase> {};

TEST_P(ScreenExplodeCaseTest, ShowsEachPictureBeforeTheFullBox) {
  const ExplodeCase& c = GetParam();
  Screen screen;
  RecordingObserver observer;
  screen.SetExplodeObserver(&observer);
  screen.DrawFrame(c.frame);
  // The recorded pictures must match the listed ones exactly, in order and in number.
  EXPECT_EQ(observer.boxes, c.observed);
  EXPECT_EQ(FindBox(screen), (BoxSeen{c.frame.row, c.frame.column, c.frame.height, c.frame.width}));
}

// TallEvenBox covers rows 3-12 and columns 20-39. It starts 2x2 at row 7 and column 29 and gains
// one column on each side per step, while the first added row goes below and the next above. Both
// reach 18 wide and 10 high at the ninth picture. A 7-wide box starts 3 wide at column 12, the
// middle of columns 10-16, and a 2x2 box or explode set to false records nothing.
INSTANTIATE_TEST_SUITE_P(
    Boxes, ScreenExplodeCaseTest,
    ::testing::Values(
        // Rows are added alternately below and above the middle.
        ExplodeCase{"TallEvenBox",
                    Box(3, 20, 10, 20, 0, 1, true),
                    {{7, 29, 2, 2},
                     {7, 28, 3, 4},
                     {6, 27, 4, 6},
                     {6, 26, 5, 8},
                     {5, 25, 6, 10},
                     {5, 24, 7, 12},
                     {4, 23, 8, 14},
                     {4, 22, 9, 16},
                     {3, 21, 10, 18}}},
        ExplodeCase{"OddWidthStartsThreeWide",
                    Box(10, 10, 5, 7, 0, 1, true),
                    {{11, 12, 2, 3}, {11, 11, 3, 5}, {10, 10, 4, 7}}},
        ExplodeCase{"SmallestBoxIsAtOnceComplete", Box(10, 10, 2, 2, 0, 1, true), {}},
        ExplodeCase{"NoExplode", Box(5, 10, 3, 60, 0, 1, false), {}}),
    [](const ::testing::TestParamInfo<ExplodeCase>& info) { return std::string(info.param.name); });

TEST(ScreenExplodeTest, EndsWithTheSameScreenAsADirectDraw) {
  for (int shadowKind : {0, 2, 1}) {
    SCOPED_TRACE(::testing::Message() << "shadow kind " << shadowKind);
    Screen exploded;
    FillWithPattern(exploded);
    // With no observer the growth still happens; the full-screen match with a direct draw shows
    // that the intermediate pictures leave nothing behind for any shadow kind.
    exploded.DrawFrame(Box(4, 12, 9, 31, shadowKind, 2, true));  // no observer: just no pauses
    Screen direct;
    FillWithPattern(direct);
    direct.DrawFrame(Box(4, 12, 9, 31, shadowKind, 2, false));
    EXPECT_EQ(FirstDifference(exploded.Cells(), direct.Cells()), "");
  }
}

// ---------------------------------------------------------------------------------------------
// The window stack

struct SavedAreaCase {
  const char* name;
  FrameSpec frame;
  // The area restored on closing: the box, one row below it and two shadow columns, clipped to the
  // screen.
  int row, column, height, width;  // the area restored on closing
};

std::ostream& operator<<(std::ostream& out, const SavedAreaCase& c) {
  return out << c.name;
}

class ScreenSavedAreaTest : public ::testing::TestWithParam<SavedAreaCase> {};

// Whatever is drawn while the window is open, closing it puts back exactly the saved area.
TEST_P(ScreenSavedAreaTest, CloseRestoresExactlyTheSavedArea) {
  const SavedAreaCase& c = GetParam();
  Screen screen;
  FillWithPattern(screen);
  const Cells before = screen.Cells();
  screen.OpenWindow(c.frame);
  ASSERT_EQ(screen.Level(), 2);
  // Overwrites every cell, so only cells restored by CloseWindow can hold their earlier contents.
  screen.FillArea(1, 1, kMinRows, kMinColumns, '!', 0x00);
  screen.CloseWindow();

  // The expected screen is all '!', except the saved area copied back from the snapshot.
  Cells expected(static_cast<std::size_t>(kMinRows * kMinColumns), Cell{'!', 0x00});
  for (int r = c.row; r < c.row + c.height; ++r) {
    for (int col = c.column; col < c.column + c.width; ++col) {
      CellOf(expected, r, col) = CellOf(before, r, col);
    }
  }
  EXPECT_EQ(FirstDifference(screen.Cells(), expected), "");
  EXPECT_EQ(screen.Level(), 1);
}

// For a 4x6 box at row 5 the saved area is 5 rows high even with no shadow, and a right shadow
// adds two columns (8 wide), trimmed to 7 or 6 at the right edge. A box reaching row 25 saves only
// its 4 rows, and a left shadow starts two columns earlier, cut back at column 1.
INSTANTIATE_TEST_SUITE_P(
    Windows, ScreenSavedAreaTest,
    ::testing::Values(SavedAreaCase{"NoShadowWithRowBelow", Box(5, 10, 4, 6, 0), 5, 10, 5, 6},
                      SavedAreaCase{"RightShadow", Box(5, 10, 4, 6, 2), 5, 10, 5, 8},
                      SavedAreaCase{"RightShadowEdgeAt79", Box(5, 74, 4, 6, 2), 5, 74, 5, 7},
                      SavedAreaCase{"RightShadowEdgeAt80", Box(5, 75, 4, 6, 2), 5, 75, 5, 6},
                      SavedAreaCase{"RightShadowAtBottom", Box(22, 10, 4, 6, 2), 22, 10, 4, 8},
                      SavedAreaCase{"LeftShadow", Box(5, 10, 4, 6, 1), 5, 8, 5, 8},
                      SavedAreaCase{"LeftShadowAtColumn2", Box(5, 2, 4, 6, 1), 5, 1, 5, 7},
                      SavedAreaCase{"LeftShadowAtColumn1", Box(5, 1, 4, 6, 1), 5, 1, 5, 6},
                      SavedAreaCase{"WholeScreen", Box(1, 1, 25, 80, 0), 1, 1, 25, 80},
                      SavedAreaCase{"WholeScreenWithShadow", Box(1, 1, 25, 80, 2), 1, 1, 25, 80}),
    [](const ::testing::TestParamInfo<SavedAreaCase>& info) {
      // Names each instance after its case.
      return std::string(info.param.name);
    });

TEST(ScreenWindowTest, NestedWindowsCloseInReverseOrder) {
  Screen screen;
  FillWithPattern(screen);
  // A cursor away from any frame, to show that closing does not put the cursor back.
  screen.SetCursor({20, 20});

  // The frame and the screen state captured just before that frame was opened.
  struct Step {
    FrameSpec frame;
    Cells before;
    Attr attrBefore;
    CursorPosition cursorBefore;
  };
  std::vector<Step> steps;
  FrameSpec first = Box(3, 5, 10, 30, 2, 2, true);  // saved before it grows
  FrameSpec second = Box(6, 20, 8, 40, 1, 1);
  // Distinct fill attributes let the window attribute check tell the levels apart.
  second.fill = 0x2F;
  // Rows 10-25 and columns 50-80, so its right shadow is clipped entirely and it saves no row
  // below.
  FrameSpec third = Box(10, 50, 16, 31, 2, 3);
  third.fill = 0x4E;
  // Each open pushes a level and writes inside it, taking Level from 1 to 4.
  for (const FrameSpec& frame : {first, second, third}) {
    steps.push_back({frame, screen.Cells(), screen.WindowAttr(), screen.Cursor()});
    screen.OpenWindow(frame);
    screen.WriteInWindow(1, 1, "drawn inside");
  }
  ASSERT_EQ(screen.Level(), 4);
  EXPECT_EQ(screen.WindowAttr(), 0x4E);

  // Closes in reverse order of opening; each close must give back the cells and window attribute
  // from before that window's open.
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
    const int level = screen.Level();
    screen.CloseWindow();
    EXPECT_EQ(screen.Level(), level - 1);
    EXPECT_EQ(FirstDifference(screen.Cells(), step->before), "") << "closing level " << level;
    EXPECT_EQ(screen.WindowAttr(), step->attrBefore);
    // The cursor goes to the first interior cell of the frame below, not back where it was.
    if (level > 2) {
      // The window opened before the one just closed, which is now on top again.
      const FrameSpec& below = (step + 1)->frame;
      EXPECT_EQ(screen.Cursor(), (CursorPosition{below.row + 1, below.column + 1}));
    } else {
      // Back at level 1, the frame is the whole screen, whose first interior cell is (2, 2).
      EXPECT_EQ(screen.Cursor(), (CursorPosition{2, 2}));
    }
  }
}

TEST(ScreenWindowTest, TenthWindowIsIgnoredAndLevelOneCannotClose) {
  Screen screen;
  FillWithPattern(screen);
  std::vector<Cells> before;
  for (int i = 1; i <= kMaxWindows; ++i) {
    before.push_back(screen.Cells());
    // Each window starts one row lower and two columns further right, all with a right shadow.
    screen.OpenWindow(Box(i, i * 2, 10, 20, 2));
    ASSERT_EQ(screen.Level(), i + 1);
  }
  const Cells full = screen.Cells();
  const CursorPosition cursor = screen.Cursor();
  // The stack is full, so this open changes nothing: no level, no cells, no cursor.
  screen.OpenWindow(Box(15, 40, 5, 20, 2));
  EXPECT_EQ(screen.Level(), 10);
  EXPECT_EQ(FirstDifference(screen.Cells(), full), "");
  EXPECT_EQ(screen.Cursor(), cursor);

  // Closing from the top restores each snapshot in turn.
  for (int i = kMaxWindows; i >= 1; --i) {
    screen.CloseWindow();
    ASSERT_EQ(FirstDifference(screen.Cells(), before[i - 1]), "") << "closing window " << i;
  }
  screen.SetCursor({7, 7});
  // Closing at level 1 does nothing, so even the cursor just set stays where it is.
  screen.CloseWindow();
  EXPECT_EQ(screen.Level(), 1);
  EXPECT_EQ(FirstDifference(screen.Cells(), before[0]), "");
  EXPECT_EQ(screen.Cursor(), (CursorPosition{7, 7}));
  EXPECT_EQ(screen.WindowAttr(), kNormalAttr);
}

TEST(ScreenWindowTest, DrawFrameRedefinesTheCurrentLevel) {
  Screen screen;
  // The entry view's frame, drawn once at level 1.
  screen.DrawFrame(Box(2, 1, 24, 80));
  // Opening and closing a window afterwards shows that the level-1 frame drawn above is what the
  // screen returns to.
  screen.OpenWindow(Box(8, 20, 6, 30, 2));
  screen.CloseWindow();
  EXPECT_EQ(screen.WindowAttr(), kFill);
  // The first interior cell of the frame at row 2 and column 1.
  EXPECT_EQ(screen.Cursor(), (CursorPosition{3, 2}));
  screen.WriteInWindow(1, 1, "A");
  // WriteInWindow(1, 1) lands at row 3, column 2; GetCellWord takes the column first.
  EXPECT_EQ(screen.GetCellWord(2, 3), (Cell{'A', kFill}));

  // Restoring both frame lines across columns 2-79 leaves the corners alone.
  screen.WriteOnFrame(2, kFrameAttr, std::string(78, '='));
  screen.WriteOnFrame(5, kFrameAttr, std::string(78, '='));
  for (int row : {2, 25}) {
    EXPECT_EQ(screen.RowText(row).substr(1, 78), std::string(78, '='));
    EXPECT_EQ(screen.CellCharAt(1, row), row == 2 ? U'╔' : U'╚');
    EXPECT_EQ(screen.CellCharAt(80, row), row == 2 ? U'╗' : U'╝');
  }

  // A frame drawn inside an open window changes that window only: closing still restores.
  Screen nested;
  FillWithPattern(nested);
  const Cells before = nested.Cells();
  nested.OpenWindow(Box(5, 5, 10, 20, 2));
  nested.DrawFrame(Box(6, 6, 5, 10));
  nested.GotoInWindow(1, 1);
  // Relative to the inner frame at (6, 6), cell (1, 1) is (7, 7).
  EXPECT_EQ(nested.Cursor(), (CursorPosition{7, 7}));
  nested.CloseWindow();
  // CloseWindow still restores the area saved when the window was opened.
  EXPECT_EQ(FirstDifference(nested.Cells(), before), "");
}

// ---------------------------------------------------------------------------------------------
// Writes relative to the current window and the text cursor

// A written text: screen row, first column and the characters that reach the screen (empty
// when the write is ignored).
struct Written {
  // Screen row, first screen column and the text expected there.
  int row = 0, column = 0;
  std::string text;
};

class ScreenWindowWriteTest : public ::testing::Test {
 protected:
  // A fresh screen with a window of width 20 at column 10: interior rows 4-6, columns 11-28.
  void Open() {
    // Rebuilds the screen for each case, so the checks start from the same opened window.
    screen = Screen();
    FillWithPattern(screen);
    screen.OpenWindow(Box(3, 10, 5, 20, 2));
    opened = screen.Cells();
  }
  // Expects the snapshot taken after opening, with only the given text laid over it; an empty text
  // means the screen must not change at all.
  void ExpectOnly(const Written& written, Attr attr) {
    Cells expected = opened;
    Put(expected, written.row, written.column, written.text, attr);
    EXPECT_EQ(FirstDifference(screen.Cells(), expected), "");
  }
  Screen screen;
  Cells opened;
};

TEST_F(ScreenWindowWriteTest, WriteInWindowEndsAtTheLastInteriorColumn) {
  struct Case {
    int row, column;
    std::string text;
    Written written;
  };
  // A window position (r, c) is screen row 3 + r and column 10 + c. Column 5 starts at screen
  // column 15, leaving 28 - 15 + 1 = 14 cells. From column 27, 中 would need columns 28-29, so only
  // "a" is written. ü takes one cell, so two fit. Row 0, row 4, column 0 and column 19 fall
  // outside the interior and write nothing.
  const Case cases[] = {
      // 14 characters at most, the last in the 18th interior column (screen column 28).
      {1, 5, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", {4, 15, "ABCDEFGHIJKLMN"}},
      {1, 1, "Hi", {4, 11, "Hi"}},
      {3, 18, "XYZ", {6, 28, "X"}},
      // Cut by cells, never through a wide character.
      {1, 16, "a\u4E2Db", {4, 26, "a\u4E2D"}},
      {1, 17, "a\u4E2D", {4, 27, "a"}},
      {1, 17, "\u00FC\u00FCx", {4, 27, "\u00FC\u00FC"}},
      {0, 1, "A", {}},
      {4, 1, "A", {}},
      {1, 0, "A", {}},
      {1, 19, "A", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "row " << c.row << " col " << c.column);
    Open();
    screen.WriteInWindow(c.row, c.column, c.text);
    ExpectOnly(c.written, kFill);
  }
}

TEST_F(ScreenWindowWriteTest, WriteCentredCentresInTheInterior) {
  struct Case {
    int row;
    std::string text;
    Written written;
  };
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // The interior is 18 cells from column 11. "ABCD" starts (18 - 4) / 2 = 7 cells in, at column
  // 18, and "ABC" also at 18, the half cell being dropped. 17 letters start at column 11, and rows
  // 0 and 4 are outside the interior.
  const Case cases[] = {
      {1, "ABCD", {4, 18, "ABCD"}},
      {2, "ABC", {5, 18, "ABC"}},
      {3, alphabet.substr(0, 17), {6, 11, alphabet.substr(0, 17)}},
      // Longer than the interior: cut to it, so both side borders stay.
      {1, alphabet, {4, 11, alphabet.substr(0, 18)}},
      // Centred by cells: two wide characters take as much room as "ABCD".
      {1, "\u4E2D\u6587", {4, 18, "\u4E2D\u6587"}},
      {0, "A", {}},
      {4, "A", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "row " << c.row << " \"" << c.text << "\"");
    Open();
    screen.WriteCentred(c.row, c.text);
    ExpectOnly(c.written, kFill);
  }
}

TEST_F(ScreenWindowWriteTest, WriteOnFramePlacesTextOnTheEdges) {
  struct Case {
    int position;
    std::string text;
    Written written;
  };
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // Edges are rows 3 and 7 with corners at columns 10 and 29. Positions 1-3 place text on the top
  // edge left, centred and right, and 4-6 do the same on the bottom. Left text starts at 12.
  // Centred "AB" starts (20 - 2) / 2 = 9 past column 10, at 19. Right text ends at 27. Positions 0
  // and 7 write nothing, and long texts are cut to 18 cells when centred and 17 otherwise.
  const Case cases[] = {
      {1, "AB", {3, 12, "AB"}},
      {2, "AB", {3, 19, "AB"}},
      {3, "AB", {3, 26, "AB"}},  // one border cell before the corner in column 29
      {3, "ABC", {3, 25, "ABC"}},
      {3, "[\u25A0]", {3, 25, "[\u25A0]"}},  // placed by its three cells, not its five bytes
      {2, "\u00FC\u00FC", {3, 19, "\u00FC\u00FC"}},
      {4, "AB", {7, 12, "AB"}},
      {5, "AB", {7, 19, "AB"}},
      {6, "AB", {7, 26, "AB"}},
      {0, "AB", {}},
      {7, "AB", {}},
      // Long texts never cover a corner.
      {2, alphabet, {3, 11, alphabet.substr(0, 18)}},
      {1, alphabet, {3, 12, alphabet.substr(0, 17)}},
      {6, alphabet, {7, 11, alphabet.substr(0, 17)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "position " << c.position << " \"" << c.text << "\"");
    Open();
    // WriteOnFrame uses the attribute it is given, not the frame attribute.
    screen.WriteOnFrame(c.position, 0x4F, c.text);
    ExpectOnly(c.written, 0x4F);
  }
}

// A window whose edge cuts through wide characters: what it covers comes back, and the halves
// outside it that lost their other half are blanks, never half a character.
TEST(ScreenWindowTest, ClosingAWindowOverWideCharactersLeavesNoHalfCharacter) {
  Screen screen;
  // 40 wide characters fill each of rows 3-9 completely, each starting on an odd column.
  for (int row = 3; row <= 9; ++row)
    screen.WriteAt(row, 1, Repeated("\u4E2D", 40), kBackground);
  // Columns 10-29 from row 4: the left edge cuts 中 at 9-10, the right edge at 29-30.
  screen.OpenWindow(Box(4, 10, 5, 20, 0));
  screen.CloseWindow();
  for (int row = 3; row <= 9; ++row) {
    // The frame's rows; row 9 is saved untouched.
    const bool covered = row >= 4 && row <= 8;  // the frame's rows; row 9 is saved untouched
    for (int column = 1; column < kMinColumns; ++column) {
      const Cell cell = screen.GetCellWord(column, row);
      // Every cell of width 2 must be followed by one of width 0 and vice versa, so no half
      // character remains anywhere.
      ASSERT_EQ(cell.width == 2, screen.GetCellWord(column + 1, row).width == 0)
          << "row " << row << " column " << column;
    }
    // Columns 11-28 come back as nine whole characters.
    EXPECT_EQ(screen.TextAt(row, 11, 18), Repeated("\u4E2D", 9)) << row;
    const std::string edges = screen.TextAt(row, 9, 2) + screen.TextAt(row, 29, 2);
    // On the frame's rows, columns 9-10 and 29-30 have lost a half and must all be blanks.
    EXPECT_EQ(edges, covered ? "    " : "\u4E2D\u4E2D") << row;
  }
}

TEST(ScreenCursorTest, GotoInWindowIsRelativeToTheCurrentFrame) {
  Screen screen;
  // The bare screen's frame is the whole screen, so (1, 1) is (2, 2).
  screen.GotoInWindow(1, 1);  // the bare screen's frame is the whole screen
  EXPECT_EQ(screen.Cursor(), (CursorPosition{2, 2}));

  screen.OpenWindow(Box(5, 10, 6, 20, 2));
  // Opening a window moves the cursor to its first interior cell.
  EXPECT_EQ(screen.Cursor(), (CursorPosition{6, 11}));
  screen.GotoInWindow(2, 3);
  EXPECT_EQ(screen.Cursor(), (CursorPosition{7, 13}));
  // Window row 30 would be screen row 35, past row 25, so the cursor stays.
  screen.GotoInWindow(30, 1);  // off the screen: ignored
  EXPECT_EQ(screen.Cursor(), (CursorPosition{7, 13}));
  screen.GotoInWindow(1, 19);  // just past the interior, still on the screen
  // Column 19 maps to screen column 29, the right frame line, and is still accepted.
  EXPECT_EQ(screen.Cursor(), (CursorPosition{6, 29}));

  screen.CloseWindow();
  // Back at level 1 the cursor goes to the bare screen's first interior cell and the attribute
  // back to normal.
  EXPECT_EQ(screen.Cursor(), (CursorPosition{2, 2}));
  EXPECT_EQ(screen.WindowAttr(), kNormalAttr);
}

}  // namespace
}  // namespace quarto::screen

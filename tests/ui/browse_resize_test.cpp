// The whole program in a terminal of another size than 80 x 25, resized while it browses and
// while a box or a prompt waits: the screen follows the terminal, nothing typed is lost, and the
// browse view is drawn again at the new size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/screen.h"
#include "support/headless_app.h"

namespace quarto::ui {
namespace {

constexpr const char* kTwoEntries =
    "@book{knuth:tex, author = {Donald E. Knuth}, title = {The TeXbook}, year = 1984}\n"
    "@article{lamport:latex, author = {Leslie Lamport}, title = {LaTeX}, year = 1986}\n";

std::string SizeOf(const testing::PresentedScreen& shown) {
  return std::to_string(shown.size.columns) + "x" + std::to_string(shown.size.rows);
}

class BrowseResizeTest : public ::testing::Test {
 protected:
  void SetUp() override { app.dir.Write("refs.bib", kTwoEntries); }

  // The screen the user saw when the program took the `n`th event (from 0) of the last run.
  const testing::PresentedScreen& SeenAtEvent(std::size_t n) const {
    return app.terminal.Presented().at(app.terminal.EventScreens().at(firstEvent_ + n));
  }
  int Run(std::string_view keys) {
    firstEvent_ = app.terminal.EventScreens().size();
    return app.Run({"refs"}, keys);
  }

  testing::HeadlessApp app;

 private:
  std::size_t firstEvent_ = 0;
};

// The screen takes the terminal's size from the start, and every later size.
TEST_F(BrowseResizeTest, TheScreenFollowsTheTerminalFromTheStart) {
  app.terminal.SetSize({.rows = 40, .columns = 120});
  ASSERT_EQ(Run("n<Resize 132,43>n<Resize 70,20>b<Resize 80,25>qy"), 0);
  EXPECT_EQ(SizeOf(app.terminal.Presented().front()), "120x40");
  EXPECT_EQ(SizeOf(SeenAtEvent(0)), "120x40");
  EXPECT_EQ(SizeOf(SeenAtEvent(2)), "132x43");
  // Below 80 x 25 the screen keeps the least size; the terminal shows its notice meanwhile.
  EXPECT_EQ(SizeOf(SeenAtEvent(4)), "80x25");
  EXPECT_EQ(SizeOf(SeenAtEvent(6)), "80x25");
  EXPECT_NE(SeenAtEvent(2).Text().find("knuth:tex"), std::string::npos);
  EXPECT_NE(SeenAtEvent(4).Text().find("lamport:latex"), std::string::npos);
  EXPECT_NE(SeenAtEvent(6).Text().find("knuth:tex"), std::string::npos);
}

// After a resize the browse view is drawn again from scratch: at each size it is cell for cell
// the screen of a run that had that size from the start, whatever was left on the screen.
TEST_F(BrowseResizeTest, TheViewIsDrawnAgainAtTheNewSize) {
  // Showing knuth:tex, waiting for q, at a size the terminal had from the start.
  const auto steady = [this](screen::ScreenSize size) {
    app.terminal.SetSize(size);
    EXPECT_EQ(Run("nqnqy"), 0);
    return SeenAtEvent(1);
  };
  const testing::PresentedScreen steady80 = steady({.rows = 25, .columns = 80});
  const testing::PresentedScreen steady132 = steady({.rows = 43, .columns = 132});

  app.terminal.SetSize({.rows = 25, .columns = 80});
  ASSERT_EQ(Run("n<Resize 200,60>q<Resize 80,25>n<Resize 132,43>qy"), 0);
  const testing::PresentedScreen& large = SeenAtEvent(2);
  ASSERT_EQ(SizeOf(large), "200x60");
  EXPECT_NE(large.Text().find("knuth:tex"), std::string::npos) << large.Text();
  // " Really leave? " was answered No after the screen shrank.
  const testing::PresentedScreen& back = SeenAtEvent(5);
  ASSERT_EQ(SizeOf(back), "80x25");
  EXPECT_EQ(back.Text(), steady80.Text());
  EXPECT_TRUE(back.cells == steady80.cells);
  const testing::PresentedScreen& grown = SeenAtEvent(6);
  ASSERT_EQ(SizeOf(grown), "132x43");
  EXPECT_EQ(grown.Text(), steady132.Text());
  EXPECT_TRUE(grown.cells == steady132.cells);
}

// A resize while a box or a prompt waits keeps what the user typed and the box working; the
// browse view is drawn at the new size once the box is closed.
TEST_F(BrowseResizeTest, ABoxOrPromptSurvivesResizesWhileItWaits) {
  struct Case {
    std::string name;
    std::string keys;
    std::string shownAtTheEnd;
  };
  const Case cases[] = {
      // Goto Number: "2" typed before the resizes is still there for Enter.
      {"prompt", "gn2<Resize 120,40><Resize 60,20><Resize 132,43><Enter>qy", "lamport:latex"},
      // " Really leave? ": No after growing and shrinking, then leave.
      {"question", "nq<Resize 200,60><Resize 80,25><Resize 120,40>nqy", "knuth:tex"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Run(c.keys), 0);
    // The screen the last "q" was typed on: the browse view at the last size.
    const testing::PresentedScreen& last =
        app.terminal.Presented().at(app.terminal.EventScreens().end()[-2]);
    EXPECT_EQ(SizeOf(last), c.name == "prompt" ? "132x43" : "120x40");
    EXPECT_NE(last.Text().find(c.shownAtTheEnd), std::string::npos) << last.Text();
    EXPECT_TRUE(app.Showed(" Really leave? "));
  }
}

// A resize while the Overview or the key list is open draws the browse screen behind the list at
// the new size (the menu bar, the view's frame, the entry that was current) before the list:
// cell for cell what a run that had that size from the start shows.
TEST_F(BrowseResizeTest, TheScreenBehindAnOpenListIsDrawnAtTheNewSize) {
  for (const std::string list : {"go", "ge", "/"}) {  // Goto Overview, Goto Entry?, Find
    SCOPED_TRACE(list);
    app.terminal.SetSize({.rows = 40, .columns = 120});
    ASSERT_EQ(Run("n" + list + "<Esc>qy"), 0);
    // The list, as Esc found it.
    const testing::PresentedScreen steady = SeenAtEvent(list.size() + 1);

    app.terminal.SetSize({.rows = 25, .columns = 80});
    ASSERT_EQ(Run("n" + list + "<Resize 120,40><Esc>qy"), 0);
    const testing::PresentedScreen& resized = SeenAtEvent(list.size() + 2);
    ASSERT_EQ(SizeOf(resized), "120x40");
    EXPECT_EQ(resized.CellAt(120, 40).character, steady.CellAt(120, 40).character);
    EXPECT_EQ(resized.RowText(1), steady.RowText(1));
    EXPECT_EQ(resized.Text(), steady.Text());
    EXPECT_TRUE(resized.cells == steady.cells);
  }
}

}  // namespace
}  // namespace quarto::ui

// The real program in a terminal larger than 80 x 25 (tmux, 132 x 43): the browse screen fills
// the window, and the window is shrunk and grown while a question waits.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "e2e/program_screen.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"
#include "ui/browse_menus.h"
#include "ui/widgets/browse_layout.h"

namespace quarto {
namespace {

using testing::Cells;
using testing::Press;
using testing::ScreenRow;
using testing::TempDir;
using testing::TerminalSize;
using testing::TmuxSession;
using testing::WaitForScreen;

// The browse screen drawn for a window `columns` x `rows`: the top menu's items spread over row
// 1, the view's frame on the last row with the file's name, its right side in the last column.
bool ShowsBrowseScreen(const std::string& screen, int columns, int rows) {
  const std::string bar = ScreenRow(screen, 1);
  for (const ui::MenuBarItem& item : ui::BuildBrowseMenus({}, {}).top.items) {
    const int column = ui::SpreadColumn(item.column, columns);
    if (Cells(bar, column, static_cast<int>(item.text.size())) != item.text) return false;
  }
  return ScreenRow(screen, rows).find("refs.bib") != std::string::npos &&
         Cells(ScreenRow(screen, 3), columns, 1) == "║";
}

::testing::AssertionResult ShowsBrowseScreenSoon(TmuxSession& session, int columns, int rows) {
  std::string screen;
  if (WaitForScreen(
          session, [&](const std::string& s) { return ShowsBrowseScreen(s, columns, rows); },
          screen)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "no browse screen for " << columns << " x " << rows << ":\n"
         << screen;
}

TEST(WholeTerminalProgramTest, TheScreenFillsTheWindowAndFollowsItsResizes) {
  TempDir dir;
  dir.Write("refs.bib", testing::SampleBibliography());
  auto session = std::make_unique<TmuxSession>(
      QUARTO_BINARY, std::vector<std::string>{"refs.bib"}, dir.Path().string(),
      std::map<std::string, std::string>{}, TerminalSize{.columns = 132, .rows = 43});
  ASSERT_TRUE(ShowsBrowseScreenSoon(*session, 132, 43));
  ASSERT_TRUE(Press(*session, {"n"}, "knuth:1984"));
  EXPECT_NE(ScreenRow(session->Capture(), 2).find("knuth:1984"), std::string::npos);

  // The question outlives a shrink below 80 x 25 (the notice stands in meanwhile) and a grow.
  ASSERT_TRUE(Press(*session, {"q"}, " Really leave? "));
  session->Resize({.columns = 100, .rows = 30});
  ASSERT_TRUE(session->WaitFor(" Really leave? "));
  session->Resize({.columns = 60, .rows = 20});
  ASSERT_TRUE(session->WaitFor("it has 60 x 20.")) << session->Capture();
  session->Resize({.columns = 120, .rows = 40});
  ASSERT_TRUE(session->WaitFor(" Really leave? ")) << session->Capture();
  // No: the browse screen is drawn again for the window it now has, with the entry.
  session->SendKeys({"n"});
  ASSERT_TRUE(ShowsBrowseScreenSoon(*session, 120, 40));
  ASSERT_TRUE(session->WaitForGone(" Really leave? "));
  EXPECT_NE(ScreenRow(session->Capture(), 2).find("knuth:1984"), std::string::npos);

  ASSERT_TRUE(Press(*session, {"q"}, " Really leave? "));
  session->SendKeys({"y"});
  EXPECT_EQ(session->WaitForExit(), 0) << session->Capture();
}

}  // namespace
}  // namespace quarto

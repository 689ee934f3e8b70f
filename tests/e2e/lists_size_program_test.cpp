// The real program's Overview in a real terminal larger than 80 x 25 (tmux, 132 x 43): a line for
// every row the window has and whole titles; shrinking the window while the list is open lays
// the page out again for 80 x 25.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "e2e/program_screen.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace quarto {
namespace {

using testing::Press;
using testing::ScreenRow;
using testing::TempDir;
using testing::TmuxSession;

std::string Key(int n) {
  return "entry" + std::to_string(100 + n);
}

// A title of 70 characters that ends in the entry's number.
std::string Title(int n) {
  const std::string end = " number " + std::to_string(100 + n);
  return "A study of " + std::string(70 - 10 - end.size(), 'x') + end;
}

TEST(ListsSizeProgramTest, TheOverviewFillsA132By43Window) {
  TempDir dir;
  std::string bibliography;
  for (int n = 1; n <= 50; ++n) {
    bibliography += "@article{" + Key(n) + ",\n  author = {Ann Author},\n  title = {" + Title(n) +
                    "},\n  year = 2001\n}\n";
  }
  dir.Write("refs.bib", bibliography);
  auto session = std::make_unique<TmuxSession>(
      QUARTO_BINARY, std::vector<std::string>{"refs.bib"}, dir.Path().string(),
      std::map<std::string, std::string>{}, testing::TerminalSize{.columns = 132, .rows = 43});
  // The menu bar spreads over the wide window: its items are looked for, not their 80-column
  // places.
  ASSERT_TRUE(session->WaitFor("Patt.")) << session->Capture();
  ASSERT_TRUE(Press(*session, {"g"}, "Overview"));
  ASSERT_TRUE(Press(*session, {"o"}, "(1 to 38)"));

  const std::string list = session->Capture();
  for (int line = 1; line <= 38; ++line) {
    const std::string row = ScreenRow(list, 3 + line);
    EXPECT_NE(row.find(Key(line) + " Ann Author 2001 " + Title(line) + " "), std::string::npos)
        << "line " << line << "\n"
        << list;
  }
  EXPECT_EQ(ScreenRow(list, 42).find(Key(39)), std::string::npos) << list;
  EXPECT_NE(ScreenRow(list, 42).find("╚"), std::string::npos) << list;

  // Down twice, then the window shrinks: the page of 20 keeps the bar on entry 3.
  session->SendKeys({"Down", "Down"});
  session->Resize({.columns = 80, .rows = 25});
  ASSERT_TRUE(session->WaitFor("(1 to 20)")) << session->Capture();
  session->SendKeys({"Enter"});
  ASSERT_TRUE(session->WaitForGone("(1 to 20)")) << session->Capture();
  ASSERT_TRUE(session->WaitFor(Key(3))) << session->Capture();
  ASSERT_TRUE(Press(*session, {"q"}, " Really leave? "));
  session->SendKeys({"y"});
  EXPECT_EQ(session->WaitForExit(), 0) << session->Capture();
}

}  // namespace
}  // namespace quarto

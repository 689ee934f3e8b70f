// The real program in plainer terminals than the usual one: a terminal type without colours, and
// a locale whose character set is not UTF-8. The screen still shows, an entry can be cut, 8-bit
// bytes of the file survive the change, and leaving gives the terminal back.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "e2e/program_screen.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace quarto {
namespace {

using testing::Press;
using testing::TempDir;
using testing::TmuxSession;

struct PlainTerminalCase {
  const char* name;
  std::map<std::string, std::string> environment;
  // How the second entry's author looks on the screen there.
  std::string authorShown;
  // The terminal has a screen of its own for full-screen programs, which leaving gives up.
  bool alternateScreen;
};

TEST(PlainTerminalProgramTest, ScreenShowsAnEntryIsCutAndTheTerminalIsGivenBack) {
  // Latin-1 bytes: u with diaeresis (FC), e acute (E9). The file is read as CP1252, so the
  // screen shows its characters, and "?" where the locale cannot show them.
  const std::string cut = "@book{first,\n  author = {Ann Alpha},\n  title = {One}\n}\n";
  const std::string kept =
      "@article{second,\n  author = {J\xfcrgen M\xfcller},\n  title = {Caf\xe9}\n}\n"
      "% Stra\xdf\x65 \xa9 1999\n";
  const std::vector<PlainTerminalCase> cases = {
      {"NoColours", {{"TERM", "vt100"}}, "J\u00FCrgen M\u00FCller", false},
      {"NoUtf8Locale", {{"LANG", "C"}, {"LC_ALL", "C"}}, "J?rgen M?ller", true},
  };
  for (const PlainTerminalCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string file = dir.Write("refs.bib", cut + kept);
    TmuxSession session(QUARTO_BINARY, {"refs.bib"}, dir.Path().string(), c.environment);
    ASSERT_TRUE(testing::ShowsTopMenuSoon(session));

    ASSERT_TRUE(testing::PressToEntry(session, {"n"}, "first"));
    ASSERT_TRUE(Press(session, {"e"}, "Cut"));
    ASSERT_TRUE(Press(session, {"c"}, " Delete first? "));
    ASSERT_TRUE(testing::PressToEntry(session, {"y"}, "second"));
    EXPECT_TRUE(session.WaitFor(c.authorShown)) << session.Capture();
    EXPECT_EQ(TempDir::Read(file), kept);

    ASSERT_TRUE(Press(session, {"q"}, " Really leave? "));
    session.SendKeys({"y"});
    ASSERT_EQ(session.WaitForExit(), 0) << session.Capture();
    const std::string after = session.Capture();
    if (c.alternateScreen) {
      // The terminal's own screen is back: the program's picture is gone.
      EXPECT_FALSE(testing::ShowsTopMenu(after)) << after;
      EXPECT_EQ(after.find("second"), std::string::npos) << after;
    } else {
      // Without a screen of its own the picture stays, and the cursor is left at the start of
      // the last row for the shell: the exit line is written there, and its line end scrolls the
      // picture up by one row.
      EXPECT_TRUE(testing::ScreenRow(after, 24).starts_with("[exit 0]")) << after;
      EXPECT_EQ(testing::ScreenRow(after, 25), "") << after;
    }
    EXPECT_EQ(TempDir::Read(file), kept);
    EXPECT_EQ(TempDir::Read(dir.Path() / "refs.bak"), cut + kept);
  }
}

}  // namespace
}  // namespace quarto

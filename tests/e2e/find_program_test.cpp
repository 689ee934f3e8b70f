// The real program in a real terminal (tmux, 80 x 25) finding an entry as the words are typed,
// in a real bibliography of more than a thousand entries, and opening it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "e2e/program_screen.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace quarto {
namespace {

using testing::Press;
using testing::ScreenRow;
using testing::ShowsEntry;
using testing::ShowsTopMenuSoon;
using testing::TempDir;
using testing::WaitForScreen;

// A book about Gödel's theorems, his name written with a TeX accent, after the file's entries.
const char* const kGodelBook =
    "\n@Book{Smullyan:1992:GIT,\n"
    "  author =       \"Raymond M. Smullyan\",\n"
    "  title =        \"{G}{\\\"o}del's Incompleteness Theorems\",\n"
    "  publisher =    \"Oxford University Press\",\n"
    "  year =         \"1992\",\n"
    "}\n";

TEST(FindProgramTest, FindsGodelIncompleteInABibliographyAndOpensIt) {
  TempDir dir;
  dir.Write("refs.bib",
            TempDir::Read(std::string(QUARTO_TEST_DATA_DIR) + "/corpus/dtk-bibliography.bib") +
                kGodelBook);
  auto session = testing::StartProgram(dir, {"refs.bib"});
  ASSERT_TRUE(ShowsTopMenuSoon(*session));
  ASSERT_TRUE(Press(*session, {"/"}, " Find: "));
  session->SendText("godel incomplete");
  std::string screen;
  const bool done = WaitForScreen(
      *session,
      [](const std::string& s) {
        return ScreenRow(s, 3).find(" 1 found ") != std::string::npos &&
               ScreenRow(s, 3).find("searching") == std::string::npos;
      },
      screen);
  ASSERT_TRUE(done) << screen;
  EXPECT_NE(ScreenRow(screen, 3).find("Find: godel incomplete"), std::string::npos) << screen;
  const std::string line = ScreenRow(screen, 4);
  // At 80 columns key and author are cut to their columns.
  EXPECT_NE(line.find("Smullyan:1992:"), std::string::npos) << screen;
  EXPECT_NE(line.find("Raymond M. Smu"), std::string::npos) << screen;
  EXPECT_NE(line.find("Incompleteness Theorems"), std::string::npos) << screen;
  EXPECT_NE(line.find("1992"), std::string::npos) << screen;
  EXPECT_EQ(ScreenRow(screen, 5).find("Smullyan"), std::string::npos) << screen;

  session->SendKeys({"Enter"});
  ASSERT_TRUE(ShowsEntry(*session, "Smullyan:1992:GIT"));
  ASSERT_TRUE(Press(*session, {"q"}, " Really leave? "));
  session->SendKeys({"y"});
  EXPECT_EQ(session->WaitForExit(), 0) << session->Capture();
}

}  // namespace
}  // namespace quarto

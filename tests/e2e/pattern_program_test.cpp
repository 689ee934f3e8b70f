// The real program with a search pattern in a real terminal: a pattern built in the pattern
// editor selects entries, which are then numbered both under the pattern and in the file; the
// pattern saved to a file and named at start with -p selects the same entries.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "e2e/program_screen.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace quarto {
namespace {

using testing::Press;
using testing::PressToEntry;
using testing::TempDir;
using testing::TmuxSession;

// The entries the pattern selects: key, number under the pattern, place in the file.
struct Selected {
  const char* key;
  const char* numbers;
};
const Selected kSelection[] = {
    {"knuth:1984", "1═1"}, {"lamport:1994", "2═2"}, {"schrod:1991", "3═6"}, {"gerbes:1995", "4═7"}};

// Steps through the selection with Next, one entry at a time, and once more round to the first.
void ExpectSelection(TmuxSession& session) {
  for (const Selected& selected : kSelection) {
    ASSERT_TRUE(PressToEntry(session, {"n"}, selected.key));
    const std::string top = testing::ScreenRow(session.Capture(), 2);
    EXPECT_NE(top.find(selected.numbers), std::string::npos) << selected.key << ": " << top;
  }
  ASSERT_TRUE(PressToEntry(session, {"n"}, "knuth:1984"));
}

void Leave(TmuxSession& session) {
  ASSERT_TRUE(testing::ShowsTopMenuSoon(session));
  ASSERT_TRUE(Press(session, {"q"}, " Really leave? "));
  session.SendKeys({"y"});
  ASSERT_EQ(session.WaitForExit(), 0) << session.Capture();
}

TEST(PatternEditorProgramTest, APatternSelectsEntriesAndComesBackFromItsFile) {
  TempDir dir;
  const std::string sample = testing::SampleBibliography();
  dir.Write("refs.bib", sample);
  {
    auto session = testing::StartProgram(dir);
    ASSERT_TRUE(testing::ShowsTopMenuSoon(*session));
    // The editor starts on an empty pattern with the field menu open. The editor reads no key
    // typed ahead, so each key waits for what the one before brought up.
    ASSERT_TRUE(Press(*session, {"p"}, "Same as last field"));
    ASSERT_TRUE(Press(*session, {"a"}, "Enter Pattern:"));
    session->SendText("knuth");
    ASSERT_TRUE(Press(*session, {"Enter"}, "\"author+editor: knuth\""));
    ASSERT_TRUE(Press(*session, {"e"}, "Same as last field"));
    ASSERT_TRUE(Press(*session, {"y"}, "Enter Pattern:"));
    session->SendText("1990-1995");
    ASSERT_TRUE(Press(*session, {"Enter"}, "\"year: 1990-1995\""));
    ASSERT_TRUE(Press(*session, {"+"}, "\"year: 1990-1995\" +"));
    ASSERT_TRUE(Press(*session, {"s"}, " Save to file: "));
    session->SendText("selection");
    ASSERT_TRUE(testing::PressUntilGone(*session, {"Enter"}, " Save to file: "));
    session->SendKeys({"Enter"});
    ASSERT_TRUE(testing::ShowsTopMenuSoon(*session));
    ExpectSelection(*session);
    Leave(*session);
  }
  EXPECT_EQ(TempDir::Read(dir.Path() / "selection.ptn").size(), 7355u);
  EXPECT_EQ(TempDir::Read(dir.Path() / "refs.bib"), sample);

  auto session = testing::StartProgram(dir, {"-p", "selection.ptn", "refs.bib"});
  ASSERT_TRUE(testing::ShowsTopMenuSoon(*session));
  ExpectSelection(*session);
  Leave(*session);
}

}  // namespace
}  // namespace quarto

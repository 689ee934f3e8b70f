// The real program in a real terminal (tmux, 80 x 25): the Files screen names a second
// bibliography file, makes it the one shown, then links both files, and Next crosses from the
// first file into the second.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "e2e/program_screen.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace quarto {
namespace {

using testing::Cells;
using testing::FrameTitle;
using testing::FullName;
using testing::Press;
using testing::PressToEntry;
using testing::SampleKeys;
using testing::ScreenRow;
using testing::ShowsTopMenuSoon;
using testing::TempDir;
using testing::TmuxSession;
using testing::WaitForScreen;

const char* const kSecond =
    "@misc{beta:one,\n  author = {Bob Beta},\n  title = {First of two}\n}\n\n"
    "@misc{beta:two,\n  author = {Bob Beta},\n  title = {Second of two}\n}\n";

// The bottom edge names `title` from column 3, followed by the frame line.
::testing::AssertionResult TitleIs(TmuxSession& session, const std::string& title) {
  std::string screen;
  const bool shown = WaitForScreen(
      session,
      [&](const std::string& s) {
        const std::string bottom = ScreenRow(s, 25);
        return Cells(bottom, 3, static_cast<int>(title.size())) == title &&
               Cells(bottom, 3 + static_cast<int>(title.size()), 1) == "═";
      },
      screen);
  if (shown) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the title never became \"" << title << "\":\n" << screen;
}

TEST(FilesProgramTest, NameASecondFileShowItThenLinkBoth) {
  TempDir dir;
  const std::string sample = testing::SampleBibliography();
  dir.Write("refs.bib", sample);
  dir.Write("more.bib", kSecond);
  TmuxSession session(QUARTO_BINARY, {"refs.bib"}, dir.Path().string());
  ASSERT_TRUE(ShowsTopMenuSoon(session));
  const std::string refs = FrameTitle(FullName(dir.Path(), "refs.bib"));
  const std::string more = FrameTitle(FullName(dir.Path(), "more.bib"));
  ASSERT_TRUE(TitleIs(session, refs));
  ASSERT_TRUE(PressToEntry(session, {"n"}, SampleKeys()[0]));
  ASSERT_TRUE(PressToEntry(session, {"n"}, SampleKeys()[1]));

  // Line 2 of the Files screen takes the second file, which is then made current.
  ASSERT_TRUE(Press(session, {"f"}, "BibFile 8:"));
  // The box's own border stands right before its prompt; the screen's label stands further in.
  ASSERT_TRUE(Press(session, {"2", "Space"}, "║ BibFile 2: "));
  session.SendText("more.bib");
  session.SendKeys({"Enter"});
  std::string screen;
  ASSERT_TRUE(WaitForScreen(
      session,
      [](const std::string& s) { return ScreenRow(s, 7).find("more.bib") != std::string::npos; },
      screen))
      << screen;
  session.SendKeys({"c", "Enter"});
  ASSERT_TRUE(TitleIs(session, more));
  ASSERT_TRUE(PressToEntry(session, {"n"}, "beta:one"));

  // Linked, the first file comes first: Next runs through it and on into the second.
  ASSERT_TRUE(Press(session, {"f", "l"}, "┌>"));
  session.SendKeys({"Enter"});
  ASSERT_TRUE(TitleIs(session, "+" + refs));
  for (const std::string& key : SampleKeys())
    ASSERT_TRUE(PressToEntry(session, {"n"}, key));
  ASSERT_TRUE(PressToEntry(session, {"n"}, "beta:one"));
  ASSERT_TRUE(TitleIs(session, "+" + more));
  ASSERT_TRUE(PressToEntry(session, {"n"}, "beta:two"));
  ASSERT_TRUE(PressToEntry(session, {"n"}, SampleKeys()[0]));

  ASSERT_TRUE(Press(session, {"q"}, " Really leave? "));
  session.SendKeys({"y"});
  EXPECT_EQ(session.WaitForExit(), 0) << session.Capture();
  EXPECT_EQ(TempDir::Read(dir.Path() / "refs.bib"), sample);
  EXPECT_EQ(TempDir::Read(dir.Path() / "more.bib"), kSecond);
}

}  // namespace
}  // namespace quarto

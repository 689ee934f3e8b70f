// The real program on two bibliography files in a real terminal (tmux, 80 x 25): linked with
// /link, Next and Back cross from one file into the other and the title carries "+"; without it
// each file is browsed on its own.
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
using testing::ScreenRow;
using testing::ShowsTopMenuSoon;
using testing::TempDir;
using testing::TmuxSession;
using testing::WaitForScreen;

std::string Article(const std::string& key, const std::string& author) {
  return "@article{" + key + ",\n  author = {" + author + "},\n  title = {On " + key +
         "},\n  journal = {J},\n  year = 2001\n}\n\n";
}

class LinkProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    first = Article("alpha:one", "Ann Alpha") + Article("alpha:two", "Ann Alpha");
    second = Article("beta:one", "Bob Beta") + Article("beta:two", "Bob Beta");
    dir.Write("a.bib", first);
    dir.Write("b.bib", second);
  }

  std::unique_ptr<TmuxSession> Start(const std::vector<std::string>& arguments) {
    auto session = testing::StartProgram(dir, arguments);
    EXPECT_TRUE(ShowsTopMenuSoon(*session));
    return session;
  }

  // The bottom edge names `title` from column 3.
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
    return ::testing::AssertionFailure() << "the title never became \"" << title << "\":\n"
                                         << screen;
  }

  TempDir dir;
  std::string first;
  std::string second;
};

TEST_F(LinkProgramTest, LinkedFilesAreOneSequenceAndTheTitleShowsAPlus) {
  auto session = Start({"/link", "a.bib", "b.bib"});
  const std::string titleA = "+" + FrameTitle(FullName(dir.Path(), "a.bib"));
  const std::string titleB = "+" + FrameTitle(FullName(dir.Path(), "b.bib"));
  ASSERT_TRUE(TitleIs(*session, titleA));

  ASSERT_TRUE(PressToEntry(*session, {"n"}, "alpha:one"));
  ASSERT_TRUE(PressToEntry(*session, {"n"}, "alpha:two"));
  // Past the end of the first file Next goes on in the second.
  ASSERT_TRUE(PressToEntry(*session, {"n"}, "beta:one"));
  EXPECT_TRUE(session->WaitFor("Bob Beta")) << session->Capture();
  ASSERT_TRUE(TitleIs(*session, titleB));
  ASSERT_TRUE(PressToEntry(*session, {"n"}, "beta:two"));

  // Back from the second file's first entry returns to the first file's last.
  ASSERT_TRUE(PressToEntry(*session, {"b"}, "beta:one"));
  ASSERT_TRUE(PressToEntry(*session, {"b"}, "alpha:two"));
  ASSERT_TRUE(TitleIs(*session, titleA));

  // Past the end of the last file the first entry of the first comes again.
  ASSERT_TRUE(PressToEntry(*session, {"n"}, "beta:one"));
  ASSERT_TRUE(PressToEntry(*session, {"n"}, "beta:two"));
  ASSERT_TRUE(PressToEntry(*session, {"n"}, "alpha:one"));
  ASSERT_TRUE(TitleIs(*session, titleA));

  ASSERT_TRUE(Press(*session, {"q"}, " Really leave? "));
  session->SendKeys({"y"});
  EXPECT_EQ(session->WaitForExit(), 0) << session->Capture();
  EXPECT_EQ(TempDir::Read(dir.Path() / "a.bib"), first);
  EXPECT_EQ(TempDir::Read(dir.Path() / "b.bib"), second);
}

TEST_F(LinkProgramTest, WithoutLinkNextStaysInTheFirstFileAndTheTitleHasNoPlus) {
  auto session = Start({"a.bib", "b.bib"});
  ASSERT_TRUE(TitleIs(*session, FrameTitle(FullName(dir.Path(), "a.bib"))));

  ASSERT_TRUE(PressToEntry(*session, {"n"}, "alpha:one"));
  ASSERT_TRUE(PressToEntry(*session, {"n"}, "alpha:two"));
  // Past the end of the first file Next wraps around within it.
  ASSERT_TRUE(PressToEntry(*session, {"n"}, "alpha:one"));
  EXPECT_EQ(session->Capture().find("beta:"), std::string::npos) << session->Capture();

  // Alt+2 opens the second file; Alt+1 comes back to the entry left in the first.
  session->SendKeys({"M-2"});
  ASSERT_TRUE(TitleIs(*session, FrameTitle(FullName(dir.Path(), "b.bib"))));
  ASSERT_TRUE(PressToEntry(*session, {"n"}, "beta:one"));
  session->SendKeys({"M-1"});
  ASSERT_TRUE(TitleIs(*session, FrameTitle(FullName(dir.Path(), "a.bib"))));
  ASSERT_TRUE(testing::ShowsEntry(*session, "alpha:one"));
  ASSERT_TRUE(PressToEntry(*session, {"n"}, "alpha:two"));
}

}  // namespace
}  // namespace quarto

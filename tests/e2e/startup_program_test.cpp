// The real program starting up in a real terminal (tmux): a terminal that is too small, no file
// named on the command line, and a first file that does not exist.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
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
using testing::PressUntilGone;
using testing::ScreenRow;
using testing::ShowsEntry;
using testing::ShowsTopMenu;
using testing::ShowsTopMenuSoon;
using testing::TempDir;
using testing::TerminalSize;
using testing::TmuxSession;

constexpr const char* kSmallNotice = "Please make this window larger";
constexpr const char* kNoFiles = " No bibliography files to process! ";

class StartupProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sample = testing::SampleBibliography();
    dir.Write("refs.bib", sample);
  }

  std::unique_ptr<TmuxSession> Start(const std::vector<std::string>& arguments,
                                     TerminalSize size = {}) {
    return std::make_unique<TmuxSession>(QUARTO_BINARY, arguments, dir.Path().string(),
                                         std::map<std::string, std::string>{}, size);
  }

  // The fatal box for no files: a key ends the program with 1 and gives the terminal back.
  void ExpectNoFilesToProcess(TmuxSession& session) {
    ASSERT_TRUE(session.WaitFor(kNoFiles)) << session.Capture();
    EXPECT_NE(session.Capture().find("│ Ok │"), std::string::npos) << session.Capture();
    session.SendKeys({"x"});
    EXPECT_EQ(session.WaitForExit(), 1) << session.Capture();
    const std::string after = session.Capture();
    EXPECT_EQ(after.find("No bibliography files"), std::string::npos) << after;
    EXPECT_EQ(after.find("╔"), std::string::npos) << after;
  }

  // The file's name stands on the frame's bottom edge from column 3.
  static bool TitleNames(const std::string& screen, const std::string& title) {
    return Cells(ScreenRow(screen, 25), 3, static_cast<int>(title.size())) == title;
  }

  TempDir dir;
  std::string sample;
};

TEST_F(StartupProgramTest, TooSmallATerminalShowsANoticeUntilItIsMadeLarger) {
  auto session = Start({"refs.bib"}, {70, 20});
  ASSERT_TRUE(session->WaitFor(kSmallNotice)) << session->Capture();
  EXPECT_FALSE(ShowsTopMenu(session->Capture())) << session->Capture();

  session->Resize({80, 25});
  ASSERT_TRUE(ShowsTopMenuSoon(*session));
  EXPECT_EQ(session->Capture().find(kSmallNotice), std::string::npos) << session->Capture();
  ASSERT_TRUE(PressToEntry(*session, {"n"}, "knuth:1984"));

  // Shrinking the window while browsing shows the notice again; growing it brings back the
  // same entry, and browsing goes on from there.
  session->Resize({60, 15});
  ASSERT_TRUE(session->WaitFor(kSmallNotice)) << session->Capture();
  session->Resize({80, 25});
  ASSERT_TRUE(ShowsTopMenuSoon(*session));
  ASSERT_TRUE(ShowsEntry(*session, "knuth:1984"));
  EXPECT_TRUE(session->WaitFor("Donald E. Knuth")) << session->Capture();
  ASSERT_TRUE(PressToEntry(*session, {"n"}, "lamport:1994"));

  ASSERT_TRUE(Press(*session, {"q"}, " Really leave? "));
  session->SendKeys({"y"});
  EXPECT_EQ(session->WaitForExit(), 0) << session->Capture();
  EXPECT_EQ(session->Capture().find("Next"), std::string::npos) << session->Capture();
  EXPECT_EQ(TempDir::Read(dir.Path() / "refs.bib"), sample);
}

// Keys typed while the notice hides the screen would cut an entry or leave the program unseen:
// they are dropped, and the screen comes back as it was.
TEST_F(StartupProgramTest, KeysTypedWhileTheNoticeShowsDoNothing) {
  auto session = Start({"refs.bib"});
  ASSERT_TRUE(ShowsTopMenuSoon(*session));
  ASSERT_TRUE(PressToEntry(*session, {"n"}, "knuth:1984"));

  session->Resize({70, 20});
  ASSERT_TRUE(session->WaitFor(kSmallNotice)) << session->Capture();
  for (const char* key : {"n", "n", "e", "c", "y", "q", "y"})
    session->SendKeys({key});
  // Given time to arrive while the window is still small.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(session->WaitFor(kSmallNotice)) << session->Capture();

  session->Resize({80, 25});
  ASSERT_TRUE(ShowsTopMenuSoon(*session));
  ASSERT_TRUE(ShowsEntry(*session, "knuth:1984"));
  EXPECT_EQ(TempDir::Read(dir.Path() / "refs.bib"), sample);
  ASSERT_TRUE(Press(*session, {"q"}, " Really leave? "));
  session->SendKeys({"y"});
  EXPECT_EQ(session->WaitForExit(), 0) << session->Capture();
  EXPECT_EQ(TempDir::Read(dir.Path() / "refs.bib"), sample);
}

TEST_F(StartupProgramTest, WithoutAFileAnEmptyAnswerToTheBibFilePromptEndsTheProgram) {
  auto session = Start({});
  ASSERT_TRUE(session->WaitFor(" Bib File: ")) << session->Capture();
  session->SendKeys({"Enter"});
  ExpectNoFilesToProcess(*session);
}

TEST_F(StartupProgramTest, WithoutAFileTheNameTypedAtTheBibFilePromptIsOpened) {
  auto session = Start({});
  ASSERT_TRUE(session->WaitFor(" Bib File: ")) << session->Capture();
  session->SendText("refs.bib");
  session->SendKeys({"Enter"});
  ASSERT_TRUE(ShowsTopMenuSoon(*session));
  EXPECT_TRUE(TitleNames(session->Capture(), FrameTitle(FullName(dir.Path(), "refs.bib"))))
      << session->Capture();
  ASSERT_TRUE(PressToEntry(*session, {"n"}, "knuth:1984"));
}

TEST_F(StartupProgramTest, AMissingFirstFileIsCreatedRenamedOrGivenUpAsTheUserChooses) {
  enum class Outcome { kCreated, kOtherName, kNoFiles };
  const struct {
    std::string choice;
    std::vector<std::string> keys;  // in the question box; button 1 starts selected
    Outcome outcome;
  } cases[] = {
      {"Create", {"Right", "Enter"}, Outcome::kCreated},
      {"New name", {"Enter"}, Outcome::kOtherName},
      {"Abort", {"Right", "Right", "Enter"}, Outcome::kNoFiles},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choice);
    const std::filesystem::path missing = dir.Path() / "missing.bib";
    std::filesystem::remove(missing);
    auto session = Start({"missing.bib"});

    const std::string question =
        " File " + FullName(dir.Path(), "missing.bib") + " does not exist. ";
    ASSERT_TRUE(session->WaitFor(question)) << session->Capture();
    const std::string box = session->Capture();
    for (const char* button : {"│ New name │", "│ Create │", "│ Abort │"})
      EXPECT_NE(box.find(button), std::string::npos) << button << "\n" << box;
    for (const std::string& key : c.keys)
      session->SendKeys({key});

    switch (c.outcome) {
      case Outcome::kCreated:
        // The program starts on the new, empty file.
        ASSERT_TRUE(ShowsTopMenuSoon(*session));
        EXPECT_TRUE(TitleNames(session->Capture(), FrameTitle(missing.string())))
            << session->Capture();
        ASSERT_TRUE(std::filesystem::exists(missing));
        EXPECT_EQ(std::filesystem::file_size(missing), 0u);
        ASSERT_TRUE(Press(*session, {"n"}, " No entry found. "));
        ASSERT_TRUE(PressUntilGone(*session, {"x"}, " No entry found. "));
        ASSERT_TRUE(Press(*session, {"q"}, " Really leave? "));
        session->SendKeys({"y"});
        EXPECT_EQ(session->WaitForExit(), 0) << session->Capture();
        break;
      case Outcome::kOtherName:
        ASSERT_TRUE(session->WaitFor(" Bib File: ")) << session->Capture();
        // The prompt may offer the old name: Esc empties the line (and must not run together
        // with the next key into an Alt key).
        if (session->Capture().find("missing.bib") != std::string::npos) {
          ASSERT_TRUE(PressUntilGone(*session, {"Escape"}, "missing.bib"));
          std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        session->SendText("refs.bib");
        session->SendKeys({"Enter"});
        ASSERT_TRUE(ShowsTopMenuSoon(*session));
        ASSERT_TRUE(PressToEntry(*session, {"n"}, "knuth:1984"));
        EXPECT_FALSE(std::filesystem::exists(missing));
        break;
      case Outcome::kNoFiles:
        ExpectNoFilesToProcess(*session);
        EXPECT_FALSE(std::filesystem::exists(missing));
        break;
    }
  }
}

}  // namespace
}  // namespace quarto

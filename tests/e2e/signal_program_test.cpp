// The real program ended from outside in a real terminal (tmux): SIGTERM, SIGINT and SIGHUP end
// it in order, like Quit does: the terminal is given back, the working files next to the
// bibliography are removed and the bibliography is left as it was.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "e2e/program_screen.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace quarto {
namespace {

using testing::Press;
using testing::PressToEntry;
using testing::ShowsTopMenuSoon;
using testing::TempDir;
using testing::TmuxSession;

std::set<std::string> FilesIn(const std::filesystem::path& directory) {
  std::set<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(directory))
    names.insert(item.path().filename().string());
  return names;
}

TEST(SignalProgramTest, TermIntAndHupEndTheProgramInOrderLikeQuit) {
  const struct {
    std::string how;
    int signal;  // 0: Quit and Yes from the top menu
  } cases[] = {
      {"Quit", 0},
      {"SIGTERM", SIGTERM},
      {"SIGINT", SIGINT},
      {"SIGHUP", SIGHUP},
  };
  const std::string sample = testing::SampleBibliography();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    TempDir dir;
    dir.Write("refs.bib", sample);
    TmuxSession session(QUARTO_BINARY, {"refs.bib"}, dir.Path().string());
    ASSERT_TRUE(ShowsTopMenuSoon(session));
    ASSERT_TRUE(PressToEntry(session, {"n"}, "knuth:1984"));
    // While it runs, the working copy lies next to the bibliography (the shipped auxdir).
    EXPECT_GT(FilesIn(dir.Path()).size(), 1u) << "no working file while running";

    if (c.signal == 0) {
      ASSERT_TRUE(Press(session, {"q"}, " Really leave? "));
      session.SendKeys({"y"});
    } else {
      session.SignalProgram(c.signal);
    }
    ASSERT_TRUE(session.WaitForExit().has_value()) << session.Capture();
    const std::string after = session.Capture();
    EXPECT_EQ(after.find("Next"), std::string::npos) << "the terminal was not given back\n"
                                                     << after;
    EXPECT_EQ(after.find("═"), std::string::npos) << after;
    EXPECT_EQ(FilesIn(dir.Path()), std::set<std::string>{"refs.bib"});
    EXPECT_EQ(TempDir::Read(dir.Path() / "refs.bib"), sample);
  }
}

}  // namespace
}  // namespace quarto

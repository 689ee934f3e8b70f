// The real program in a real terminal (tmux) asked to end while a change to the file waits for
// the user's answer: the backup cannot be made and the program asks whether to go on. SIGTERM or
// SIGHUP then ends it in order: exit code 1, the terminal given back, the file as it was and no
// working file left beside it.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <set>
#include <string>

#include "e2e/program_screen.h"
#include "support/file_faults.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace quarto {
namespace {

namespace fs = std::filesystem;
using testing::NamesIn;
using testing::Press;
using testing::PressToEntry;
using testing::ShowsTopMenuSoon;
using testing::TempDir;
using testing::TmuxSession;

TEST(UpdateSignalProgramTest, ASignalWhileACutAsksEndsInOrderAndKeepsTheFile) {
  const struct {
    int signal;
    std::string name;
  } cases[] = {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
  const std::string sample = testing::SampleBibliography();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("refs.bib", sample);
    // A directory where the backup belongs: the backup fails and the update asks.
    fs::create_directory(dir.Path() / "refs.bak");
    TmuxSession session(QUARTO_BINARY, {"refs.bib"}, dir.Path().string());
    ASSERT_TRUE(ShowsTopMenuSoon(session));
    ASSERT_TRUE(PressToEntry(session, {"n"}, "knuth:1984"));
    ASSERT_TRUE(Press(session, {"e", "c"}, " Delete knuth:1984? "));
    ASSERT_TRUE(Press(session, {"y"}, " Backup failed - possible full disk. "));

    session.SignalProgram(c.signal);

    EXPECT_EQ(session.WaitForExit(), 1) << session.Capture();
    const std::string after = session.Capture();
    EXPECT_FALSE(testing::ShowsTopMenu(after)) << "the terminal was not given back\n" << after;
    EXPECT_NE(after.find("Quarto ended by " + c.name), std::string::npos) << after;
    EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"refs.bak", "refs.bib"}));
    EXPECT_TRUE(TempDir::Read(dir.Path() / "refs.bib") == sample) << "the file changed";
  }
}

}  // namespace
}  // namespace quarto

// The real program in a real terminal (tmux) ended by a signal: the exit code and the one line it
// leaves on the terminal, and a terminal that goes away altogether. (signal_program_test checks
// the files after a kill.)
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/program_screen.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace quarto {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::TmuxSession;

// The working files the program creates are hidden and named ".quarto-XXXXXX".
std::vector<std::string> WorkingFilesIn(const fs::path& directory) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(".quarto-", 0) == 0) names.push_back(name);
  }
  return names;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names)
    text += name + " ";
  return text;
}

// The process id of this build's program running in `directory` (other tests may run the same
// program elsewhere at the same time); nothing when there is none.
std::optional<pid_t> ProgramRunningIn(const fs::path& directory) {
  const fs::path program = fs::canonical(QUARTO_BINARY);
  const fs::path place = fs::canonical(directory);
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code ignored;
    if (fs::read_symlink(entry.path() / "exe", ignored) != program) continue;
    if (fs::read_symlink(entry.path() / "cwd", ignored) != place) continue;
    return static_cast<pid_t>(std::stol(name));
  }
  return std::nullopt;
}

// True when process `pid` has ended (gone, or a zombie nobody has collected yet).
bool Ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return true;
  std::string line;
  std::getline(stat, line);
  const std::string::size_type close = line.rfind(')');
  return close == std::string::npos || line.compare(close + 2, 1, "Z") == 0;
}

bool EndsWithin(pid_t pid, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!Ended(pid)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// The program browsing refs.bib in a fresh directory, its working copy made beside the file.
struct RunningProgram {
  TempDir dir;
  std::string original = testing::SampleBibliography();
  std::optional<TmuxSession> session;
  pid_t pid = 0;

  ::testing::AssertionResult Start() {
    dir.Write("refs.bib", original);
    session.emplace(QUARTO_BINARY, std::vector<std::string>{"refs.bib"}, dir.Path().string());
    if (::testing::AssertionResult shown = testing::ShowsTopMenuSoon(*session); !shown) {
      return shown;
    }
    // The shipped configuration puts the working copy beside the file: there is something to
    // clean up.
    if (WorkingFilesIn(dir.Path()).empty()) {
      return ::testing::AssertionFailure() << "no working file was made in " << dir.Path();
    }
    const std::optional<pid_t> found = ProgramRunningIn(dir.Path());
    if (!found) return ::testing::AssertionFailure() << "the program's process was not found";
    pid = *found;
    return ::testing::AssertionSuccess();
  }
};

struct KillCase {
  int signal;
  std::string name;
};

class TerminationProgramTest : public ::testing::TestWithParam<KillCase> {};

TEST_P(TerminationProgramTest, KillEndsWithCodeOneAndSaysWhy) {
  const KillCase& test = GetParam();
  RunningProgram program;
  ASSERT_TRUE(program.Start());

  program.session->SignalProgram(test.signal);

  EXPECT_EQ(program.session->WaitForExit(), 1) << program.session->Capture();
  // The shell's screen is back, with the reason on the line above the exit code.
  const std::string screen = program.session->Capture();
  EXPECT_FALSE(testing::ShowsTopMenu(screen)) << screen;
  EXPECT_NE(screen.find("Quarto ended by " + test.name + "\n[exit 1]"), std::string::npos)
      << screen;
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationProgramTest,
                         ::testing::Values(KillCase{SIGTERM, "SIGTERM"}, KillCase{SIGINT, "SIGINT"},
                                           KillCase{SIGHUP, "SIGHUP"}),
                         [](const ::testing::TestParamInfo<KillCase>& info) {
                           return info.param.name;
                         });

TEST(ClosedTerminalProgramTest, EndsTheProgramInOrder) {
  RunningProgram program;
  ASSERT_TRUE(program.Start());

  // Ending the tmux server closes the pane: the program gets SIGHUP and loses its terminal.
  program.session.reset();

  EXPECT_TRUE(EndsWithin(program.pid, std::chrono::milliseconds(5000)));
  EXPECT_TRUE(WorkingFilesIn(program.dir.Path()).empty())
      << Joined(WorkingFilesIn(program.dir.Path()));
  EXPECT_EQ(TempDir::Read(program.dir.Path() / "refs.bib"), program.original);
}

}  // namespace
}  // namespace quarto

#include "platform/posix_shell_runner.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/scripted_terminal.h"
#include "support/temp_dir.h"

namespace quarto::platform {
namespace {

namespace fs = std::filesystem;

class PosixShellRunnerTest : public ::testing::Test {
 protected:
  // A small program: a script that the kernel starts through its "#!" line.
  std::string Program(const std::string& name, const std::string& body,
                      fs::perms perms = fs::perms::owner_all) const {
    const std::string path = dir.Write(name, "#!/bin/sh\n" + body);
    fs::permissions(path, perms);
    return path;
  }
  std::string Marker() const { return (dir.Path() / "marker").string(); }
  std::string MarkerText() const {
    return fs::exists(Marker()) ? testing::TempDir::Read(Marker()) : std::string("(none)");
  }

  testing::TempDir dir;
  testing::ScriptedTerminal terminal;
  PosixShellRunner runner{terminal};
};

// The program runs with itself as argument 0, no other argument and the inherited environment,
// and its exit status comes back, 127 included.
TEST_F(PosixShellRunnerTest, RunsTheProgramAndReturnsItsStatus) {
  const std::string marker = Marker();
  const struct {
    const char* name;
    std::string body;
    int status;
  } cases[] = {
      {"ok", "echo \"$0 $#\" > '" + marker + "'\n", 0},
      {"status", "exit 3\n", 3},
      {"127 from the program", "exit 127\n", 127},
      {"environment", "printf '%s' \"$HOME\" > '" + marker + "'\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(marker);
    const std::string program = Program(c.name, c.body);
    const int restoresBefore = terminal.RestoreCount();
    EXPECT_EQ(runner.RunShell(program), c.status);
    EXPECT_EQ(terminal.RestoreCount(), restoresBefore + 1);
  }
  // The last two runs left their marks: check the ones that wrote.
  const char* home = std::getenv("HOME");
  EXPECT_EQ(MarkerText(), home != nullptr ? home : "");
  fs::remove(marker);
  EXPECT_EQ(runner.RunShell((dir.Path() / "ok").string()), 0);
  EXPECT_EQ(MarkerText(), (dir.Path() / "ok").string() + " 0\n");
}

TEST_F(PosixShellRunnerTest, ProgramThatCannotBeStartedGivesMinusOne) {
  const struct {
    const char* name;
    std::string program;
  } cases[] = {
      {"missing", (dir.Path() / "missing").string()},
      {"not executable", Program("plain", "exit 0\n", fs::perms::owner_read)},
      {"a directory", dir.Path().string()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(runner.RunShell(c.program), -1) << c.name;
  }
}

// Ctrl-C typed while the shell runs reaches the program too; this one outlives it, and its own
// handling is back afterwards.
TEST_F(PosixShellRunnerTest, InterruptsGoToTheChildOnly) {
  struct sigaction own {};
  own.sa_handler = [](int) {};
  sigemptyset(&own.sa_mask);
  struct sigaction previous {};
  sigaction(SIGINT, &own, &previous);

  const std::string program = Program(
      "interrupt", "kill -INT $PPID\nkill -QUIT $PPID\necho survived > '" + Marker() + "'\n");
  EXPECT_EQ(runner.RunShell(program), 0);
  EXPECT_EQ(MarkerText(), "survived\n");

  struct sigaction after {};
  sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, own.sa_handler);
  sigaction(SIGINT, &previous, nullptr);
}

// A program ended by a signal reports it the way a shell does.
TEST_F(PosixShellRunnerTest, SignalEndIsReportedAboveOneHundredTwentyEight) {
  EXPECT_EQ(runner.RunShell(Program("killed", "kill -TERM $$\n")), 128 + SIGTERM);
}

}  // namespace
}  // namespace quarto::platform

/*
 * Tests InstallTerminationHandlers, PendingTermination and TerminationSignalName, each run in a
 * forked child so the handlers never touch the test process. Once the handlers are installed,
 * SIGINT, SIGTERM and SIGHUP are recorded instead of ending the process. PendingTermination gives
 * the first one caught, or 0 before any, and a blocked read breaks off with EINTR. A signal
 * ignored before installation stays ignored. Each child exits with the code of the check that
 * failed, and the parent prints its wait status through Describe.
 */
#include "platform/termination_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

namespace quarto::platform {
namespace {

// Child exit codes that tell what went wrong.
constexpr int kOk = 0;
constexpr int kWrongPending = 10;
constexpr int kWrongName = 11;
constexpr int kReadNotInterrupted = 12;

// Runs `body` in a child process, so that the handlers never change this test process, and
// returns the child's wait status. A child that hangs is ended by its alarm after 5 seconds.
int RunInChild(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    alarm(5);
    // _exit skips atexit handlers and stdio flushing, so the child does not repeat the exit-time
    // work of the test process it was copied from.
    _exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

std::string Describe(int status) {
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

struct SignalCase {
  int signal;
  std::string name;
};

class TerminationSignalTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(TerminationSignalTest, SignalIsNotedInsteadOfEndingTheProcess) {
  const SignalCase test = GetParam();
  const int status = RunInChild([&] {
    InstallTerminationHandlers();
    if (PendingTermination() != 0) return kWrongPending;
    // raise delivers an unblocked signal to the calling thread before it returns, so the handler
    // has run by the next line.
    raise(test.signal);
    if (PendingTermination() != test.signal) return kWrongPending;
    if (TerminationSignalName(test.signal) != test.name) return kWrongName;
    return kOk;
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kOk) << Describe(status);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationSignalTest,
                         ::testing::Values(SignalCase{SIGINT, "SIGINT"},
                                           SignalCase{SIGTERM, "SIGTERM"},
                                           SignalCase{SIGHUP, "SIGHUP"}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) {
                           // The name becomes the suffix of the test's name, so it must be a valid
                           // test name.
                           return info.param.name;
                         });

TEST(TerminationSignalsTest, BlockedReadBreaksOffWhenTheSignalComes) {
  // ready lets the child tell the parent that its handlers are in place; a SIGTERM sent earlier
  // would meet the default action and kill the child.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  // The parent keeps the write end of never open and never writes to it, so the child's read
  // blocks instead of seeing end of file.
  int never[2];
  ASSERT_EQ(pipe(never), 0);
  const pid_t child = fork();
  if (child == 0) {
    alarm(5);  // a read that is restarted instead of broken off would wait for ever
    InstallTerminationHandlers();
    close(ready[0]);
    close(never[1]);
    char byte = 'r';
    if (write(ready[1], &byte, 1) != 1) _exit(kReadNotInterrupted);
    const ssize_t got = read(never[0], &byte, 1);
    if (got != -1 || errno != EINTR) _exit(kReadNotInterrupted);
    _exit(PendingTermination() == SIGTERM ? kOk : kWrongPending);
  }
  close(ready[1]);
  close(never[0]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  // This is only a pause: if SIGTERM lands before the read starts, it is recorded, the read then
  // blocks and the alarm kills the child.
  usleep(50 * 1000);  // let the child get into its read
  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  close(ready[0]);
  close(never[1]);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kOk) << Describe(status);
}

TEST(TerminationSignalsTest, FirstSignalIsTheOneReported) {
  const int status = RunInChild([] {
    InstallTerminationHandlers();
    // SIGINT and SIGTERM arrive while SIGHUP is already pending and must not replace it.
    raise(SIGHUP);
    raise(SIGINT);
    raise(SIGTERM);
    return PendingTermination() == SIGHUP ? kOk : kWrongPending;
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kOk) << Describe(status);
}

TEST(TerminationSignalsTest, SignalIgnoredAtStartStaysIgnored) {
  const int status = RunInChild([] {
    signal(SIGHUP, SIG_IGN);  // as nohup leaves it
    InstallTerminationHandlers();
    raise(SIGHUP);
    if (PendingTermination() != 0) return kWrongPending;
    raise(SIGTERM);
    return PendingTermination() == SIGTERM ? kOk : kWrongPending;
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kOk) << Describe(status);
}

}  // namespace
}  // namespace quarto::platform

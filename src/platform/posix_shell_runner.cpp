// Runs a program in a child process while the terminal is given back to the user.
#include "platform/posix_shell_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace quarto::platform {
namespace {

// While the child runs, Ctrl-C and Ctrl-\ typed at the terminal reach both processes; only the
// child is meant to act on them.
class IgnoredInterrupts {
 public:
  IgnoredInterrupts() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &interrupt_);
    sigaction(SIGQUIT, &ignore, &quit_);
  }
  ~IgnoredInterrupts() {
    sigaction(SIGINT, &interrupt_, nullptr);
    sigaction(SIGQUIT, &quit_, nullptr);
  }
  IgnoredInterrupts(const IgnoredInterrupts&) = delete;
  IgnoredInterrupts& operator=(const IgnoredInterrupts&) = delete;

 private:
  struct sigaction interrupt_ {};
  struct sigaction quit_ {};
};

// In the child, before exec: what is ignored stays ignored across exec, so the interrupts go
// back to their defaults, and no signal stays blocked.
void DefaultSignalsInChild() {
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(SIGINT, &standard, nullptr);
  sigaction(SIGQUIT, &standard, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

void CloseQuietly(int fd) {
  if (fd >= 0) close(fd);
}

}  // namespace

int PosixShellRunner::RunShell(const std::string& program) {
  terminal_.Restore();
  // The child reports a failed exec through a pipe that a successful exec closes, so a failure
  // to start is told apart from a program that ends with status 127.
  int report[2] = {-1, -1};
  if (pipe2(report, O_CLOEXEC) != 0) return -1;

  const IgnoredInterrupts ignored;
  const pid_t child = fork();
  if (child < 0) {
    CloseQuietly(report[0]);
    CloseQuietly(report[1]);
    return -1;
  }
  if (child == 0) {
    CloseQuietly(report[0]);
    DefaultSignalsInChild();
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    const int error = errno;
    [[maybe_unused]] const ssize_t written = write(report[1], &error, sizeof error);
    _exit(127);
  }

  CloseQuietly(report[1]);
  int execError = 0;
  ssize_t got = 0;
  do {
    got = read(report[0], &execError, sizeof execError);
  } while (got < 0 && errno == EINTR);
  CloseQuietly(report[0]);

  int status = 0;
  pid_t waited = 0;
  do {
    waited = waitpid(child, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (waited < 0 || got > 0) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // Ended by a signal: reported as a shell reports it.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace quarto::platform

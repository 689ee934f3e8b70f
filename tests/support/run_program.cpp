/*
 * Forks a child that runs a program with argv and a whole replaced environment, sending standard
 * output and error into one pipe, or two when asked apart. The parent reads every open pipe as
 * data arrives until each reaches end of file, then waits for the child and turns its status into
 * an exit code.
 */
#include "support/run_program.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace quarto::testing {

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::map<std::string, std::string>& environment,
                      const std::string& workingDirectory, Streams streams) {
  // argv[0] is the program path itself.
  std::vector<std::string> argumentStore{program};
  argumentStore.insert(argumentStore.end(), arguments.begin(), arguments.end());
  std::vector<std::string> environmentStore;
  for (const auto& [name, value] : environment)
    environmentStore.push_back(name + "=" + value);
  // Pointers into the stores are built before fork, so the child only duplicates, closes, changes
  // directory and execs.
  std::vector<char*> argv;
  for (std::string& a : argumentStore)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : environmentStore)
    envp.push_back(e.data());
  envp.push_back(nullptr);

  const bool apart = streams == Streams::kApart;
  int pipeEnds[2];
  // When not apart this stays -1, and poll is given a count of 1, so it is never watched.
  int errorEnds[2] = {-1, -1};
  if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
  if (apart && pipe(errorEnds) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    dup2(apart ? errorEnds[1] : pipeEnds[1], STDERR_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    if (apart) {
      close(errorEnds[0]);
      close(errorEnds[1]);
    }
    // The two exit codes let a test tell a failed chdir (126) from a failed execve (127).
    if (chdir(workingDirectory.c_str()) != 0) _exit(126);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  // The parent closes its write ends so that read sees end of file once the child's copies close.
  close(pipeEnds[1]);
  if (apart) close(errorEnds[1]);
  ProgramRun run;
  // Both pipes are drained as they fill, so that neither stream can stall the child.
  pollfd ends[2] = {{pipeEnds[0], POLLIN, 0}, {errorEnds[0], POLLIN, 0}};
  std::string* targets[2] = {&run.output, &run.errors};
  // Counts the pipes still open; the loop ends when every one has hit end of file.
  int open = apart ? 2 : 1;
  char buffer[4096];
  while (open > 0) {
    if (poll(ends, apart ? 2 : 1, -1) < 0) {
      if (errno == EINTR) continue;
      // Any poll error but EINTR stops reading, leaving what was collected so far.
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (ends[i].fd < 0 || ends[i].revents == 0) continue;
      const ssize_t n = read(ends[i].fd, buffer, sizeof buffer);
      // A read error is treated like end of file: that pipe is closed and dropped from the count.
      if (n <= 0) {
        close(ends[i].fd);
        ends[i].fd = -1;
        --open;
      } else {
        targets[i]->append(buffer, static_cast<std::size_t>(n));
      }
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal reports -1.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace quarto::testing

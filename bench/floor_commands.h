// The machine's floor for a file: how long plain tools take to read, search and copy it, run as
// processes and timed the same way as the program's operations.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <string>
#include <vector>

extern char** environ;

namespace quarto::bench {

// Runs `arguments` (the program is looked up in PATH) with its standard output going to `output`
// and gives the wall time in milliseconds; a negative time when it could not be run or failed.
// GNU grep stops at the first match when its output is /dev/null, so a count goes to a file.
inline double TimeCommand(const std::vector<std::string>& arguments, const std::string& output) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  const double elapsed =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // grep -c exits with 1 when it counts nothing; that is still a whole pass over the file.
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) return -1;
  return elapsed;
}

// The best of `runs` timings: the floor is what the machine can do, not what it did once.
inline double BestOf(int runs, const std::vector<std::string>& arguments,
                     const std::string& output) {
  double best = std::numeric_limits<double>::infinity();
  for (int run = 0; run < runs; ++run) {
    const double elapsed = TimeCommand(arguments, output);
    if (elapsed < 0) return -1;
    best = std::min(best, elapsed);
  }
  return best;
}

}  // namespace quarto::bench

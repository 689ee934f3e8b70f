// Runs the real quarto binary as a child process, with its own arguments, environment and
// working directory, and collects what it writes and its exit code.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace quarto::testing {

struct ProgramRun {
  int exitCode = -1;
  std::string output;  // standard output and standard error, interleaved as written
};

// `environment` replaces the whole environment of the child.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::map<std::string, std::string>& environment,
                      const std::string& workingDirectory);

}  // namespace quarto::testing

// Runs the real quarto binary as a child process, with its own arguments, environment and
// working directory, and collects what it writes and its exit code.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace quarto::testing {

struct ProgramRun {
  int exitCode = -1;
  // Standard output and standard error, interleaved as written; standard output alone when
  // the streams were asked for apart.
  std::string output;
  std::string errors;  // standard error, when the streams were asked for apart
};

enum class Streams { kInterleaved, kApart };

// `environment` replaces the whole environment of the child.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::map<std::string, std::string>& environment,
                      const std::string& workingDirectory, Streams streams = Streams::kInterleaved);

}  // namespace quarto::testing

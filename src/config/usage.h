// The usage screen written by /h, /? and /help; the GNU help and version texts of --help and
// --version.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace quarto::config {

inline constexpr const char* kProgramVersion = "1.4e";

struct UsageLine {
  std::string highlighted;  // written in high intensity
  std::string normal;       // follows on the same line in normal intensity
};

std::vector<UsageLine> UsageLines();

// Writes the usage screen. On a terminal the screen is cleared first and the highlighted parts
// are bold; into a pipe or file only the plain text goes.
void WriteUsage(std::ostream& out, bool terminal);

// The --help text, in the form GNU programs give it: plain text whatever the output is.
// `programName` is the name the program was started by.
void WriteGnuHelp(std::ostream& out, std::string_view programName);

// The --version text: the program and its version, then the configuration and help files a
// run would read (full paths; empty when none is found).
void WriteVersion(std::ostream& out, const std::string& configFile, const std::string& helpFile);

// The two lines an unknown "--word" gets on standard error, GNU style.
void WriteUnknownOption(std::ostream& err, std::string_view programName, std::string_view option);

}  // namespace quarto::config

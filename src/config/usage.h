// The usage screen written by /h, /? and /help.
#pragma once

#include <ostream>
#include <string>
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

}  // namespace quarto::config

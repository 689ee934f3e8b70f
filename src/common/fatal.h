// The one way a run ends early: thrown by FatalError, caught once at the top of the program,
// which cleans up, reports the message as far as start-up has come and exits with code 1.
#pragma once

#include <stdexcept>
#include <string>

namespace quarto {

class Fatal : public std::runtime_error {
 public:
  explicit Fatal(const std::string& message) : std::runtime_error(message) {}
};

// Never returns.
[[noreturn]] inline void FatalError(const std::string& message) {
  throw Fatal(message);
}

}  // namespace quarto

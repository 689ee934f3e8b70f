// Messages before the screen exists: each box text becomes one line on the console.
#pragma once

#include <ostream>
#include <string_view>

#include "common/message_sink.h"
#include "common/text.h"

namespace quarto::app {

class ConsoleMessages : public MessageSink {
 public:
  explicit ConsoleMessages(std::ostream& out) : out_(out) {}
  void ShowError(std::string_view text) override { Write(text); }
  void ShowMessage(std::string_view text) override { Write(text); }

 private:
  void Write(std::string_view boxText) { out_ << text::Trim(boxText) << '\n' << std::flush; }
  std::ostream& out_;
};

}  // namespace quarto::app

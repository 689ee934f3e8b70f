// A message sink that keeps what was shown, for tests that expect (or rule out) a message.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/message_sink.h"

namespace quarto::testing {

class RecordingMessages : public MessageSink {
 public:
  void ShowError(std::string_view text) override {
    errors.emplace_back(text);
    if (whileShown) whileShown();
  }
  void ShowMessage(std::string_view text) override {
    messages.emplace_back(text);
    if (whileShown) whileShown();
  }

  std::vector<std::string> errors;
  std::vector<std::string> messages;
  // Runs while each box is up (before the user closes it); empty does nothing.
  std::function<void()> whileShown;
};

}  // namespace quarto::testing

// A message sink that keeps what was shown, for tests that expect (or rule out) a message.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/message_sink.h"

namespace quarto::testing {

class RecordingMessages : public MessageSink {
 public:
  void ShowError(std::string_view text) override { errors.emplace_back(text); }
  void ShowMessage(std::string_view text) override { messages.emplace_back(text); }

  std::vector<std::string> errors;
  std::vector<std::string> messages;
};

}  // namespace quarto::testing

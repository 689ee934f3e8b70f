// Where non-fatal messages go: the error and message boxes once the screen is up, the console
// before that. Texts carry their own leading and trailing blank, as the boxes show them.
#pragma once

#include <string_view>

namespace quarto {

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual void ShowError(std::string_view text) = 0;
  virtual void ShowMessage(std::string_view text) = 0;
};

}  // namespace quarto

// How a step that may fail came out, as the layers under the user interface hand it up: done,
// failed with the reason the user is told, or called off by the user, with at most a note left to
// tell them. The texts carry their own leading and trailing blank, as the boxes show them.
#pragma once

#include <string>
#include <utility>

#include "common/message_sink.h"

namespace quarto {

class [[nodiscard]] Status {
 public:
  // Done.
  Status() = default;
  // Not done; `reason` is told as an error.
  static Status Failed(std::string reason) { return Status(Kind::kFailed, std::move(reason)); }
  // Not done because the user said so (a cancelled question); `note`, when there is one, is told
  // as a message.
  static Status CalledOff(std::string note = {}) {
    return Status(Kind::kCalledOff, std::move(note));
  }

  bool Ok() const { return kind_ == Kind::kDone; }
  bool IsFailure() const { return kind_ == Kind::kFailed; }
  // The reason of a failure or the note of a step called off; empty for a step done.
  const std::string& Text() const { return text_; }

 private:
  enum class Kind { kDone, kFailed, kCalledOff };
  Status(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}

  Kind kind_ = Kind::kDone;
  std::string text_;
};

// Tells the user what `status` has to say: a failure in an error box, the note of a step called
// off in a message box; nothing for a step done or called off without a note.
inline void Tell(MessageSink& messages, const Status& status) {
  if (status.IsFailure()) {
    messages.ShowError(status.Text());
  } else if (!status.Ok() && !status.Text().empty()) {
    messages.ShowMessage(status.Text());
  }
}

}  // namespace quarto

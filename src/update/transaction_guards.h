// What an update holds while it writes, each let go on every way out of it: the "Please wait"
// notice, and the working file with the new text.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/open_files.h"
#include "store/working_copy.h"

namespace quarto::update {

// Shows "Please wait..." from its making until End, or its own end.
class PleaseWaitNotice {
 public:
  // `show` may be empty: nothing is shown.
  explicit PleaseWaitNotice(const std::function<void(bool on)>& show) : show_(show) {
    if (show_) show_(true);
  }
  ~PleaseWaitNotice() { End(); }
  PleaseWaitNotice(const PleaseWaitNotice&) = delete;
  PleaseWaitNotice& operator=(const PleaseWaitNotice&) = delete;

  // Takes the notice away before a box that must not stand under it.
  void End() {
    if (show_ && shown_) show_(false);
    shown_ = false;
  }

 private:
  const std::function<void(bool on)>& show_;
  bool shown_ = true;
};

// The working file that holds the new text until it takes the file's name. It is held open, so
// that a session starting meanwhile sees it in use, and removed at the end of the update unless
// it was kept for the user; once renamed into place there is nothing left to remove.
class NewTextFile {
 public:
  NewTextFile() = default;
  NewTextFile(const NewTextFile&) = delete;
  NewTextFile& operator=(const NewTextFile&) = delete;

  void Take(const std::string& name) {
    name_ = name;
    removal_.emplace(name);
    hold_.Hold(name);
  }
  // The file stays where it is: a message names it.
  void Keep() {
    if (removal_) removal_->Keep();
  }
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
  std::optional<store::WorkingFileGuard> removal_;
  platform::FileHold hold_;  // let go before the file is removed
};

}  // namespace quarto::update

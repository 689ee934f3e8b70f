// The real program in a real terminal: a detached tmux session of 80 x 25 on a private server,
// driven with send-keys and read back with capture-pane. After the program ends, the session
// shows "[exit N]" so tests can check the exit code and that the terminal was given back.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quarto::testing {

class TmuxSession {
 public:
  // Starts `program` with `arguments` in `workingDirectory`, with a UTF-8 locale and the
  // variables of `environment` added.
  TmuxSession(const std::string& program, const std::vector<std::string>& arguments,
              const std::string& workingDirectory,
              const std::map<std::string, std::string>& environment = {});
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Keys in tmux's notation ("Enter", "Escape", "Down", "M-r", "C-a") or literal text.
  void SendKeys(const std::vector<std::string>& keys);
  void SendText(const std::string& text);
  // The visible screen, one line per row, trailing blanks removed by tmux.
  std::string Capture();
  // Waits until the screen shows `text`; false when it did not within the time limit.
  bool WaitFor(const std::string& text,
               std::chrono::milliseconds limit = std::chrono::milliseconds(5000));
  // Waits for the program to end and returns its exit code; nothing when it did not end in time.
  std::optional<int> WaitForExit(std::chrono::milliseconds limit = std::chrono::milliseconds(5000));

 private:
  std::string Tmux(const std::vector<std::string>& arguments);

  std::string socket_;
};

}  // namespace quarto::testing

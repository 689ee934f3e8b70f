// The real program in a real terminal: a detached tmux session (80 x 25 unless told otherwise) on
// a private server, driven with send-keys and read back with capture-pane. After the program ends,
// the session shows "[exit N]" so tests can check the exit code and that the terminal was given
// back.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace quarto::testing {

// The size of the terminal window in character cells.
struct TerminalSize {
  int columns = 80;
  int rows = 25;
};

class TmuxSession {
 public:
  // Starts `program` with `arguments` in `workingDirectory`, with a UTF-8 locale and the
  // variables of `environment` added, in a window of `size`. Unless `environment` names a
  // configuration (QUARTOCFG) or the directory holds its own quarto.cfg, the program reads the
  // shipped configuration as designed to start (showfirst off), through QUARTOCFG.
  TmuxSession(const std::string& program, const std::vector<std::string>& arguments,
              const std::string& workingDirectory,
              const std::map<std::string, std::string>& environment = {}, TerminalSize size = {});
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Keys in tmux's notation ("Enter", "Escape", "Down", "M-r", "C-a") or literal text.
  void SendKeys(const std::vector<std::string>& keys);
  void SendText(const std::string& text);
  // Sends `signal` to the program (the child of the session's shell), as a user's `kill` would.
  void SignalProgram(int signal);
  // Resizes the window as a user dragging the terminal would; the program gets SIGWINCH.
  void Resize(TerminalSize size);
  // The visible screen, one line per row, trailing blanks removed by tmux.
  std::string Capture();
  // Where the terminal's cursor stands, as "column,row" counted from 0.
  std::string CursorPlace();
  // Waits until the screen shows `text`; false when it did not within the time limit.
  bool WaitFor(const std::string& text,
               std::chrono::milliseconds limit = std::chrono::milliseconds(5000));
  // Waits until the screen no longer shows `text` (a box has closed); false when it still did
  // at the time limit.
  bool WaitForGone(const std::string& text,
                   std::chrono::milliseconds limit = std::chrono::milliseconds(5000));
  // Waits for the program to end and returns its exit code; nothing when it did not end in time.
  std::optional<int> WaitForExit(std::chrono::milliseconds limit = std::chrono::milliseconds(5000));

 private:
  std::string Tmux(const std::vector<std::string>& arguments);
  // The program the session's shell runs, while it runs.
  std::optional<pid_t> ProgramPid();

  std::string socket_;
  // The program's state directory (its undo journal), unless the test names one: never the
  // user's own.
  TempDir stateDir_;
};

}  // namespace quarto::testing

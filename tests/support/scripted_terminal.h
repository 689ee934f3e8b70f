// A terminal for tests: the user's keys, clicks and resizes come from a key script
// ("ab<Down><Enter><Resize 120,40>"), and every screen the program presents is kept at its size, so
// a test reads back what the user saw. When the script runs out while the program waits, the test
// fails with the last screen shown, instead of hanging.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "screen/screen.h"
#include "screen/terminal.h"

namespace quarto::testing {

// Thrown when the program waits for input that the script does not have.
class ScriptExhausted : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One presented screen, as the user saw it.
struct PresentedScreen {
  screen::ScreenSize size;
  std::vector<screen::Cell> cells;  // row by row
  std::vector<std::string> rows;    // Screen::RowText of every row
  screen::CursorPosition cursor;
  bool cursorVisible = true;

  // Row from 1, exactly as Screen::RowText gives it.
  const std::string& RowText(int row) const { return rows.at(static_cast<std::size_t>(row - 1)); }
  // Column and row from 1.
  screen::Cell CellAt(int column, int row) const;
  // `cells` cells of a row from `column` as text, as Screen::TextAt gives it.
  std::string TextCells(int row, int column, int cells) const;
  // The rows for a failure message: blanks at the ends of rows cut, lines and shades drawn with
  // ASCII look-alikes.
  std::string Text() const;
};

class ScriptedTerminal : public screen::Terminal {
 public:
  // A poll for input (a wait with a time limit) that finds nothing this many times in a row
  // after the script ran out means the program is stuck in a loop the script cannot end.
  static constexpr int kIdlePollLimit = 10000;

  // A terminal of `size` (80 x 25 unless given); <Resize C,R> in a script changes it.
  explicit ScriptedTerminal(std::string_view script = "", screen::ScreenSize size = {});

  // More of what the user does, each given when the program next asks for input.
  void Append(std::string_view script);
  // Input the user typed before the program asked: it is already waiting, so KeyWaiting sees it
  // and FlushKeyboard throws it away.
  void TypeAhead(std::string_view script);
  // Called with each screen as it is presented: what the user does on seeing it (TypeAhead, say,
  // while the program is still busy).
  void OnPresent(std::function<void(const PresentedScreen&)> react) {
    onPresent_ = std::move(react);
  }
  // Events of the script not yet taken by the program.
  std::size_t Remaining() const { return events_.size(); }

  void Present(const screen::Screen& screen) override;
  std::optional<screen::ScreenSize> Size() override { return size_; }
  std::optional<screen::TerminalEvent> NextEvent(std::optional<int> timeoutMilliseconds) override;
  bool EventWaiting() override;
  bool HasColours() override { return hasColours_; }
  bool HasMouse() override { return hasMouse_; }
  void Restore() override { ++restoreCount_; }

  // The terminal's size before the program asks for it.
  void SetSize(screen::ScreenSize size) { size_ = size; }
  void SetHasColours(bool hasColours) { hasColours_ = hasColours; }
  void SetHasMouse(bool hasMouse) { hasMouse_ = hasMouse; }
  int RestoreCount() const { return restoreCount_; }

  const std::vector<PresentedScreen>& Presented() const { return presented_; }
  // The screen presented last; throws std::logic_error when nothing was presented yet.
  const PresentedScreen& LastScreen() const;
  // For each event of the script the program took, in order, the index of the screen presented
  // last before it: what the user saw when acting.
  const std::vector<std::size_t>& EventScreens() const { return eventScreens_; }

 private:
  struct ScriptedEvent {
    screen::TerminalEvent event;
    bool typedAhead = false;
  };

  void Add(std::string_view script, bool typedAhead);
  [[noreturn]] void RanOut(const std::string& what) const;

  std::deque<ScriptedEvent> events_;
  int heldButtons_ = 0;  // as the script so far leaves the mouse buttons
  int idlePolls_ = 0;
  std::vector<PresentedScreen> presented_;
  std::vector<std::size_t> eventScreens_;
  bool hasColours_ = true;
  bool hasMouse_ = true;
  int restoreCount_ = 0;
  screen::ScreenSize size_;
  std::function<void(const PresentedScreen&)> onPresent_;
};

}  // namespace quarto::testing

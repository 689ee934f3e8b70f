// The real terminal, through ncurses (wide-character build): the screen drawn in colour, keys
// turned into DOS codes, the xterm mouse, the terminal's size and its changes. Full-screen mode
// starts with the first call that needs the terminal, never at construction, so the program
// can print its usage text or a configuration error without one.
#pragma once

#include <array>
#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/ncurses_keys.h"
#include "platform/ncurses_mouse.h"
#include "platform/ncurses_render.h"
#include "platform/terminal_type.h"
#include "screen/screen.h"
#include "screen/terminal.h"

struct screen;  // ncurses' SCREEN

namespace quarto::platform {

using screen::TerminalUnavailable;

class NcursesTerminal : public screen::Terminal {
 public:
  // `terminalType` is the value of TERM; the terminal is read from `inputFd` and written to
  // `outputFd`.
  explicit NcursesTerminal(std::string terminalType, int inputFd = 0, int outputFd = 1);
  ~NcursesTerminal() override;
  NcursesTerminal(const NcursesTerminal&) = delete;
  NcursesTerminal& operator=(const NcursesTerminal&) = delete;

  // Each of these starts full-screen mode if it is not on yet and throws TerminalUnavailable
  // when that cannot be done.
  void Present(const screen::Screen& screen) override;
  // Before full-screen mode, the size the terminal reports for its output.
  std::optional<screen::ScreenSize> Size() override;
  std::optional<screen::TerminalEvent> NextEvent(std::optional<int> timeoutMilliseconds) override;
  bool EventWaiting() override;

  // Before full-screen mode these answer from the terminal's description (false when there is
  // no usable terminal); after it, from ncurses.
  bool HasColours() override;
  bool HasMouse() override;

  void Restore() override;

 private:
  class Lookahead;
  struct Picture {
    std::vector<screen::Cell> cells;
    screen::ScreenSize size;
    screen::CursorPosition cursor;
    bool cursorVisible = true;
  };
  // One input as read, with the report that came with a mouse event.
  struct Input {
    RawKey key;
    int cursesCode = 0;  // kOther: KEY_MOUSE or KEY_RESIZE
    std::uint64_t mouseState = 0;
    int mouseX = 0;
    int mouseY = 0;
  };

  // Full-screen mode on: the first time from scratch, after Restore by redrawing.
  void Enter();
  // What the terminal's description says, looked up once.
  const TerminalTypeInfo& Description();
  void Start();
  void Resume();
  // Binds the sequences of the cursor keys and their Ctrl combinations this terminal sends.
  void BindKeys();
  void SetMotionReporting(bool on);
  // Shows the last picture: only the cells that changed since `previous` when the window still
  // holds that one, otherwise everything.
  void Draw(const Picture* previous = nullptr);
  // The columns `from` to `to` (from 0) of a row of the last picture.
  void DrawSpan(int row, int from, int to, int columns);
  void PlaceCursor(screen::ScreenSize terminalSize);
  void DrawNotice(int columns, int rows);
  // Of the screen in full-screen mode.
  screen::ScreenSize CursesSize() const;
  // Queues a resize event with the size now: always after KEY_RESIZE, otherwise only when the
  // program was told another size (the window changed while the terminal was not watched).
  void ReportSize(bool always);
  // One input: first what an Esc looked at, else read from the terminal, waiting at most
  // `timeoutMilliseconds` (-1: as long as it takes).
  std::optional<Input> ReadInput(int timeoutMilliseconds);
  std::optional<Input> ReadFromCurses(int timeoutMilliseconds);
  // True while the window is too small for the screen and the notice stands in its place.
  bool ShowsNotice() const;
  // Turns one input into events on the queue; false when it gave none. Keys and clicks that
  // arrive while the notice is shown give none.
  bool Handle(const Input& input);
  void Suspend();
  bool InputHungUp() const;

  std::string terminalType_;
  int inputFd_;
  int outputFd_;
  std::FILE* input_ = nullptr;
  std::FILE* output_ = nullptr;
  ::screen* curses_ = nullptr;
  std::optional<TerminalTypeInfo> description_;
  bool active_ = false;  // in full-screen mode now
  bool utf8_ = false;
  bool hasColours_ = false;
  bool hasMouse_ = false;
  ColourMode colourMode_ = ColourMode::kMonochrome;
  KeyContext keyContext_;
  MouseDecoder mouse_;
  std::optional<Picture> lastPicture_;
  // The window holds the last picture as drawn for a terminal of this size (nothing: it holds
  // something else, such as the notice).
  std::optional<screen::ScreenSize> drawnFor_;
  std::optional<screen::ScreenSize> toldSize_;  // by Size() or the last resize event
  std::deque<Input> lookahead_;                 // read while an Esc looked at what followed it
  std::deque<screen::TerminalEvent> events_;
};

}  // namespace quarto::platform

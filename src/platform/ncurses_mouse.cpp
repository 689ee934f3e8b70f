#include "platform/ncurses_mouse.h"

#include <algorithm>
#include <array>

#include "platform/ncurses_api.h"
#include "screen/screen.h"

namespace quarto::platform {

namespace {

using screen::TerminalEvent;

struct Button {
  mmask_t pressed;
  mmask_t released;
  mmask_t clicked;  // any click ncurses put together from a press and a release
  int bit;          // the DOS button mask bit
};

// ncurses counts the middle button as 2 and the right one as 3; the DOS mask has the right
// button in bit 1 and the middle one in bit 2.
constexpr std::array<Button, 3> kButtons = {{
    {BUTTON1_PRESSED, BUTTON1_RELEASED,
     BUTTON1_CLICKED | BUTTON1_DOUBLE_CLICKED | BUTTON1_TRIPLE_CLICKED, 1},
    {BUTTON3_PRESSED, BUTTON3_RELEASED,
     BUTTON3_CLICKED | BUTTON3_DOUBLE_CLICKED | BUTTON3_TRIPLE_CLICKED, 2},
    {BUTTON2_PRESSED, BUTTON2_RELEASED,
     BUTTON2_CLICKED | BUTTON2_DOUBLE_CLICKED | BUTTON2_TRIPLE_CLICKED, 4},
}};

}  // namespace

std::vector<TerminalEvent> MouseDecoder::Decode(std::uint64_t state, int x, int y,
                                                screen::ScreenSize size) {
  const bool onScreen = x >= 0 && x < size.columns && y >= 0 && y < size.rows;
  const int column = std::clamp(x + 1, 1, size.columns);
  const int row = std::clamp(y + 1, 1, size.rows);
  std::vector<TerminalEvent> events;
  for (const Button& button : kButtons) {
    if ((state & button.pressed) != 0 && onScreen) {
      held_ |= button.bit;
      events.push_back(TerminalEvent::Mouse(TerminalEvent::Kind::kMousePress, column, row, held_));
    }
    if ((state & button.clicked) != 0 && onScreen) {
      events.push_back(
          TerminalEvent::Mouse(TerminalEvent::Kind::kMousePress, column, row, held_ | button.bit));
      events.push_back(
          TerminalEvent::Mouse(TerminalEvent::Kind::kMouseRelease, column, row, held_));
    }
    if ((state & button.released) != 0) {
      held_ &= ~button.bit;
      events.push_back(
          TerminalEvent::Mouse(TerminalEvent::Kind::kMouseRelease, column, row, held_));
    }
  }
  // A drag: the pointer moved with a button down. Moves with no button held (and the wheel)
  // mean nothing to the program.
  if (events.empty() && (state & REPORT_MOUSE_POSITION) != 0 && held_ != 0) {
    events.push_back(TerminalEvent::Mouse(TerminalEvent::Kind::kMouseMove, column, row, held_));
  }
  return events;
}

}  // namespace quarto::platform

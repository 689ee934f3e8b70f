// The seam between the program and a real terminal: the cell screen is presented whole, and
// input comes back as keys (DOS codes: a character, or 0 and a scan code for an extended key),
// mouse events at a cell, and the terminal's new size when the user resizes it.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "screen/key_codes.h"
#include "screen/screen.h"

namespace quarto::screen {

struct TerminalEvent {
  enum class Kind { kKey, kMousePress, kMouseRelease, kMouseMove, kResize };
  Kind kind = Kind::kKey;
  // kKey: the character code, or 0 with `scanCode` for an extended key; 128 (keys::kCharacter)
  // with `character` for a typed character from U+0080 on.
  std::uint8_t code = 0;
  std::uint8_t scanCode = 0;
  char32_t character = 0;
  // Mouse events: the cell under the pointer (from 1) and the buttons held down after the event
  // (bit 0 left, bit 1 right, bit 2 middle).
  int column = 1;
  int row = 1;
  int buttons = 0;
  // kResize: the terminal's size now, which may be below the screen's minimum.
  ScreenSize size;

  static TerminalEvent Key(std::uint8_t code, std::uint8_t scanCode = 0) {
    TerminalEvent event;
    event.code = code;
    event.scanCode = scanCode;
    return event;
  }
  // A typed character: ASCII as its own code, anything from U+0080 on as keys::kCharacter.
  static TerminalEvent Character(char32_t character) {
    TerminalEvent event;
    event.code = character < 0x80 ? static_cast<std::uint8_t>(character) : keys::kCharacter;
    event.character = character;
    return event;
  }
  static TerminalEvent Mouse(Kind kind, int column, int row, int buttons) {
    TerminalEvent event;
    event.kind = kind;
    event.column = column;
    event.row = row;
    event.buttons = buttons;
    return event;
  }
  static TerminalEvent Resize(ScreenSize size) {
    TerminalEvent event;
    event.kind = Kind::kResize;
    event.size = size;
    return event;
  }
};

// There is no terminal to go full-screen on (input or output is not a terminal, TERM is unset
// or names a type that cannot show a full screen), or it went away. The message is one line
// for standard error.
class TerminalUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A signal (SIGINT, SIGTERM, SIGHUP) asked the program to end. Thrown where the program waits for
// input, never in the middle of writing a file; the message is one line for standard error.
class TerminationRequested : public std::runtime_error {
 public:
  explicit TerminationRequested(const std::string& signalName)
      : std::runtime_error("Quarto ended by " + signalName) {}
};

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Shows the whole screen and puts the cursor where the screen says. A screen larger than the
  // terminal shows its top-left part.
  virtual void Present(const Screen& screen) = 0;
  // The terminal's size in cells, nothing when there is no terminal to ask. Later changes come
  // as kResize events.
  virtual std::optional<ScreenSize> Size() = 0;
  // The next event; waits at most `timeoutMilliseconds` (forever when none is given) and
  // returns nothing when the time ran out. Throws TerminationRequested when a signal asked the
  // program to end (also while waiting).
  virtual std::optional<TerminalEvent> NextEvent(std::optional<int> timeoutMilliseconds) = 0;
  // True when an event is waiting, without taking it. Throws TerminationRequested as NextEvent.
  virtual bool EventWaiting() = 0;
  virtual bool HasColours() = 0;
  virtual bool HasMouse() = 0;
  // Gives the terminal back to the user (normal screen, cooked input); the next Present takes
  // it again.
  virtual void Restore() = 0;
};

}  // namespace quarto::screen

// Keyboard and mouse input as the program reads it: GetKey waits for a key or a mouse press
// (presenting the screen first, since the program only ever waits here), the second code of an
// extended key comes from NextKeyCode, and the mouse is a position in virtual units (8 per
// cell) with a button mask. A resize of the terminal resizes the screen on the way.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "screen/clock.h"
#include "screen/screen.h"
#include "screen/terminal.h"

namespace quarto::screen {

// Mouse positions are virtual units, 8 per text cell in both directions: the cell (from 1) that
// holds a coordinate, and the coordinate of a cell's first unit.
inline constexpr int kMouseUnitsPerCell = 8;
constexpr int CellOfMouseCoordinate(int coordinate) {
  return coordinate / kMouseUnitsPerCell + 1;
}
constexpr int MouseCoordinateOfCell(int cell) {
  return (cell - 1) * kMouseUnitsPerCell;
}

class Keyboard {
 public:
  Keyboard(Terminal& terminal, Screen& screen, Clock& clock);

  // The next key code, or 255 for a mouse press (then ButtonMask() tells the buttons). Waits.
  // The terminal may be resized meanwhile: the screen takes the new size keeping its cells where
  // they are, and is shown again.
  std::uint8_t GetKey();
  // The same for a caller that owns the whole screen: nothing as soon as the screen's size is
  // not `drawnFor` (also before waiting), so that the caller draws it again at its new size.
  std::optional<std::uint8_t> GetKeyUnlessResized(ScreenSize drawnFor);
  // The character of the key GetKey returned last: for 128 (keys::kCharacter) the typed
  // character from U+0080 on, for a plain key its code, otherwise 0.
  char32_t TypedCharacter() const { return typedCharacter_; }
  // The next key code without mouse handling: the second code of an extended key.
  std::uint8_t NextKeyCode();
  // Whether a key has already been typed (input the user has not given yet does not count).
  bool KeyWaiting();
  // Throws away the keys typed so far; clicks not yet reported stay.
  void FlushKeyboard();

  bool MouseEnabled() const { return mouseEnabled_; }
  // Switching the mouse off forgets the buttons held and the presses not yet reported.
  void SetMouseEnabled(bool enabled);
  int ButtonMask() const { return buttonMask_; }
  // Virtual coordinates: column c, row r is x = (c - 1) * 8, y = (r - 1) * 8.
  int MouseX() const { return MouseCoordinateOfCell(mouseColumn_); }
  int MouseY() const { return MouseCoordinateOfCell(mouseRow_); }
  // True when none of the buttons in `mask` is down (mouse events waiting are taken first).
  // While one is down it shows the screen and waits a moment for the mouse to change, so drag
  // loops neither spin nor leave the user without a picture of what they drag.
  bool MouseButtonUp(int mask);
  // True when any button is down; waits a moment in the same way.
  bool MouseAnyButton();
  // Returns once no button is down, or when the time limit has run out while one is held; the
  // standard limit of 255 is about three seconds.
  void WaitMouseRelease(int timeLimit = kStandardReleaseLimit);
  // The limit every box, menu, list and editor waits with.
  static constexpr int kStandardReleaseLimit = 255;

  // How long WaitMouseRelease waits per unit of its time limit, and how long a mouse poll pauses
  // when nothing happened.
  static constexpr int kReleaseUnitMilliseconds = 12;
  static constexpr int kMousePollMilliseconds = 10;

 private:
  // GetKey, stopping with nothing when `drawnFor` is given and the screen's size is not that.
  std::optional<std::uint8_t> ReadKey(std::optional<ScreenSize> drawnFor);
  // Takes one event into the key queue, the mouse state or the screen's size; false when none
  // came in time.
  bool TakeEvent(std::optional<int> timeoutMilliseconds);
  // Takes the events that have already arrived, without waiting.
  void TakeWaitingEvents();
  // Blocks for the next event, showing the screen first unless more input is already waiting
  // (or the screen was shown earlier in the same wait at the size it has now).
  void WaitForEvent(bool& presented);

  Terminal& terminal_;
  Screen& screen_;
  Clock& clock_;
  struct PendingKey {
    std::uint8_t code = 0;
    char32_t character = 0;
  };
  std::deque<PendingKey> pendingKeys_;
  char32_t typedCharacter_ = 0;
  // Presses not yet reported by GetKey, with the cell they happened on: the pointer may have
  // moved on by the time the press is reported, and the caller wants the clicked cell.
  std::deque<TerminalEvent> pendingPresses_;
  bool mouseEnabled_ = true;
  int buttonMask_ = 0;
  int buttonsDown_ = 0;
  int mouseColumn_ = 1;
  int mouseRow_ = 1;
};

// If `second` is the Alt code of a letter or digit that occurs in `hotKeys`, the key becomes
// that character and `second` becomes 255; otherwise both stay as they are.
void AltHotKey(std::uint8_t& key, std::uint8_t& second, std::string_view hotKeys);

struct WordAtResult {
  std::string word;     // UTF-8; empty when the cell's character is not in the set
  int startColumn = 0;  // 0 when there is no word
  Attr attr = 0;
};
// The run of characters of `inSet` around (column, row), as clickable labels are found again.
// Both halves of a wide character hold it, so either belongs to the word.
WordAtResult WordAt(const Screen& screen, int column, int row,
                    const std::function<bool(char32_t)>& inSet);

}  // namespace quarto::screen

#include "screen/keyboard.h"

#include "screen/key_codes.h"

namespace quarto::screen {

Keyboard::Keyboard(Terminal& terminal, Screen& screen, Clock& clock)
    : terminal_(terminal), screen_(screen), clock_(clock) {}

void Keyboard::SetMouseEnabled(bool enabled) {
  mouseEnabled_ = enabled;
  if (enabled) return;
  buttonsDown_ = 0;
  pendingPresses_.clear();
}

bool Keyboard::TakeEvent(std::optional<int> timeoutMilliseconds) {
  const std::optional<TerminalEvent> event = terminal_.NextEvent(timeoutMilliseconds);
  if (!event) return false;
  if (event->kind == TerminalEvent::Kind::kResize) {
    screen_.Resize(event->size);
    return true;
  }
  if (event->kind == TerminalEvent::Kind::kKey) {
    if (event->code == keys::kExtended) {
      pendingKeys_.push_back({keys::kExtended, 0});
      pendingKeys_.push_back({event->scanCode, 0});
    } else {
      const char32_t character = event->code == keys::kCharacter ? event->character
                                 : event->code < 0x80            ? event->code
                                                                 : 0;
      pendingKeys_.push_back({event->code, character});
    }
    return true;
  }
  // Without the mouse the program behaves as if there were no pointer at all.
  if (!mouseEnabled_) return true;
  mouseColumn_ = event->column;
  mouseRow_ = event->row;
  buttonsDown_ = event->buttons;
  if (event->kind == TerminalEvent::Kind::kMousePress) pendingPresses_.push_back(*event);
  return true;
}

void Keyboard::TakeWaitingEvents() {
  // A terminal may say input is waiting while it holds only part of an escape sequence; stop
  // when nothing complete comes.
  while (terminal_.EventWaiting() && TakeEvent(0)) {
  }
}

void Keyboard::WaitForEvent(bool& presented) {
  // The program only ever waits here, so this is where the user gets to see the screen; input
  // typed ahead is worked off first and the screen shown once it has caught up.
  if (!presented && !terminal_.EventWaiting()) {
    terminal_.Present(screen_);
    presented = true;
  }
  const ScreenSize before = screen_.Size();
  TakeEvent(std::nullopt);
  // The terminal shows the screen at its old size until it is presented again.
  if (screen_.Size() != before) presented = false;
}

std::uint8_t Keyboard::GetKey() {
  return *ReadKey(std::nullopt);
}

std::optional<std::uint8_t> Keyboard::GetKeyUnlessResized(ScreenSize drawnFor) {
  return ReadKey(drawnFor);
}

std::optional<std::uint8_t> Keyboard::ReadKey(std::optional<ScreenSize> drawnFor) {
  buttonMask_ = 0;
  typedCharacter_ = 0;
  bool presented = false;
  for (;;) {
    if (drawnFor && screen_.Size() != *drawnFor) return std::nullopt;
    if (!pendingKeys_.empty()) {
      const PendingKey key = pendingKeys_.front();
      pendingKeys_.pop_front();
      typedCharacter_ = key.character;
      return key.code;
    }
    if (!pendingPresses_.empty()) {
      const TerminalEvent press = pendingPresses_.front();
      pendingPresses_.pop_front();
      buttonMask_ = press.buttons;
      mouseColumn_ = press.column;
      mouseRow_ = press.row;
      return keys::kMouse;
    }
    WaitForEvent(presented);
  }
}

std::uint8_t Keyboard::NextKeyCode() {
  bool presented = false;
  while (pendingKeys_.empty())
    WaitForEvent(presented);
  const std::uint8_t code = pendingKeys_.front().code;
  pendingKeys_.pop_front();
  return code;
}

bool Keyboard::KeyWaiting() {
  TakeWaitingEvents();
  return !pendingKeys_.empty();
}

void Keyboard::FlushKeyboard() {
  TakeWaitingEvents();
  pendingKeys_.clear();
}

bool Keyboard::MouseButtonUp(int mask) {
  TakeWaitingEvents();
  if ((buttonsDown_ & mask) != 0) {
    // Callers loop on this while the user drags: show what they drew and wait a moment for the
    // pointer to move instead of spinning.
    terminal_.Present(screen_);
    TakeEvent(kMousePollMilliseconds);
  }
  return (buttonsDown_ & mask) == 0;
}

bool Keyboard::MouseAnyButton() {
  TakeWaitingEvents();
  if (buttonsDown_ != 0) {
    terminal_.Present(screen_);
    TakeEvent(kMousePollMilliseconds);
  }
  return buttonsDown_ != 0;
}

void Keyboard::WaitMouseRelease(int timeLimit) {
  TakeWaitingEvents();
  if (buttonsDown_ == 0) return;
  terminal_.Present(screen_);
  const std::int64_t deadline =
      clock_.NowMilliseconds() + static_cast<std::int64_t>(timeLimit) * kReleaseUnitMilliseconds;
  // The clock, not the terminal, measures the limit, so a held button cannot keep us here.
  while (buttonsDown_ != 0 && clock_.NowMilliseconds() < deadline) {
    if (!TakeEvent(0)) clock_.Sleep(kMousePollMilliseconds);
  }
}

void AltHotKey(std::uint8_t& key, std::uint8_t& second, std::string_view hotKeys) {
  const std::optional<char> standsFor = keys::AltKeyOf(second);
  if (!standsFor || hotKeys.find(*standsFor) == std::string_view::npos) return;
  key = static_cast<std::uint8_t>(*standsFor);
  second = 255;
}

WordAtResult WordAt(const Screen& screen, int column, int row,
                    const std::function<bool(char32_t)>& inSet) {
  WordAtResult result;
  const Cell cell = screen.GetCellWord(column, row);
  // A highlighted letter inside a label is drawn in InverseBright; the next cell carries the
  // label's own attribute, which is what identifies it.
  result.attr = cell.attr == kInverseBrightAttr ? screen.CellAttrAt(column + 1, row) : cell.attr;
  if (!inSet(cell.character)) return result;

  int start = column;
  while (start > 1 && inSet(screen.CellCharAt(start - 1, row)))
    --start;
  result.startColumn = start;
  int end = column;
  while (end < screen.Columns() && inSet(screen.CellCharAt(end + 1, row)))
    ++end;
  result.word = screen.TextAt(row, start, end - start + 1);
  return result;
}

}  // namespace quarto::screen

/*
 * Lets the user pick one memory register from a window that lists every register with the start of
 * its text, for storing into or recalling from. ChooseRegister opens the window through
 * DrawRegisters and reads keys until a choice ends the loop: a key naming a register, a click on a
 * register's row, Esc, or a click on the close button. A change of screen size reopens the window
 * centred on the new size, and the new columns then judge later clicks. In recall mode an empty
 * register is never returned, and when every register is empty no window opens at all.
 */
#include "edit/register_chooser.h"

#include <string>

#include "common/text.h"
#include "common/unicode.h"
#include "screen/frame_glyphs.h"
#include "screen/key_codes.h"

namespace quarto::edit {

namespace {

using config::ColourRole;
namespace keys = screen::keys;

constexpr std::string_view kAllEmpty = " All memory registers are empty! ";

// The window and its two halves.
constexpr int kTop = 4;
// The frame takes two of the 20 rows, so the rows of registers run from 5 to 22.
constexpr int kHeight = 20;
constexpr int kWidth = 76;
constexpr int kFirstRow = kTop + 1;           // 5
constexpr int kLastRow = kTop + kHeight - 2;  // 22
// A text runs from LeftText() for 34 cells, ending at left + 37 just before the divider at left +
// 38; the right text ends at left + 74.
constexpr int kLeftTextWidth = 34;
constexpr int kRightTextWidth = 33;
// The right half holds S-Z above the digits.
constexpr int kDigitsRow = kFirstRow + ('Z' - 'S' + 1);  // 13

// The window's columns: centred on the screen (from column 3 on 80 columns).
struct RegisterColumns {
  // On an 80-column screen RegisterColumnsOn gives (80 - 76) / 2 + 1 = 3.
  int left = 3;
  int Divider() const { return left + 38; }
  int LeftLabel() const { return left + 1; }
  int LeftText() const { return left + 4; }
  int RightLabel() const { return left + 39; }
  int RightText() const { return left + 42; }
  // The last interior column: a window 76 wide starting at `left` has its right frame at left +
  // 75.
  int LastClickColumn() const { return left + 74; }
  int CloseFirst() const { return left + 2; }
  int CloseLast() const { return CloseFirst() + screen::button::kCloseCells - 1; }
};

RegisterColumns RegisterColumnsOn(int screenColumns) {
  return {.left = (screenColumns - kWidth) / 2 + 1};
}

// The register shown on a row of one half; nothing for the rows of neither.
std::optional<char> RegisterOnRow(int row, bool rightHalf) {
  // Row 5 holds A on the left and S on the right; row 13 on the right holds '0', and row 22 holds
  // R and '9'.
  if (row < kFirstRow || row > kLastRow) return std::nullopt;
  if (!rightHalf) return static_cast<char>('A' + row - kFirstRow);
  if (row < kDigitsRow) return static_cast<char>('S' + row - kFirstRow);
  return static_cast<char>('0' + row - kDigitsRow);
}

int RowOf(char name) {
  if (name >= 'A' && name <= 'R') return kFirstRow + (name - 'A');
  if (name >= 'S' && name <= 'Z') return kFirstRow + (name - 'S');
  // Any name outside A to Z is taken for a digit.
  return kDigitsRow + (name - '0');
}

bool InRightHalf(char name) {
  return !(name >= 'A' && name <= 'R');
}

// Exactly `width` cells: cut after the last whole character that fits, or padded with blanks.
std::string Fitted(std::string_view text, int width) {
  std::string fitted(text.substr(0, text::PrefixFittingCells(text, width)));
  fitted.append(static_cast<std::size_t>(width - text::CellsOf(fitted)), ' ');
  return fitted;
}

bool AnyStored(const config::MemoryRegisters& registers) {
  // The range from '0' to 'Z' also spans punctuation; IsRegisterName keeps only real register
  // names.
  for (char name = '0'; name <= 'Z'; ++name) {
    if (config::MemoryRegisters::IsRegisterName(name) && !registers.Get(name).empty()) return true;
  }
  return false;
}

// Opens the window centred on the screen as it is now and tells its columns.
RegisterColumns DrawRegisters(const config::MemoryRegisters& registers,
                              const RegisterScreenContext& context) {
  screen::Screen& screen = context.screen;
  const RegisterColumns at = RegisterColumnsOn(screen.Columns());
  const screen::Attr text = context.colours.Get(config::ColourRole::kList, 1);
  const screen::Attr label = context.colours.Get(config::ColourRole::kList, 3);
  screen.OpenWindow(
      screen::OneColourBox(kTop, at.left, kHeight, kWidth, text, screen::FrameStyle::kDouble));
  screen.FillArea(kFirstRow, at.Divider(), kLastRow - kFirstRow + 1, 1, screen::glyph::kVertical,
                  text);
  for (char name = '0'; name <= 'Z'; ++name) {
    if (!config::MemoryRegisters::IsRegisterName(name)) continue;
    const bool right = InRightHalf(name);
    const int row = RowOf(name);
    screen.WriteAt(row, right ? at.RightLabel() : at.LeftLabel(), std::string{name, ':'}, label);
    screen.WriteAt(row, right ? at.RightText() : at.LeftText(),
                   Fitted(registers.Get(name), right ? kRightTextWidth : kLeftTextWidth), text);
  }
  if (context.keyboard.MouseEnabled()) screen.WriteOnFrame(1, text, screen::button::kClose);
  return at;
}

struct Choice {
  bool done = false;
  std::optional<char> name;
};

Choice FromClick(const screen::Keyboard& keyboard, const RegisterColumns& at) {
  const int column = screen::CellOfMouseCoordinate(keyboard.MouseX());
  const int row = screen::CellOfMouseCoordinate(keyboard.MouseY());
  // Row kTop is the window's top frame, where the close button is drawn.
  if (row == kTop && column >= at.CloseFirst() && column <= at.CloseLast())
    return {.done = true, .name = std::nullopt};
  // A click on the frame, outside the window or on the divider returns an empty Choice, and the
  // loop then waits on.
  if (column < at.LeftLabel() || column > at.LastClickColumn() || column == at.Divider()) return {};
  const std::optional<char> name = RegisterOnRow(row, column > at.Divider());
  if (!name) return {};
  return {.done = true, .name = name};
}

}  // namespace

std::optional<char> ChooseRegister(RegisterMode mode, const config::MemoryRegisters& registers,
                                   const RegisterScreenContext& context) {
  if (mode == RegisterMode::kRecall && !AnyStored(registers)) {
    context.messages.ShowError(kAllEmpty);
    return std::nullopt;
  }
  RegisterColumns at = DrawRegisters(registers, context);
  // The size the window was drawn for, so that GetKeyUnlessResized can tell when the screen has
  // changed.
  screen::ScreenSize drawnFor = context.screen.Size();

  screen::Keyboard& keyboard = context.keyboard;
  std::optional<char> chosen;
  for (bool done = false; !done;) {
    // No key means the screen was resized while waiting.
    const std::optional<std::uint8_t> next = keyboard.GetKeyUnlessResized(drawnFor);
    if (!next) {
      // Centred again on the screen's new size.
      context.screen.CloseWindow();
      at = DrawRegisters(registers, context);
      drawnFor = context.screen.Size();
      continue;
    }
    const std::uint8_t key = *next;
    Choice choice;
    if (key == keys::kMouse) {
      choice = FromClick(keyboard, at);
      keyboard.WaitMouseRelease();
    } else if (key == keys::kExtended) {
      // F1 shows help and leaves the choice open; other extended keys are ignored.
      if (keyboard.NextKeyCode() == keys::scan::kF1 && context.showHelp)
        context.showHelp(kRegisterScreenHelpTopic);
    } else if (key == keys::kEsc) {
      choice.done = true;
    } else {
      // Lower-case letters name the same register as their capitals.
      const char name = text::AsciiUpper(static_cast<char>(key));
      if (config::MemoryRegisters::IsRegisterName(name)) choice = {.done = true, .name = name};
    }
    // Nothing can be recalled from an empty register: keep waiting for another choice.
    if (choice.name && mode == RegisterMode::kRecall && registers.Get(*choice.name).empty())
      continue;
    // Esc and the close button end the loop with no name, so the caller gets nullopt.
    done = choice.done;
    chosen = choice.name;
  }
  context.screen.CloseWindow();
  return chosen;
}

}  // namespace quarto::edit

// The key codes the program reacts to: plain ASCII characters are their own code; any other typed
// character is 128 (the keyboard tells which one); an extended key is 0 followed by its scan
// code; a mouse press reads as 255.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace quarto::screen::keys {

inline constexpr std::uint8_t kExtended = 0;
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kTab = 9;
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kEsc = 27;
inline constexpr std::uint8_t kSpace = 32;
// A typed character from U+0080 on: Keyboard::TypedCharacter() gives it.
inline constexpr std::uint8_t kCharacter = 128;
inline constexpr std::uint8_t kMouse = 255;

// Ctrl-A is 1 ... Ctrl-Z is 26.
constexpr std::uint8_t Ctrl(char letter) {
  return static_cast<std::uint8_t>(letter & 0x1F);
}

// Second codes of extended keys.
namespace scan {
inline constexpr std::uint8_t kShiftTab = 15;
inline constexpr std::uint8_t kF1 = 59;
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPgUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPgDn = 81;
inline constexpr std::uint8_t kIns = 82;
inline constexpr std::uint8_t kDel = 83;
inline constexpr std::uint8_t kCtrlLeft = 115;
inline constexpr std::uint8_t kCtrlRight = 116;
inline constexpr std::uint8_t kCtrlEnd = 117;
inline constexpr std::uint8_t kCtrlPgDn = 118;
inline constexpr std::uint8_t kCtrlHome = 119;
inline constexpr std::uint8_t kCtrlPgUp = 132;
}  // namespace scan

// The Alt hot-key table: the scan codes of Alt+A ... Alt+Z, then Alt+0 ... Alt+9.
inline constexpr std::array<std::uint8_t, 36> kAltScanCodes = {
    30, 48, 46, 32, 18, 33, 34, 35, 23,  36,  37,  38,  50,  49,  24,  25,  16,  19,
    31, 20, 22, 47, 17, 45, 21, 44, 129, 120, 121, 122, 123, 124, 125, 126, 127, 128};

// The scan code of Alt with an ASCII letter (either case) or digit; nothing for other keys.
std::optional<std::uint8_t> AltScanCode(char letterOrDigit);
// The upper-case letter or the digit an Alt scan code stands for; nothing for other codes.
std::optional<char> AltKeyOf(std::uint8_t scanCode);

}  // namespace quarto::screen::keys

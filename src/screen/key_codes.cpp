/*
 * Maps Alt letters and digits to scan codes by their place in kAltScanCodes: A-Z fill places 0-25
 * and 0-9 fill places 26-35.
 */
#include "screen/key_codes.h"

namespace quarto::screen::keys {

namespace {

constexpr int kLetterCount = 26;

}  // namespace

std::optional<std::uint8_t> AltScanCode(char letterOrDigit) {
  // Lower case is folded to upper, so 'q' and 'Q' give the same code.
  if (letterOrDigit >= 'a' && letterOrDigit <= 'z') letterOrDigit -= 'a' - 'A';
  if (letterOrDigit >= 'A' && letterOrDigit <= 'Z') return kAltScanCodes[letterOrDigit - 'A'];
  if (letterOrDigit >= '0' && letterOrDigit <= '9')
    return kAltScanCodes[kLetterCount + (letterOrDigit - '0')];
  return std::nullopt;
}

std::optional<char> AltKeyOf(std::uint8_t scanCode) {
  // A linear search over the table. For example, 120 is at place 27, which gives '0' + 1 = '1'.
  for (std::size_t position = 0; position < kAltScanCodes.size(); ++position) {
    if (kAltScanCodes[position] != scanCode) continue;
    if (position < kLetterCount) return static_cast<char>('A' + position);
    return static_cast<char>('0' + (position - kLetterCount));
  }
  return std::nullopt;
}

}  // namespace quarto::screen::keys

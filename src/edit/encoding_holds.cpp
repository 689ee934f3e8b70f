/*
 * Answers whether a file in a given encoding can hold a character, one case per encoding: ASCII is
 * held by all of them, UTF-8 holds everything, Windows-1252 is checked against its own table, code
 * pages 437 and 850 ask the screen's code-page mapping, and 852, 1250 and 1251 hold nothing beyond
 * ASCII.
 */
#include "edit/encoding_holds.h"

#include <string_view>

#include "screen/code_page.h"

namespace quarto::edit {
namespace {

// Windows-1252 is Latin-1 with printable characters in place of most C1 controls.
bool Cp1252Holds(char32_t character) {
  constexpr std::u32string_view kInC1Range = U"€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ";
  // These five C1 code points also answer true, like the printable characters above.
  constexpr std::u32string_view kUndefinedBytes = U"\u0081\u008D\u008F\u0090\u009D";
  if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) return true;
  return kInC1Range.find(character) != std::u32string_view::npos ||
         kUndefinedBytes.find(character) != std::u32string_view::npos;
}

}  // namespace

bool EncodingHolds(text::Encoding encoding, char32_t character) {
  if (character < 0x80) return true;
  switch (encoding) {
    case text::Encoding::kUtf8:
      return true;
    case text::Encoding::kCp1252:
      return Cp1252Holds(character);
    case text::Encoding::kCp437:
      return screen::UnicodeToCodePage(character, 437).has_value();
    case text::Encoding::kCp850:
      return screen::UnicodeToCodePage(character, 850).has_value();
    case text::Encoding::kCp852:
    case text::Encoding::kCp1250:
    case text::Encoding::kCp1251:
      return false;
  }
  return false;
}

}  // namespace quarto::edit

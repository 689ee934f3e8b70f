// UTF-8 at the byte level: decoding one character at a time, encoding, and quick checks. Text in
// memory is UTF-8 but may hold bytes that are not (a file's stray bytes are kept as they are), so
// decoding never fails: such a byte comes back as one invalid unit of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quarto::text {

constexpr char32_t kReplacementCharacter = U'\uFFFD';

// U+0080 to U+009F: no text, but what a byte an 8-bit code page leaves undefined decodes to.
constexpr bool IsC1Control(char32_t c) {
  return c >= 0x80 && c <= 0x9F;
}
constexpr char32_t kLastCharacter = U'\U0010FFFF';

// One decoded piece of text: a character and its bytes, or one byte that does not begin a
// well-formed sequence (`valid` false, `character` the replacement character, `length` 1).
struct Utf8Unit {
  char32_t character = kReplacementCharacter;
  std::uint8_t length = 1;
  bool valid = false;
};

// Decodes the unit that starts at `position` (< text.size()). Overlong forms, surrogates, values
// above U+10FFFF and sequences cut short are invalid.
Utf8Unit DecodeUtf8At(std::string_view text, std::size_t position);

// Appends the UTF-8 form of a character (a surrogate or a value out of range appends U+FFFD).
void AppendUtf8(std::string& out, char32_t character);
std::string Utf8Of(char32_t character);

// `position`, or the start of the well-formed character it falls inside: where a text may be cut
// to at most `position` bytes without splitting a character.
std::size_t CharacterStartAtOrBefore(std::string_view text, std::size_t position);

// True when every byte is below 0x80 (checked eight bytes at a time).
bool IsAscii(std::string_view text);
// True when the whole text is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

}  // namespace quarto::text

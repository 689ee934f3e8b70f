/*
 * Decodes and encodes UTF-8 one character at a time and checks whole texts. DecodeUtf8At does the
 * validating: it checks the lead byte's range, each continuation byte, overlong forms, surrogates
 * and the upper limit. CharacterStartAtOrBefore and IsValidUtf8 are built on it, and AppendUtf8 is
 * its inverse for in-range characters.
 */
#include "common/utf8.h"

#include <cstring>

namespace quarto::text {
namespace {

// Continuation bytes have the bit pattern 10xxxxxx.
bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

}  // namespace

Utf8Unit DecodeUtf8At(std::string_view text, std::size_t position) {
  const auto lead = static_cast<unsigned char>(text[position]);
  if (lead < 0x80) return {lead, 1, true};
  std::size_t length = 0;
  char32_t character = 0;
  // The least character that needs this many bytes; a smaller result is an overlong form (E0 80 80
  // decodes to 0, below 0x800, and is refused).
  char32_t smallest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    character = lead & 0x1F;
    smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    character = lead & 0x0F;
    smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    character = lead & 0x07;
    smallest = 0x10000;
  } else {
    return {};
  }
  // A sequence cut short at the end of the text makes only its lead byte an invalid unit, so the
  // bytes after it are decoded on their own.
  if (text.size() - position < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[position + i]);
    if (!IsContinuation(byte)) return {};
    // Each continuation adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9, "é".
    character = (character << 6) | (byte & 0x3F);
  }
  const bool surrogate = character >= 0xD800 && character <= 0xDFFF;
  if (character < smallest || character > kLastCharacter || surrogate) return {};
  return {character, static_cast<std::uint8_t>(length), true};
}

void AppendUtf8(std::string& out, char32_t character) {
  if ((character >= 0xD800 && character <= 0xDFFF) || character > kLastCharacter) {
    character = kReplacementCharacter;
  }
  if (character < 0x80) {
    out += static_cast<char>(character);
  } else if (character < 0x800) {
    out += static_cast<char>(0xC0 | (character >> 6));
    out += static_cast<char>(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    out += static_cast<char>(0xE0 | (character >> 12));
    out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (character >> 18));
    out += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (character & 0x3F));
  }
}

std::string Utf8Of(char32_t character) {
  std::string out;
  AppendUtf8(out, character);
  return out;
}

// Looks back at most three bytes for a lead byte. The position is inside that character only when
// it decodes as valid and is longer than the distance back: in "aé" (61 C3 A9), position 2 finds
// C3 one byte back with length 2, so the result is 1.
std::size_t CharacterStartAtOrBefore(std::string_view text, std::size_t position) {
  if (position >= text.size()) return text.size();
  for (std::size_t back = 1; back <= 3 && back <= position; ++back) {
    const auto byte = static_cast<unsigned char>(text[position - back]);
    if (IsContinuation(byte)) continue;
    const Utf8Unit unit = DecodeUtf8At(text, position - back);
    return unit.valid && unit.length > back ? position - back : position;
  }
  // Reached at position 0 or after three continuation bytes, where no character of four bytes or
  // fewer can start earlier and still cover the position.
  return position;
}

bool IsAscii(std::string_view text) {
  // The high bit of every byte in a 64-bit word; byte order does not matter because each byte's
  // mask is the same.
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    if (word & kHighBits) return false;
  }
  for (; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
  }
  return true;
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Unit unit = DecodeUtf8At(text, i);
    if (!unit.valid) return false;
    i += unit.length;
  }
  return true;
}

}  // namespace quarto::text

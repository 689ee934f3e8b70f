#include "screen/code_page.h"

#include <array>

#include "common/encoding.h"

namespace quarto::screen {

namespace {

using Table = std::array<char32_t, 256>;

// Codes 0-127 are the same in both code pages: ASCII, with the PC glyphs in place of the
// control codes. Code 0 shows as a blank.
constexpr std::array<char32_t, 128> kLowHalf = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78
};

Table Combine(const text::HighHalf& highHalf) {
  Table table{};
  for (std::size_t code = 0; code < 128; ++code) {
    table[code] = kLowHalf[code];
    table[code + 128] = highHalf[code];
  }
  return table;
}

// The high halves are those of the files' code pages; only the low half differs from a file's.
const Table& TableOf(int codePage) {
  static const Table k437 = Combine(text::HighHalfOf(text::Encoding::kCp437));
  static const Table k850 = Combine(text::HighHalfOf(text::Encoding::kCp850));
  return codePage == 850 ? k850 : k437;
}

}  // namespace

char32_t CodePageToUnicode(std::uint8_t byte, int codePage) {
  return TableOf(codePage)[byte];
}

std::optional<std::uint8_t> UnicodeToCodePage(char32_t character, int codePage) {
  if (character >= 0x20 && character <= 0x7E) return static_cast<std::uint8_t>(character);
  const Table& table = TableOf(codePage);
  // Where a character has both a printable byte and the glyph of a control code (850 has its
  // own pilcrow and section sign), the printable byte is the one that shows it.
  for (int code = 128; code < 256; ++code) {
    if (table[code] == character) return static_cast<std::uint8_t>(code);
  }
  for (int code = 1; code < 32; ++code) {
    if (table[code] == character) return static_cast<std::uint8_t>(code);
  }
  if (character == table[127]) return std::uint8_t{127};
  return std::nullopt;
}

}  // namespace quarto::screen

/*
 * Checks CodePageToUnicode and UnicodeToCodePage for code pages 437 and 850. Bytes map to the
 * characters the screen shows for them, including glyphs for control codes and box pieces above
 * 127. Other code pages, 1252 and 0 among them, read as 437. The reverse mapping gives back the
 * byte of each high character and of each 437 control glyph, and nothing for a character the code
 * page lacks.
 */
#include "screen/code_page.h"

#include <gtest/gtest.h>

#include <set>

namespace quarto::screen {
namespace {

struct GlyphCase {
  int codePage;
  std::uint8_t byte;
  char32_t expected;
};

class CodePageGlyphTest : public ::testing::TestWithParam<GlyphCase> {};

// On failure the page and the byte are printed in decimal, so the wrong case can be found in the
// list.
TEST_P(CodePageGlyphTest, ByteShowsAsItsCharacter) {
  const GlyphCase& c = GetParam();
  EXPECT_EQ(CodePageToUnicode(c.byte, c.codePage), c.expected)
      << "code page " << c.codePage << ", byte " << int{c.byte};
}

INSTANTIATE_TEST_SUITE_P(
    BothCodePages, CodePageGlyphTest,
    ::testing::Values(
        // Frames and the pieces the windows are drawn with.
        GlyphCase{437, 0xC9, U'╔'}, GlyphCase{850, 0xC9, U'╔'}, GlyphCase{437, 0xBB, U'╗'},
        GlyphCase{437, 0xC8, U'╚'}, GlyphCase{437, 0xBC, U'╝'}, GlyphCase{437, 0xCD, U'═'},
        GlyphCase{437, 0xBA, U'║'}, GlyphCase{437, 0xB3, U'│'}, GlyphCase{850, 0xB3, U'│'},
        GlyphCase{437, 0xC4, U'─'}, GlyphCase{437, 0xDA, U'┌'}, GlyphCase{437, 0xD9, U'┘'},
        GlyphCase{437, 0xB0, U'░'}, GlyphCase{437, 0xDB, U'█'}, GlyphCase{437, 0xFE, U'■'},
        GlyphCase{850, 0xFE, U'■'},
        // The glyphs of the control codes, the house and the blank of code 0.
        GlyphCase{437, 0x00, U' '}, GlyphCase{437, 0x01, U'☺'}, GlyphCase{437, 0x07, U'•'},
        GlyphCase{437, 0x10, U'►'}, GlyphCase{437, 0x11, U'◄'}, GlyphCase{437, 0x18, U'↑'},
        GlyphCase{437, 0x1A, U'→'}, GlyphCase{437, 0x1E, U'▲'}, GlyphCase{850, 0x1E, U'▲'},
        GlyphCase{437, 0x1F, U'▼'}, GlyphCase{437, 0x7F, U'⌂'},
        // ASCII is itself.
        GlyphCase{437, 'A', U'A'}, GlyphCase{850, '~', U'~'}, GlyphCase{437, ' ', U' '},
        // Letters common to both, and where the two differ.
        GlyphCase{437, 0x84, U'ä'}, GlyphCase{850, 0x84, U'ä'}, GlyphCase{437, 0x82, U'é'},
        GlyphCase{437, 0xE1, U'ß'}, GlyphCase{850, 0xE1, U'ß'}, GlyphCase{437, 0xD5, U'╒'},
        GlyphCase{850, 0xD5, U'ı'}, GlyphCase{437, 0x9B, U'¢'}, GlyphCase{850, 0x9B, U'ø'},
        GlyphCase{437, 0xE0, U'α'}, GlyphCase{850, 0xE0, U'Ó'}, GlyphCase{437, 0xFF, U'\u00A0'},
        // Any other code page reads as 437.
        GlyphCase{1252, 0xD5, U'╒'}, GlyphCase{0, 0xC9, U'╔'}));

TEST(CodePageTest, EveryHighByteComesBackFromItsCharacter) {
  for (int codePage : {437, 850}) {
    // A character seen twice would make the reverse mapping ambiguous, so the 128 high bytes of
    // each page must give 128 different characters.
    std::set<char32_t> seen;
    for (int byte = 128; byte < 256; ++byte) {
      const char32_t character = CodePageToUnicode(static_cast<std::uint8_t>(byte), codePage);
      EXPECT_TRUE(seen.insert(character).second)
          << "code page " << codePage << " shows two bytes as U+" << std::hex
          << static_cast<std::uint32_t>(character);
      // byte runs from 128 to 255, so the expected optional holds it as a uint8_t without loss.
      EXPECT_EQ(UnicodeToCodePage(character, codePage), std::optional<std::uint8_t>(byte))
          << "code page " << codePage << ", byte " << byte;
    }
  }
}

TEST(CodePageTest, ControlGlyphsComeBackInCodePage437) {
  // Byte 0 is left out because it shows as a blank, and the blank maps back to 0x20. The loop
  // covers 437 only; in 850 the pilcrow is expected to map to 0xF4, not to 0x14.
  for (int byte = 1; byte < 32; ++byte) {
    EXPECT_EQ(UnicodeToCodePage(CodePageToUnicode(static_cast<std::uint8_t>(byte), 437), 437),
              std::optional<std::uint8_t>(byte))
        << "byte " << byte;
  }
  // The house glyph of 127 maps back to 0x7F, while the character U+007F itself gives nothing.
  EXPECT_EQ(UnicodeToCodePage(U'⌂', 437), std::optional<std::uint8_t>(0x7F));
}

struct ReverseCase {
  int codePage;
  char32_t character;
  std::optional<std::uint8_t> expected;
};

class UnicodeToCodePageTest : public ::testing::TestWithParam<ReverseCase> {};

TEST_P(UnicodeToCodePageTest, CharacterGivesItsByteOrNothing) {
  const ReverseCase& c = GetParam();
  EXPECT_EQ(UnicodeToCodePage(c.character, c.codePage), c.expected)
      << "code page " << c.codePage << ", U+" << std::hex << static_cast<int>(c.character);
}

// Letters such as ä, é and ß map to the same byte in both pages. ı and ø exist only in 850, while
// ╒ and α exist only in 437.
INSTANTIATE_TEST_SUITE_P(
    BothCodePages, UnicodeToCodePageTest,
    ::testing::Values(
        // ASCII 32-126 is itself, the blank included (not code 0, which also shows as one).
        ReverseCase{437, U' ', 0x20}, ReverseCase{850, U'a', 'a'}, ReverseCase{437, U'~', '~'},
        ReverseCase{437, U'ä', 0x84}, ReverseCase{850, U'ä', 0x84}, ReverseCase{437, U'é', 0x82},
        ReverseCase{850, U'é', 0x82}, ReverseCase{437, U'ß', 0xE1}, ReverseCase{850, U'ß', 0xE1},
        ReverseCase{437, U'╔', 0xC9}, ReverseCase{850, U'ı', 0xD5},
        // 850 has a pilcrow of its own besides the glyph of code 20.
        ReverseCase{850, U'¶', 0xF4}, ReverseCase{437, U'¶', 0x14},
        // What a code page lacks.
        ReverseCase{437, U'ı', std::nullopt}, ReverseCase{437, U'ø', std::nullopt},
        ReverseCase{850, U'╒', std::nullopt}, ReverseCase{850, U'α', std::nullopt},
        ReverseCase{437, U'€', std::nullopt}, ReverseCase{437, U'中', std::nullopt},
        ReverseCase{437, U'\0', std::nullopt}, ReverseCase{437, U'\x7F', std::nullopt}));

}  // namespace
}  // namespace quarto::screen

/*
 * Checks the UTF-8 helpers against fixed byte strings: DecodeUtf8At reads one unit at an offset,
 * AppendUtf8 and Utf8Of encode, IsAscii and IsValidUtf8 judge whole texts, and
 * CharacterStartAtOrBefore moves a cut back to a character start. The decode cases also
 * cross-check the validator and the encoder, so all three must agree on every case.
 */
#include "common/utf8.h"

#include <gtest/gtest.h>

namespace quarto::text {
namespace {

// One decoding expectation. length is the number of bytes the decoder consumes, and it is 1 for
// every invalid case, so a caller can step past one bad byte and go on.
struct DecodeCase {
  const char* name;
  std::string_view bytes;
  char32_t character;
  int length;
  bool valid;
};

TEST(Utf8Test, DecodesTheFirstUnitOrOneInvalidByte) {
  const DecodeCase cases[] = {
      {"ascii", "A", U'A', 1, true},
      {"two bytes", "\xC3\xBC", U'ü', 2, true},
      {"three bytes", "\xE4\xB8\xAD", U'中', 3, true},
      {"four bytes", "\xF0\x9F\x98\x80", U'\U0001F600', 4, true},
      {"lead byte alone", "\xC3", kReplacementCharacter, 1, false},
      {"lead byte before ascii", "\xC3z", kReplacementCharacter, 1, false},
      {"overlong slash", "\xC0\xAF", kReplacementCharacter, 1, false},
      {"overlong three bytes", "\xE0\x80\x80", kReplacementCharacter, 1, false},
      {"surrogate", "\xED\xA0\x80", kReplacementCharacter, 1, false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", kReplacementCharacter, 1, false},
      {"stray continuation", "\x80", kReplacementCharacter, 1, false},
      {"latin-1 byte",
       "\xFC"
       "ber",
       kReplacementCharacter, 1, false},
      {"cut short", "\xE4\xB8", kReplacementCharacter, 1, false},
  };
  for (const DecodeCase& c : cases) {
    const Utf8Unit unit = DecodeUtf8At(c.bytes, 0);
    EXPECT_EQ(unit.character, c.character) << c.name;
    EXPECT_EQ(unit.length, c.length) << c.name;
    EXPECT_EQ(unit.valid, c.valid) << c.name;
    // Validating only the consumed bytes must agree with the decoder: a valid unit's bytes are
    // valid on their own, and the single byte taken from an invalid sequence is not.
    EXPECT_EQ(IsValidUtf8(c.bytes.substr(0, unit.length)), c.valid) << c.name;
    if (c.valid) {
      // Re-encoding a valid character must give back exactly the input bytes.
      EXPECT_EQ(Utf8Of(unit.character), c.bytes) << c.name;
    }
  }
}

TEST(Utf8Test, EncodesEveryLengthAndRefusesSurrogates) {
  std::string out;
  for (char32_t c : {U'a', U'é', U'€', U'\U0001D11E'})
    AppendUtf8(out, c);
  EXPECT_EQ(out, "a\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E");
  // A surrogate and a value past the last code point both encode to the same three bytes instead
  // of failing.
  EXPECT_EQ(Utf8Of(0xD800), "\xEF\xBF\xBD");
  EXPECT_EQ(Utf8Of(0x110000), "\xEF\xBF\xBD");
}

TEST(Utf8Test, AsciiAndValidityCheckWholeTexts) {
  EXPECT_TRUE(IsAscii(""));
  EXPECT_TRUE(IsAscii("Knuth, Donald E. and {Lamport}, Leslie"));
  // A high byte in the tail after the eight-byte steps, and in the middle of one.
  EXPECT_FALSE(IsAscii("0123456789\xE9"));
  EXPECT_FALSE(
      IsAscii("01\xE9"
              "3456789"));
  EXPECT_TRUE(IsValidUtf8("Gr\xC3\xBCndung \xE4\xB8\xAD"));
  EXPECT_FALSE(IsValidUtf8("Gr\xC3\xBCndung \xE4\xB8"));
}

TEST(Utf8Test, CutsOnlyBetweenCharacters) {
  const std::string text =
      "a\xE4\xB8\xAD"
      "b";  // a中b
  const std::pair<std::size_t, std::size_t> cases[] = {
      {0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 4}, {5, 5}, {9, 5},
  };
  // In "a中b" the wide character fills bytes 1 to 3, so cuts at 2 and 3 move back to 1. Positions 4
  // and 5 are already boundaries, and 9, past the end, gives 5.
  for (const auto& [position, start] : cases) {
    EXPECT_EQ(CharacterStartAtOrBefore(text, position), start) << position;
  }
  // Stray bytes are not characters to keep whole: a cut may fall between them.
  EXPECT_EQ(CharacterStartAtOrBefore("\x80\x80\x80\x80", 2), 2u);
  // The cut-short sequence is not a whole character, so a cut at 1 stays at 1.
  EXPECT_EQ(CharacterStartAtOrBefore("\xE4\xB8"
                                     "x",
                                     1),
            1u);
}

}  // namespace
}  // namespace quarto::text

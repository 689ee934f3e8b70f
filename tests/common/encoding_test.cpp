/*
 * Tests conversion between UTF-8 text in memory and the bytes of a file in UTF-8 or one of six
 * 8-bit code pages. Each byte a code page decodes is checked against glibc's iconv, and whole byte
 * ranges must come back unchanged. Encoding turns decomposed letters into composed ones and uses a
 * TeX command for what the code page lacks; when neither works it reports the refused character
 * and its byte offset. Further cases cover shortening an entry key inside a refusal message,
 * detecting the encoding from a file's first bytes, and parsing encoding names.
 */
#include "common/encoding.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <optional>
#include <string>

#include "common/tex_accents.h"
#include "common/unicode.h"
#include "common/utf8.h"

namespace quarto::text {
namespace {

// UTF-8 is not in this list: it has its own tests, where bytes pass through as they are.
constexpr Encoding kEightBit[] = {Encoding::kCp437,  Encoding::kCp850,  Encoding::kCp852,
                                  Encoding::kCp1250, Encoding::kCp1251, Encoding::kCp1252};

// The character glibc's converter gives for one byte of `codePage`, or nothing where the code
// page leaves the byte undefined.
std::optional<char32_t> IconvCharacter(const char* codePage, unsigned char byte) {
  // iconv_open takes the target encoding first and the source second. A converter is opened for
  // each byte and closed before any value is returned.
  iconv_t converter = iconv_open("UTF-32LE", codePage);
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    ADD_FAILURE() << "iconv has no " << codePage;
    return std::nullopt;
  }
  char in[1] = {static_cast<char>(byte)};
  char out[8] = {};
  char* inPointer = in;
  char* outPointer = out;
  std::size_t inLeft = 1;
  std::size_t outLeft = sizeof out;
  const std::size_t converted = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
  iconv_close(converter);
  // `out` holds 8 bytes, so `outLeft == 4` means exactly one 4-byte UTF-32 unit was written. A
  // byte iconv refuses, or one that gives any other amount of output, counts as undefined.
  if (converted == static_cast<std::size_t>(-1) || outLeft != 4) return std::nullopt;
  std::uint32_t character = 0;
  std::memcpy(&character, out, 4);
  return static_cast<char32_t>(character);
}

// For each code page, each byte decoded alone must give one valid UTF-8 character that spans the
// whole result. That character must match iconv's, or equal the byte's own number where iconv
// refuses the byte.
TEST(EncodingTest, EveryByteDecodesAsGlibcConvertsIt) {
  for (const Encoding encoding : kEightBit) {
    // The label is also handed to iconv as the code page name, so each label must be a name glibc
    // accepts.
    const std::string name(EncodingLabel(encoding));
    for (int byte = 0; byte < 256; ++byte) {
      const std::string decoded = DecodeToUtf8(std::string(1, static_cast<char>(byte)), encoding);
      const Utf8Unit unit = DecodeUtf8At(decoded, 0);
      ASSERT_TRUE(unit.valid && unit.length == decoded.size()) << name << " byte " << byte;
      // Undefined bytes stand for the C1 control of the same number.
      const char32_t expected =
          IconvCharacter(name.c_str(), static_cast<unsigned char>(byte)).value_or(byte);
      EXPECT_EQ(unit.character, expected) << name << " byte " << byte;
    }
  }
}

// All 256 bytes in order must decode to valid UTF-8 and encode back byte for byte with no failure.
// That makes decoding one-to-one for every code page, undefined bytes included.
TEST(EncodingTest, EveryByteGoesBackAsItself) {
  for (const Encoding encoding : kEightBit) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
      all += static_cast<char>(byte);
    const std::string decoded = DecodeToUtf8(all, encoding);
    ASSERT_TRUE(IsValidUtf8(decoded)) << EncodingLabel(encoding);
    const EncodeResult encoded = EncodeFromUtf8(decoded, encoding);
    EXPECT_FALSE(encoded.failure) << EncodingLabel(encoding);
    EXPECT_EQ(encoded.bytes, all) << EncodingLabel(encoding);
  }
}

// In UTF-8 mode nothing is checked or repaired in either direction, so the invalid bytes in this
// string come back exactly as given.
TEST(EncodingTest, Utf8IsTakenAndGivenAsItIsInvalidBytesIncluded) {
  const std::string bytes =
      "G\xC3\xB6"
      "del \xFF \xE4\xB8";
  EXPECT_EQ(DecodeToUtf8(bytes, Encoding::kUtf8), bytes);
  const EncodeResult encoded = EncodeFromUtf8(bytes, Encoding::kUtf8);
  EXPECT_FALSE(encoded.failure);
  EXPECT_EQ(encoded.bytes, bytes);
}

TEST(EncodingTest, DecodesTheSameCharacterFromEachCodePage) {
  struct Case {
    Encoding encoding;
    std::string_view bytes;
  };
  // "Müller" in each 8-bit encoding that holds ü (1251 has none).
  const Case cases[] = {
      {Encoding::kCp437, "M\x81ller"},  {Encoding::kCp850, "M\x81ller"},
      {Encoding::kCp852, "M\x81ller"},  {Encoding::kCp1250, "M\xFCller"},
      {Encoding::kCp1252, "M\xFCller"},
  };
  // Each case must decode to the same UTF-8 word and encode back to that code page's own bytes.
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeToUtf8(c.bytes, c.encoding), "Müller") << EncodingLabel(c.encoding);
    EXPECT_EQ(EncodeFromUtf8("Müller", c.encoding).bytes, c.bytes) << EncodingLabel(c.encoding);
  }
  // CP1251 is checked only in the decoding direction, with Cyrillic letters.
  EXPECT_EQ(DecodeToUtf8("\xC1\xE2\xE9", Encoding::kCp1251), "Бвй");
}

TEST(EncodingTest, DecodingInPlaceLeavesAsciiAndUtf8Alone) {
  std::string ascii = "Knuth, Donald E.";
  const char* before = ascii.data();
  DecodeInPlace(ascii, Encoding::kCp1252);
  EXPECT_EQ(ascii, "Knuth, Donald E.");
  // For ASCII-only text the buffer is the same one, so the string was not rebuilt.
  EXPECT_EQ(ascii.data(), before);

  std::string latin1 = "Ma\xEEtre";
  DecodeInPlace(latin1, Encoding::kCp1252);
  EXPECT_EQ(latin1, "Maître");
  std::string utf8 = "Ma\xEEtre";
  DecodeInPlace(utf8, Encoding::kUtf8);
  // With UTF-8 as the file's encoding, an invalid byte is kept as it is rather than decoded.
  EXPECT_EQ(utf8, "Ma\xEEtre");
}

TEST(EncodingTest, CanEncodeTellsWhichCharactersAFileCanHold) {
  struct Case {
    char32_t character;
    Encoding encoding;
    bool holds;
  };
  const Case cases[] = {
      {U'ü', Encoding::kCp1252, true},   {U'ő', Encoding::kCp1252, false},
      {U'ő', Encoding::kCp1250, true},   {U'ő', Encoding::kCp852, true},
      {U'ő', Encoding::kCp850, false},   {U'€', Encoding::kCp1252, true},
      {U'€', Encoding::kCp437, false},   {U'═', Encoding::kCp437, true},
      {U'Ж', Encoding::kCp1251, true},   {U'Ж', Encoding::kCp1252, false},
      {U'中', Encoding::kCp1252, false}, {U'中', Encoding::kUtf8, true},
      {U'A', Encoding::kCp437, true},    {0xD800, Encoding::kUtf8, false},
  };
  // The last case shows that even UTF-8 refuses a surrogate code point.
  for (const Case& c : cases) {
    EXPECT_EQ(CanEncode(c.character, c.encoding), c.holds)
        << static_cast<std::uint32_t>(c.character) << " in " << EncodingLabel(c.encoding);
  }
}

// A stand-in for the accent table: knows ő only.
std::optional<std::string> HungarianO(char32_t character) {
  // Any other character gets nullopt, which the encoder takes as "no command".
  if (character == U'ő') return std::string("{\\H{o}}");
  return std::nullopt;
}

TEST(EncodingTest, WhatAnEightBitFileCannotHoldBecomesItsTexCommandOrFails) {
  // Only ő uses the fallback's text; every other character is encoded through the code page as
  // usual.
  const EncodeResult withCommand = EncodeFromUtf8("Erdős Pál", Encoding::kCp1252, HungarianO);
  EXPECT_FALSE(withCommand.failure);
  EXPECT_EQ(withCommand.bytes, "Erd{\\H{o}}s P\xE1l");

  // A code page that holds ő needs no command.
  EXPECT_EQ(EncodeFromUtf8("Erdős", Encoding::kCp1250, HungarianO).bytes, "Erd\xF5s");

  // `offset` is the byte offset of the refused character in the UTF-8 input. `valid` is false
  // where the input is not UTF-8 at that point.
  struct Failing {
    const char* name;
    std::string_view text;
    char32_t character;
    bool valid;
    std::size_t offset;
    std::string_view described;
  };
  // Worked offsets: in "Li 中文", 中 starts after 'L', 'i' and a space, so at byte 3. In "Erdős", ő
  // is at byte 3. The stray byte in the last case is at byte 1.
  const Failing failing[] = {
      {"no command for it", "Li 中文", U'中', true, 3, "U+4E2D 中"},
      {"no fallback given", "Erdős", U'ő', true, 3, "U+0151 ő"},
      {"not UTF-8 in memory",
       "G\xF6"
       "del",
       kReplacementCharacter, false, 1, "the byte 0xF6"},
  };
  for (const Failing& f : failing) {
    // The "no fallback given" case passes an empty TexFallback, so ő is refused even though
    // HungarianO knows it.
    const bool withFallback = std::string_view(f.name) != "no fallback given";
    const EncodeResult result =
        EncodeFromUtf8(f.text, Encoding::kCp1252, withFallback ? HungarianO : TexFallback{});
    ASSERT_TRUE(result.failure) << f.name;
    // A refusal returns no partial bytes at all.
    EXPECT_TRUE(result.bytes.empty()) << f.name;
    EXPECT_EQ(result.failure->character, f.character) << f.name;
    EXPECT_EQ(result.failure->valid, f.valid) << f.name;
    EXPECT_EQ(result.failure->offset, f.offset) << f.name;
    EXPECT_EQ(DescribeUnencodable(*result.failure), f.described) << f.name;
  }
  const EncodeResult chinese = EncodeFromUtf8("中", Encoding::kCp1252);
  ASSERT_TRUE(chinese.failure);
  // The message wraps the description with the encoding's label, a leading space and a trailing "!
  // ".
  EXPECT_EQ(UnencodableMessage(*chinese.failure, Encoding::kCp1252),
            " A CP1252 file cannot hold U+4E2D 中! ");
}

// Text copied from some systems holds a letter as its base and a combining mark. An 8-bit file
// takes the composed letter, its TeX command when the code page lacks it, and refuses only what
// neither can write.
TEST(EncodingTest, ADecomposedLetterIsWrittenComposed) {
  // The braced form gives commands such as {\'z}, as expected below.
  const TexFallback texCommands = [](char32_t character) {
    return TexCommandFor(character, /*braced=*/true);
  };
  struct Written {
    const char* name;
    std::string_view text;
    Encoding encoding;
    std::string_view bytes;
  };
  const Written written[] = {
      {"diaeresis into latin-1", "Go\u0308del", Encoding::kCp1252,
       "G\xF6"
       "del"},
      {"acute into latin-1", "Ame\u0301lie", Encoding::kCp1252, "Am\xE9lie"},
      {"two letters and a precomposed one", "A\u030Angstro\u0308m Zo\u00EB", Encoding::kCp1252,
       "\xC5ngstr\xF6m Zo\xEB"},
      {"diaeresis into code page 850", "Go\u0308del", Encoding::kCp850,
       "G\x94"
       "del"},
      {"caron into code page 1250", "c\u030Cesky\u0301", Encoding::kCp1250,
       "\xE8"
       "esk\xFD"},
      {"not in latin-1: the TeX command", "Lo\u0301dz\u0301", Encoding::kCp1252,
       "L\xF3"
       "d{\\'z}"},
      {"double acute into latin-1", "Erdo\u030Bs", Encoding::kCp1252, "Erd{\\H{o}}s"},
      {"a utf-8 file keeps the marks", "Go\u0308del", Encoding::kUtf8, "Go\u0308del"},
  };
  // The base letter and its combining mark are composed before the code page is consulted. For
  // example, o followed by U+0308 becomes one byte in CP1252.
  for (const Written& w : written) {
    const EncodeResult result = EncodeFromUtf8(w.text, w.encoding, texCommands);
    EXPECT_FALSE(result.failure) << w.name;
    EXPECT_EQ(result.bytes, w.bytes) << w.name;
  }

  struct Refused {
    const char* name;
    std::string_view text;
    Encoding encoding;
    bool withCommands;
    std::size_t offset;  // where the refused letter begins
    std::string_view described;
  };
  const Refused refused[] = {
      // q with an acute has no composed form: the mark itself is what the file lacks.
      {"no composed letter", "Iq\u0301bal", Encoding::kCp1252, true, 1, "U+0301 \u0301"},
      // Composed, but neither the code page nor a TeX command holds it.
      {"no command", "Nguye\u0302\u0303n", Encoding::kCp1252, true, 4, "U+1EC5 ễ"},
      {"composed but no fallback given", "Lodz\u0301", Encoding::kCp1252, false, 3, "U+017A ź"},
      {"a mark after an invalid byte", "a\xFF\u0301", Encoding::kCp1252, true, 1, "the byte 0xFF"},
  };
  for (const Refused& r : refused) {
    const EncodeResult result =
        EncodeFromUtf8(r.text, r.encoding, r.withCommands ? texCommands : TexFallback{});
    ASSERT_TRUE(result.failure) << r.name;
    EXPECT_TRUE(result.bytes.empty()) << r.name;
    EXPECT_EQ(result.failure->offset, r.offset) << r.name;
    EXPECT_EQ(DescribeUnencodable(*result.failure), r.described) << r.name;
  }
}

// The refusal of an entry names it by its key; a long key is cut by whole characters so that the
// message stays on one line of a box (74 cells).
TEST(EncodingTest, TheRefusalNamesTheEntryByItsKey) {
  // Only the character is set; the message depends on nothing else in the Unencodable.
  const Unencodable chinese{.character = U'中'};
  const std::string cjkKey = "文献" + std::string(40, 'x');
  const std::string decomposedKey = [] {
    std::string key;
    for (int i = 0; i < 30; ++i)
      key += "e\u0301";
    return key;
  }();
  struct Case {
    const char* name;
    std::string key;
    std::string message;
  };
  // Up to 24 key cells fit. A longer key keeps 21 cells and gets "...", so the 28-character key
  // becomes 21 k's. In the last case, "x" plus 20 letters-with-mark fill 21 cells. Each letter is
  // e (1 byte) plus U+0301 (2 bytes), hence substr(0, 20 * 3).
  const Case cases[] = {
      {"no key", "", " A CP1252 file cannot hold U+4E2D 中! "},
      {"a key", "Li2020", " A CP1252 file cannot hold U+4E2D 中 (entry Li2020)! "},
      {"a key of just the room", std::string(24, 'k'),
       " A CP1252 file cannot hold U+4E2D 中 (entry " + std::string(24, 'k') + ")! "},
      {"a long key", std::string(25, 'k') + "END",
       " A CP1252 file cannot hold U+4E2D 中 (entry " + std::string(21, 'k') + "...)! "},
      // 文献 and 17 x fill 21 cells; never half of a wide character.
      {"wide characters", cjkKey,
       " A CP1252 file cannot hold U+4E2D 中 (entry 文献" + std::string(17, 'x') + "...)! "},
      {"a letter with its mark stays whole", "x" + decomposedKey,
       " A CP1252 file cannot hold U+4E2D 中 (entry x" + decomposedKey.substr(0, 20 * 3) +
           "...)! "},
  };
  for (const Case& c : cases) {
    const std::string message = UnencodableMessage(chinese, Encoding::kCp1252, c.key);
    EXPECT_EQ(message, c.message) << c.name;
    // CellsOf counts display cells, so a wide character counts twice; every message must fit 74.
    EXPECT_LE(CellsOf(message), 74) << c.name;
  }
}

TEST(EncodingTest, DetectsTheEncodingFromTheFirstBytes) {
  // Two more bytes make a head of exactly kDetectionBytes, so those two bytes sit at the very end
  // of what detection reads.
  const std::string full(kDetectionBytes - 2, 'a');
  struct Case {
    const char* name;
    std::string head;
    Encoding expected;
  };
  // A byte-order mark decides UTF-8 even before a non-UTF-8 byte. A sequence cut off at the end of
  // a full head still counts as UTF-8, but in a shorter file it does not. An impossible
  // continuation byte or a surrogate start falls back even at the end of a full head.
  const Case cases[] = {
      {"empty", "", Encoding::kUtf8},
      {"ascii only", "@book{knuth,", Encoding::kUtf8},
      {"byte-order mark and ascii", "\xEF\xBB\xBF@book{k,", Encoding::kUtf8},
      {"byte-order mark before a latin-1 byte",
       "\xEF\xBB\xBF"
       "Ma\xEEtre",
       Encoding::kUtf8},
      {"utf-8", "title = {Gr\xC3\xBCndung}", Encoding::kUtf8},
      {"latin-1", "title = {Ma\xEEtre}", Encoding::kCp850},
      {"utf-8 sequence cut by a short file", "Gr\xC3", Encoding::kCp850},
      {"three-byte sequence cut at the end of a full head", full + "\xE4\xB8", Encoding::kUtf8},
      {"invalid pair at the end of a full head",
       full + "\xE4"
              "a",
       Encoding::kCp850},
      {"surrogate start at the end of a full head", full + "\xED\xA0", Encoding::kCp850},
  };
  for (const Case& c : cases) {
    // The second argument is the fallback, returned when the head is not taken as UTF-8.
    EXPECT_EQ(DetectEncoding(c.head, Encoding::kCp850), c.expected) << c.name;
  }
}

TEST(EncodingTest, NamesAndLabels) {
  struct Case {
    std::string_view name;
    std::optional<Encoding> expected;
  };
  // Names are accepted in either case, with or without a hyphen, as bare numbers, with IBM or
  // windows prefixes, and with surrounding spaces. Latin1 and ISO-8859-1 map to CP1252. Unknown
  // names, "auto" and the empty string give nullopt.
  const Case cases[] = {
      {"utf-8", Encoding::kUtf8},
      {"UTF8", Encoding::kUtf8},
      {"437", Encoding::kCp437},
      {"cp850", Encoding::kCp850},
      {"IBM852", Encoding::kCp852},
      {"windows-1250", Encoding::kCp1250},
      {" 1251 ", Encoding::kCp1251},
      {"CP1252", Encoding::kCp1252},
      {"Latin1", Encoding::kCp1252},
      {"ISO-8859-1", Encoding::kCp1252},
      {"1253", std::nullopt},
      {"auto", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseEncodingName(c.name), c.expected) << c.name;
  }
  // Every label names its encoding again.
  for (const Encoding encoding :
       {Encoding::kUtf8, Encoding::kCp437, Encoding::kCp850, Encoding::kCp852, Encoding::kCp1250,
        Encoding::kCp1251, Encoding::kCp1252}) {
    // Every label parses back to the encoding it labels.
    EXPECT_EQ(ParseEncodingName(EncodingLabel(encoding)), encoding) << EncodingLabel(encoding);
  }
  EXPECT_EQ(EncodingLabel(Encoding::kCp1252), "CP1252");
}

}  // namespace
}  // namespace quarto::text

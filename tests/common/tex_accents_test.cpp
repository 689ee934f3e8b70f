#include "common/tex_accents.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "common/unicode.h"
#include "common/utf8.h"

namespace quarto::text {
namespace {

std::string Hex(char32_t character) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(character));
  return buffer;
}

TEST(TexAccentsTest, TheCommonAccentsAreWrittenInTheirUsualShape) {
  const struct {
    char32_t character;
    std::string_view bare;
  } cases[] = {
      {U'ü', R"(\"u)"},   {U'é', R"(\'e)"},    {U'è', R"(\`e)"},   {U'ô', R"(\^o)"},
      {U'ñ', R"(\~n)"},   {U'ç', R"(\c c)"},   {U'č', R"(\v{c})"}, {U'ő', R"(\H{o})"},
      {U'ą', R"(\k{a})"}, {U'ğ', R"(\u{g})"},  {U'ů', R"(\r{u})"}, {U'ż', R"(\.z)"},
      {U'ā', R"(\=a)"},   {U'ß', R"(\ss)"},    {U'å', R"(\aa)"},   {U'ø', R"(\o)"},
      {U'ł', R"(\l)"},    {U'æ', R"(\ae)"},    {U'œ', R"(\oe)"},   {U'ı', R"(\i)"},
      {U'Ç', R"(\c C)"},  {U'ï', R"(\"{\i})"}, {U'Ł', R"(\L)"},    {U'Å', R"(\AA)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Hex(c.character));
    EXPECT_EQ(TexCommandFor(c.character, false), std::string(c.bare));
    EXPECT_EQ(TexCommandFor(c.character, true), "{" + std::string(c.bare) + "}");
  }
  for (const char32_t none : {U'a', U'中', U'ħ', U'×', U'€', U'\uFFFD'}) {
    EXPECT_EQ(TexCommandFor(none, false), std::nullopt) << Hex(none);
  }
}

// Every letter of Latin-1 Supplement and Latin Extended-A that TeX has a command for.
TEST(TexAccentsTest, EveryLetterGoesToItsCommandAndBackBareAndBraced) {
  // Letters with no command in TeX's standard encodings.
  const std::u32string_view withoutCommand = U"ĦħĸĿŀŉŦŧſ";
  int letters = 0;
  for (char32_t c = 0xC0; c <= 0x17F; ++c) {
    if (!IsLetter(c) || withoutCommand.find(c) != std::u32string_view::npos) continue;
    SCOPED_TRACE(Hex(c));
    ++letters;
    for (const bool braced : {false, true}) {
      const std::optional<std::string> command = TexCommandFor(c, braced);
      ASSERT_TRUE(command.has_value());
      EXPECT_TRUE(IsAscii(*command)) << *command;
      const std::optional<TexDecoded> decoded = DecodeTexAccentAt(*command, 0);
      ASSERT_TRUE(decoded.has_value()) << *command;
      EXPECT_EQ(decoded->character, c) << *command;
      EXPECT_EQ(decoded->length, command->size()) << *command;
    }
  }
  EXPECT_EQ(letters, 181);
  EXPECT_EQ(DecodeTexAccentAt(*TexCommandFor(U'ȷ', false), 0)->character, U'ȷ');
}

TEST(TexAccentsTest, CommandsAreReadInAllTheirSpellings) {
  const struct {
    std::string_view text;
    char32_t character;
    std::size_t length;
  } cases[] = {
      {R"(\"u)", U'ü', 3},
      {R"(\"uber)", U'ü', 3},
      {R"(\"{u})", U'ü', 5},
      {R"(\"{{u}})", U'ü', 7},
      {R"(\" u)", U'ü', 4},      // blanks before the letter belong to the
                                 // command
      {R"(\'e x)", U'é', 3},     // a blank after a complete command does not
      {R"({\"u}ber)", U'ü', 5},  // a group holding just the command
      {R"(\c c)", U'ç', 4},
      {R"(\c{c})", U'ç', 5},
      {R"(\c  C)", U'Ç', 5},
      {R"(\H{o})", U'ő', 5},
      {R"(\H o)", U'ő', 4},
      {R"({\H{o}})", U'ő', 7},
      {R"(\v c)", U'č', 4},
      {R"(\k a)", U'ą', 4},
      {R"(\u g)", U'ğ', 4},
      {R"(\r u)", U'ů', 4},
      {R"(\.z)", U'ż', 3},
      {R"(\=a)", U'ā', 3},
      {R"(\"{\i})", U'ï', 6},
      {R"(\"\i ve)", U'ï', 5},  // the blank ends the control word and
                                // goes with it
      {R"(\"\i)", U'ï', 4},
      {R"(\'i)", U'í', 3},  // the dotted i under an accent is read too
      {R"(\r{a})", U'å', 5},
      {R"(\ss)", U'ß', 3},
      {R"(\ss x)", U'ß', 4},
      {R"(\ss{} und)", U'ß', 5},  // the empty group ends the command before a blank
      {R"(\ss {})", U'ß', 4},     // after a blank the group is text of its own
      {R"({\ss})", U'ß', 5},
      {R"(\o{}x)", U'ø', 4},
      {R"(\aa)", U'å', 3},
      {R"(\i)", U'ı', 2},
      {R"(\AE)", U'Æ', 3},
  };
  for (const auto& c : cases) {
    const std::optional<TexDecoded> decoded = DecodeTexAccentAt(c.text, 0);
    ASSERT_TRUE(decoded.has_value()) << c.text;
    EXPECT_EQ(decoded->character, c.character) << c.text;
    EXPECT_EQ(decoded->length, c.length) << c.text;
  }
}

TEST(TexAccentsTest, OtherCommandsAndBrokenOnesAreNotAccents) {
  const std::string_view cases[] = {
      R"(\q{x})", R"(\cite{x})", R"(\ssx)",     R"(\'x)",    R"(\"{u)", R"(\"{})",
      R"(\c{})",  R"(\"{ u})",   R"(\\"u)",     R"(\)",      R"("u)",   R"({\"u x})",
      R"({\"u)",  R"(\emph{u})", R"(\"\imath)", R"(\H{oo})", R"(\v)",   R"({})",
  };
  for (const std::string_view text : cases) {
    EXPECT_EQ(DecodeTexAccentAt(text, 0), std::nullopt) << text;
  }
  // A position inside the text.
  EXPECT_EQ(DecodeTexAccentAt(R"(G\"odel)", 1)->character, U'ö');
  EXPECT_EQ(DecodeTexAccentAt(R"(G\"odel)", 7), std::nullopt);
}

TEST(TexAccentsTest, ShowAccentsTurnsCommandsIntoCharacters) {
  const struct {
    std::string_view text;
    std::string_view shown;
  } cases[] = {
      {R"(M{\"u}ller)", "Müller"},
      {R"(G\"{o}del and Erd\H{o}s)", "Gödel and Erdős"},
      {R"(Stra\ss e, Gau\ss{} und {\L}\'od\'z)", "Straße, Gauß und Łódź"},
      {R"(na\"{\i}ve Fran\c cois)", "naïve François"},
      {R"({M\"u}ller)", "{Mü}ller"},         // the group holds more than the command
      {R"(\emph{\"u}ber)", "\\emph{ü}ber"},  // the group is the argument of \emph
      {R"(\emph {\"u})", "\\emph {ü}"},
      {R"(\\"u \{\"u\})", "\\\\\"u \\{ü\\}"},  // escaped characters stay
      {R"(\cite{x} \"{u)", R"(\cite{x} \"{u)"},
      {"Gr\xFC\\\"u", "Gr\xFCü"},  // a stray byte stays as it is
      {"Zoë Ångström 中文", "Zoë Ångström 中文"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShowAccents(c.text), c.shown) << c.text;
  }
}

TEST(TexAccentsTest, DecodingKeepsTheCommandsTheCallerRefuses) {
  const auto latin1 = [](char32_t c) { return c <= 0xFF; };
  EXPECT_EQ(DecodeTexAccents(R"(Erd{\H{o}}s and M{\"u}ller)", true, latin1),
            R"(Erd{\H{o}}s and Müller)");
  EXPECT_EQ(DecodeTexAccents(R"(Erd\H{o}s and M{\"u}ller)", false, latin1),
            R"(Erd\H{o}s and M{ü}ller)");
  // A command refused stays whole, even where its argument would be accepted on its own.
  const auto withDotless = [](char32_t c) { return c <= 0xFF || c == U'ı'; };
  EXPECT_EQ(DecodeTexAccents(R"(\~{\i} \"{\i} \i)", false, withDotless), R"(\~{\i} ï ı)");
}

// The texts of a list drop the braces that group and show escaped characters as themselves.
TEST(TexAccentsTest, WithoutTexGroupingShowsWhatAReaderSees) {
  const struct {
    const char* text;
    const char* plain;
  } cases[] = {
      {"{Computer Modern} Typefaces", "Computer Modern Typefaces"},
      {"Computers \\& Typesetting", "Computers & Typesetting"},
      {"{{\\AmSTeX{}} for {TUG}}", "\\AmSTeX for TUG"},
      {"50\\% off \\{braces\\} \\_ \\# \\$", "50% off {braces} _ # $"},
      {"a \\\\ b", "a \\\\ b"},  // an escaped backslash stays
      {"trailing \\", "trailing \\"},
      {"Gödel", "Gödel"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WithoutTexGrouping(c.text), c.plain) << c.text;
}

}  // namespace
}  // namespace quarto::text

#include "edit/accent_translation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "edit/accent_tables.h"
#include "screen/code_page.h"

namespace quarto::edit {
namespace {

// The code-page bytes of `text`; the characters come from the screen's own code-page mapping,
// so a wrong code in the accent tables cannot hide behind a copy of it here.
std::string Bytes(std::u32string_view text, int codePage) {
  std::string bytes;
  for (const char32_t c : text) {
    if (c < 128) {
      bytes += static_cast<char>(c);
      continue;
    }
    const std::optional<std::uint8_t> byte = screen::UnicodeToCodePage(c, codePage);
    EXPECT_TRUE(byte.has_value()) << "no byte for U+" << std::hex << static_cast<int>(c);
    bytes += static_cast<char>(byte.value_or('?'));
  }
  return bytes;
}

std::string To8(const AccentTranslator& translator, std::string text, bool nameField = false) {
  translator.TranslateTo8Bit(text, nameField);
  return text;
}

std::string To7(const AccentTranslator& translator, std::string text, bool nameField = false,
                TextForm form = TextForm::kLongText) {
  translator.TranslateTo7Bit(text, nameField, form);
  return text;
}

TEST(AccentTablesTest, SizesFollowTheCodePage) {
  const struct {
    int codePage;
    std::size_t accents;
    std::size_t casePairs;
    std::size_t smallLetters;
  } cases[] = {{437, 34, 8, 25}, {850, 57, 29, 27}, {0, 0, 0, 0}, {1252, 0, 0, 0}};
  for (const auto& c : cases) {
    const AccentTables tables = MakeAccentTables(c.codePage);
    EXPECT_EQ(tables.accents.size(), c.accents) << c.codePage;
    EXPECT_EQ(tables.casePairs.size(), c.casePairs) << c.codePage;
    EXPECT_EQ(tables.smallLetters.count(), c.smallLetters) << c.codePage;
  }
}

TEST(AccentTablesTest, CasePairsAreSmallAndCapitalOfOneLetter) {
  for (const int codePage : {437, 850}) {
    for (const CasePair& pair : MakeAccentTables(codePage).casePairs) {
      const char32_t small = screen::CodePageToUnicode(pair.small, codePage);
      const char32_t capital = screen::CodePageToUnicode(pair.capital, codePage);
      // All of them are Latin-1 letters, whose small form lies 0x20 above the capital.
      EXPECT_EQ(small, capital + 0x20) << codePage << ": " << int{pair.small};
    }
  }
}

TEST(AccentTablesTest, SmallLettersAddTwoOnCodePage850) {
  const AccentTables us = MakeAccentTables(437);
  const AccentTables multilingual = MakeAccentTables(850);
  for (const int code : {129, 134, 141, 145, 147, 152, 160, 164}) {
    EXPECT_TRUE(us.smallLetters.test(code)) << code;
    EXPECT_TRUE(multilingual.smallLetters.test(code)) << code;
  }
  for (const int code : {128, 142, 146, 153, 165, 198, 225, 231}) {
    EXPECT_FALSE(multilingual.smallLetters.test(code)) << code;
  }
  EXPECT_FALSE(us.smallLetters.test(228));
  EXPECT_TRUE(multilingual.smallLetters.test(228));
  EXPECT_TRUE(multilingual.smallLetters.test(236));
}

// Every letter of the tables: the command as the 7-bit direction writes it, the letter, and
// whether code page 437 has it.
struct LetterCase {
  std::string command;
  char32_t letter;
  bool onCodePage437;
};

const std::vector<LetterCase>& Letters() {
  static const std::vector<LetterCase> letters = {
      {R"(\c C)", U'Ç', true},   {R"(\"u)", U'ü', true},    {R"(\'e)", U'é', true},
      {R"(\^a)", U'â', true},    {R"(\"a)", U'ä', true},    {R"(\`a)", U'à', true},
      {R"(\c c)", U'ç', true},   {R"(\^e)", U'ê', true},    {R"(\"e)", U'ë', true},
      {R"(\`e)", U'è', true},    {R"(\"{\i})", U'ï', true}, {R"(\^{\i})", U'î', true},
      {R"(\`{\i})", U'ì', true}, {R"(\"A)", U'Ä', true},    {R"(\'E)", U'É', true},
      {R"(\^o)", U'ô', true},    {R"(\"o)", U'ö', true},    {R"(\`o)", U'ò', true},
      {R"(\^u)", U'û', true},    {R"(\`u)", U'ù', true},    {R"(\"y)", U'ÿ', true},
      {R"(\"O)", U'Ö', true},    {R"(\"U)", U'Ü', true},    {R"(\'a)", U'á', true},
      {R"(\'{\i})", U'í', true}, {R"(\'o)", U'ó', true},    {R"(\'u)", U'ú', true},
      {R"(\~n)", U'ñ', true},    {R"(\~N)", U'Ñ', true},    {R"(\ss)", U'ß', true},
      {R"(\'A)", U'Á', false},   {R"(\^A)", U'Â', false},   {R"(\`A)", U'À', false},
      {R"(\~a)", U'ã', false},   {R"(\~A)", U'Ã', false},   {R"(\^E)", U'Ê', false},
      {R"(\"E)", U'Ë', false},   {R"(\`E)", U'È', false},   {R"(\'I)", U'Í', false},
      {R"(\^I)", U'Î', false},   {R"(\"I)", U'Ï', false},   {R"(\`I)", U'Ì', false},
      {R"(\'O)", U'Ó', false},   {R"(\^O)", U'Ô', false},   {R"(\`O)", U'Ò', false},
      {R"(\~o)", U'õ', false},   {R"(\~O)", U'Õ', false},   {R"(\'U)", U'Ú', false},
      {R"(\^U)", U'Û', false},   {R"(\`U)", U'Ù', false},   {R"(\'y)", U'ý', false},
      {R"(\'Y)", U'Ý', false},
  };
  return letters;
}

TEST(AccentTranslationTest, EveryCommandAndItsLetterTranslateBothWays) {
  for (const int codePage : {437, 850}) {
    const AccentTranslator translator(codePage);
    for (const LetterCase& c : Letters()) {
      const std::string tex = "(" + c.command + ")";
      SCOPED_TRACE(std::to_string(codePage) + " " + tex);
      if (codePage == 850 || c.onCodePage437) {
        const std::string letter = "(" + Bytes(std::u32string(1, c.letter), codePage) + ")";
        EXPECT_EQ(To8(translator, tex), letter);
        EXPECT_EQ(To7(translator, letter), tex);
      } else {
        // Code page 437 has no such letter: the command stays, and the byte that is the
        // letter on code page 850 is some other character here and stays too.
        EXPECT_EQ(To8(translator, tex), tex);
        const std::string other = "(" + Bytes(std::u32string(1, c.letter), 850) + ")";
        EXPECT_EQ(To7(translator, other), other);
      }
    }
  }
}

struct TextCase {
  std::string in;
  std::u32string out;
  bool nameField = false;
};

TEST(AccentTranslationTest, CommandsAreReadInAllTheirSpellings) {
  const AccentTranslator translator(850);
  const std::vector<TextCase> cases = {
      {R"(M\"uller)", U"Müller"},
      {R"(M\"{u}ller)", U"Müller"},  // the braces of the argument go too
      {R"(M\"{{u}}ller)", U"Müller"},
      {R"(M\" uller)", U"Müller"},  // blanks between accent and letter
      {R"(Fran\c cois)", U"François"},
      {R"(Fran\c{c}ois)", U"François"},
      {R"(Fran\c  Cois)", U"FranÇois"},
      {R"(na\"{\i}ve)", U"naïve"},
      {R"(na\"\i ve)", U"naïve"},  // the blank ends the control word and goes too
      {R"(na\"\i)", U"naï"},
      {R"(Ni\~no)", U"Niño"},
      {R"(Stra\ss e)", U"Straße"},
      {R"(\ss x)", U"ßx"},
      {R"(\ss{})", U"ß"},  // the empty group ends the command
      {R"(Gau\ss{} und)", U"Gauß und"},
      {R"(\ss {})", U"ß{}"},
      {R"(\ss{}{})", U"ß{}"},
      {R"(Gau\ss)", U"Gauß"},
      {R"(\'e x)", U"é x"},    // a blank after the letter stays
      {R"(\"u{}x)", U"ü{}x"},  // braces after the letter are ordinary text
      {R"({\"u})", U"{ü}"},    // outside name fields the braces stay
      {R"(\'E\`E)", U"ÉÈ"},
      {R"(x\"ux\"u)", U"xüxü"},
      // Not commands, or not letters of the table.
      {R"(\\"u)", U"\\\\\"u"},  // the backslash is escaped
      {R"(\"{u)", U"\\\"{u"},   // an unclosed group
      {R"(\ssx)", U"\\ssx"},    // another control word
      {R"(\cite{x} \section{y})", U"\\cite{x} \\section{y}"},
      {R"(\c{} \"{} \'x \~{\i})", U"\\c{} \\\"{} \\'x \\~{\\i}"},
      {R"(\H{o} \v{c})", U"\\H{o} \\v{c}"},
      {R"(\")", U"\\\""},
      {R"(\s)", U"\\s"},
      {"ab", U"ab"},
      {"", U""},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(To8(translator, c.in, c.nameField), Bytes(c.out, 850)) << c.in;
  }
}

TEST(AccentTranslationTest, NameFieldsTakeTheBracesOfACommandAlong) {
  const AccentTranslator translator(437);
  const std::vector<TextCase> cases = {
      {R"(M{\"u}ller)", U"Müller", true},
      {R"({\"U}bel)", U"Übel", true},
      {R"(Gau{\ss})", U"Gauß", true},
      {R"(na{\"{\i}}ve)", U"naïve", true},
      {R"(na{\"\i}ve)", U"naïve", true},
      {R"(M\"uller)", U"Müller", true},        // without braces of its own
      {R"(M{\"ux}ller)", U"M{üx}ller", true},  // the group holds more than the command
      {R"(M{x\"u}ller)", U"M{xü}ller", true},
      {R"(M{\"u}ller)", U"M{ü}ller", false},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(To8(translator, c.in, c.nameField), Bytes(c.out, 437)) << c.in;
  }
}

TEST(AccentTranslationTest, LettersAreWrittenAsCommands) {
  const AccentTranslator translator(850);
  const struct {
    std::u32string in;
    std::string out;
    bool nameField;
    TextForm form;
  } cases[] = {
      {U"Müller", R"(M\"uller)", false, TextForm::kString},
      {U"Straße", R"(Stra\ss e)", false, TextForm::kString},  // a letter follows
      {U"Gauß-Bonnet", R"(Gau\ss-Bonnet)", false, TextForm::kString},
      {U"ßü", R"(\ss\"u)", false, TextForm::kString},
      {U"Gauß und", R"(Gau\ss{} und)", false, TextForm::kString},  // the blank must survive
      {U"ß{}", R"(\ss {})", false, TextForm::kLongText},
      {U"Gauß", R"(Gau\ss )", false, TextForm::kString},  // at the very end the blank stays
      {U"naïve", R"(na\"{\i}ve)", false, TextForm::kString},
      {U"naïve", R"(na\"{\i}ve)", false, TextForm::kLongText},
      {U"François", R"(Fran\c cois)", false, TextForm::kLongText},
      {U"Müller", R"(M{\"u}ller)", true, TextForm::kString},
      {U"Gauß", R"(Gau{\ss})", true, TextForm::kString},
      {U"Straße", R"(Stra{\ss}e)", true, TextForm::kLongText},
      {U"naïve", R"(na{\"\i}ve)", true, TextForm::kString},
      {U"naïve", R"(na{\"{\i}}ve)", true, TextForm::kLongText},
      {U"Íñigo", R"({\'I}{\~n}igo)", true, TextForm::kLongText},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(To7(translator, Bytes(c.in, 850), c.nameField, c.form), c.out) << c.out;
  }
}

TEST(AccentTranslationTest, TextWithoutAccentsIsUnchangedByteForByte) {
  std::string text = R"(@article{k, title = {\emph{A} \\ 100\% {\bf B} \cite{c}}, x = "\S"})";
  for (int byte = 1; byte < 128; ++byte)
    text += static_cast<char>(byte);
  text += "\r\n\t";
  std::string foreign = text;
  foreign += "\x86\xb0\xff";  // å, ░ and 255 have no command
  for (const int codePage : {437, 850}) {
    const AccentTranslator translator(codePage);
    for (const bool nameField : {false, true}) {
      EXPECT_EQ(To8(translator, text, nameField), text) << codePage;
      for (const TextForm form : {TextForm::kString, TextForm::kLongText}) {
        EXPECT_EQ(To7(translator, text, nameField, form), text) << codePage;
      }
    }
  }
  EXPECT_EQ(To7(AccentTranslator(437), foreign), foreign);
}

TEST(AccentTranslationTest, TypicalValuesSurviveARoundTrip) {
  const std::vector<std::pair<std::string, bool>> values = {
      {R"(G\"odel, Escher, Bach)", false},
      {R"(Stra\ss e und Gau\ss{} \'Etude)", false},
      {R"(na\"{\i}ve Fran\c cois Se\~nor \`a la)", false},
      {R"(L{\"o}f, M. and Erd\H{o}s, P. and G{\'o}mez, J.)", true},
      {R"({\"U}ber and Gro{\ss}e and {\"{\i}}and)", true},
  };
  for (const int codePage : {437, 850}) {
    const AccentTranslator translator(codePage);
    for (const auto& [value, nameField] : values) {
      const std::string eightBit = To8(translator, value, nameField);
      EXPECT_NE(eightBit, value) << value;
      EXPECT_EQ(To7(translator, eightBit, nameField), value) << codePage;
    }
  }
}

TEST(AccentTranslationTest, EveryLetterSurvives8To7To8InEveryContext) {
  for (const int codePage : {437, 850}) {
    const AccentTranslator translator(codePage);
    std::string text;
    for (const AccentEntry& entry : translator.Tables().accents) {
      const char letter = static_cast<char>(entry.code);
      text += std::string("a") + letter + letter + " " + letter + "-" + letter;
    }
    for (const bool nameField : {false, true}) {
      for (const TextForm form : {TextForm::kString, TextForm::kLongText}) {
        const std::string sevenBit = To7(translator, text, nameField, form);
        for (const char c : sevenBit)
          EXPECT_LT(static_cast<unsigned char>(c), 128) << sevenBit;
        EXPECT_EQ(To8(translator, sevenBit, nameField), text) << codePage << " " << nameField;
      }
    }
  }
}

TEST(AccentTranslationTest, LongValuesAreTranslatedWhole) {
  const AccentTranslator translator(850);
  std::string eightBit;
  std::string sevenBit;
  while (eightBit.size() < 10000) {
    eightBit += Bytes(U"Müller Straße ", 850);
    sevenBit += R"(M\"uller Stra\ss e )";
  }
  ASSERT_GE(eightBit.size(), 10000u);
  // Beyond the old 3040-character buffers nothing is left half translated.
  EXPECT_EQ(To7(translator, eightBit), sevenBit);
  EXPECT_EQ(To7(translator, eightBit, false, TextForm::kString), sevenBit);
  EXPECT_EQ(To8(translator, sevenBit), eightBit);
}

TEST(AccentTranslationTest, WithoutCodePageNothingChanges) {
  const AccentTranslator translator(0);
  EXPECT_FALSE(translator.HasTables());
  const config::AccentChars all{true, true, true, true};
  for (const std::string& text :
       {std::string(R"(M\"uller \ss{} {\"u})"), Bytes(U"Müller ß", 850)}) {
    for (const bool nameField : {false, true}) {
      EXPECT_EQ(To8(translator, text, nameField), text);
      EXPECT_EQ(To7(translator, text, nameField), text);
      std::string copy = text;
      translator.ToProgramForm(copy, nameField, all);
      translator.ToFileForm(copy, nameField, TextForm::kString, all);
      translator.ToPatternForm(copy, nameField, all);
      EXPECT_EQ(copy, text);
    }
  }
}

TEST(AccentTranslationTest, SwitchesChooseTheDirection) {
  const AccentTranslator translator(437);
  const std::string tex = R"(M{\"u}ller)";
  const std::string letter = Bytes(U"M{ü}ller", 437);
  const std::string nameLetter = Bytes(U"Müller", 437);
  using Switches = config::AccentChars;  // file7bit, file8bit, prog7bit, prog8bit
  const struct {
    const char* name;
    Switches switches;
    std::string programFormOfTex;
    std::string programFormOfLetter;
    std::string fileFormOfLetter;
    std::string patternFormOfTex;
  } cases[] = {
      {"none", Switches{}, tex, letter, letter, tex},
      {"prog8bit", {false, false, false, true}, letter, letter, letter, letter},
      {"prog7bit", {false, false, true, false}, tex, tex, letter, tex},
      {"file7bit", {true, false, false, false}, tex, letter, tex, tex},
      {"file8bit", {false, true, false, false}, tex, letter, letter, tex},
      // With both sides set the 8-bit program form and the 7-bit file form win, and a
      // pattern term takes the 7-bit form.
      {"all", {true, true, true, true}, letter, letter, tex, tex},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string value = tex;
    translator.ToProgramForm(value, false, c.switches);
    EXPECT_EQ(value, c.programFormOfTex);
    value = letter;
    translator.ToProgramForm(value, false, c.switches);
    EXPECT_EQ(value, c.programFormOfLetter);
    value = letter;
    translator.ToFileForm(value, false, TextForm::kString, c.switches);
    EXPECT_EQ(value, c.fileFormOfLetter);
    value = tex;
    translator.ToPatternForm(value, false, c.switches);
    EXPECT_EQ(value, c.patternFormOfTex);
  }
  // The name-field flag reaches the translation.
  std::string name = tex;
  translator.ToProgramForm(name, true, {false, false, false, true});
  EXPECT_EQ(name, nameLetter);
  translator.ToFileForm(name, true, TextForm::kLongText, {true, false, false, false});
  EXPECT_EQ(name, tex);
}

}  // namespace
}  // namespace quarto::edit

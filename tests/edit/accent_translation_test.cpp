#include "edit/accent_translation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/encoding.h"
#include "common/tex_accents.h"
#include "common/utf8.h"
#include "config/settings.h"

namespace quarto::edit {
namespace {

using text::Encoding;

std::string To8(std::string text, Encoding encoding, bool nameField = false) {
  AccentTranslator().TranslateTo8Bit(text, nameField, encoding);
  return text;
}

std::string To7(std::string text, bool nameField = false, TextForm form = TextForm::kLongText) {
  AccentTranslator().TranslateTo7Bit(text, nameField, form);
  return text;
}

std::string Utf8(std::u32string_view text) {
  std::string out;
  for (const char32_t c : text)
    text::AppendUtf8(out, c);
  return out;
}

// Which letters each encoding holds: the DOS code pages from the screen's own tables, so a wrong
// answer cannot hide behind a copy of the predicate here.
TEST(AccentTranslationTest, EachEncodingHoldsItsOwnLetters) {
  const struct {
    char32_t character;
    bool utf8, cp437, cp850, cp1252;
  } cases[] = {
      {U'a', true, true, true, true},         {U'ü', true, true, true, true},
      {U'Á', true, false, true, true},        {U'ő', true, false, false, false},
      {U'Š', true, false, false, true},       {U'œ', true, false, false, true},
      {U'€', true, false, false, true},       {U'\u0081', true, false, false, true},
      {U'\u0080', true, false, false, false}, {U'中', true, false, false, false},
      {U'ß', true, true, true, true},         {U'ø', true, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(std::u32string(1, c.character)));
    EXPECT_EQ(text::CanEncode(c.character, Encoding::kUtf8), c.utf8);
    EXPECT_EQ(text::CanEncode(c.character, Encoding::kCp437), c.cp437);
    EXPECT_EQ(text::CanEncode(c.character, Encoding::kCp850), c.cp850);
    EXPECT_EQ(text::CanEncode(c.character, Encoding::kCp1252), c.cp1252);
  }
}

// Letters with the command the 7-bit direction writes, and the 8-bit encodings that hold them
// (UTF-8 holds them all).
enum Holders : unsigned { kNone = 0, k437 = 1, k850 = 2, k1252 = 4, kLatin = k437 | k850 | k1252 };

struct LetterCase {
  std::string command;
  char32_t letter;
  unsigned holders;
};

const std::vector<LetterCase>& Letters() {
  constexpr unsigned kDos850 = k850 | k1252;
  static const std::vector<LetterCase> letters = {
      {R"(\c C)", U'Ç', kLatin},   {R"(\"u)", U'ü', kLatin},    {R"(\'e)", U'é', kLatin},
      {R"(\^a)", U'â', kLatin},    {R"(\"a)", U'ä', kLatin},    {R"(\`a)", U'à', kLatin},
      {R"(\c c)", U'ç', kLatin},   {R"(\^e)", U'ê', kLatin},    {R"(\"e)", U'ë', kLatin},
      {R"(\`e)", U'è', kLatin},    {R"(\"{\i})", U'ï', kLatin}, {R"(\^{\i})", U'î', kLatin},
      {R"(\`{\i})", U'ì', kLatin}, {R"(\"A)", U'Ä', kLatin},    {R"(\'E)", U'É', kLatin},
      {R"(\^o)", U'ô', kLatin},    {R"(\"o)", U'ö', kLatin},    {R"(\`o)", U'ò', kLatin},
      {R"(\^u)", U'û', kLatin},    {R"(\`u)", U'ù', kLatin},    {R"(\"y)", U'ÿ', kLatin},
      {R"(\"O)", U'Ö', kLatin},    {R"(\"U)", U'Ü', kLatin},    {R"(\'a)", U'á', kLatin},
      {R"(\'{\i})", U'í', kLatin}, {R"(\'o)", U'ó', kLatin},    {R"(\'u)", U'ú', kLatin},
      {R"(\~n)", U'ñ', kLatin},    {R"(\~N)", U'Ñ', kLatin},    {R"(\ss)", U'ß', kLatin},
      {R"(\'A)", U'Á', kDos850},   {R"(\^A)", U'Â', kDos850},   {R"(\`A)", U'À', kDos850},
      {R"(\~a)", U'ã', kDos850},   {R"(\~A)", U'Ã', kDos850},   {R"(\^E)", U'Ê', kDos850},
      {R"(\"E)", U'Ë', kDos850},   {R"(\`E)", U'È', kDos850},   {R"(\'I)", U'Í', kDos850},
      {R"(\^I)", U'Î', kDos850},   {R"(\"I)", U'Ï', kDos850},   {R"(\`I)", U'Ì', kDos850},
      {R"(\'O)", U'Ó', kDos850},   {R"(\^O)", U'Ô', kDos850},   {R"(\`O)", U'Ò', kDos850},
      {R"(\~o)", U'õ', kDos850},   {R"(\~O)", U'Õ', kDos850},   {R"(\'U)", U'Ú', kDos850},
      {R"(\^U)", U'Û', kDos850},   {R"(\`U)", U'Ù', kDos850},   {R"(\'y)", U'ý', kDos850},
      {R"(\'Y)", U'Ý', kDos850},   {R"(\aa)", U'å', kLatin},    {R"(\ae)", U'æ', kLatin},
      {R"(\o)", U'ø', kDos850},    {R"(\i)", U'ı', k850},       {R"(\oe)", U'œ', k1252},
      {R"(\v{S})", U'Š', k1252},   {R"(\H{o})", U'ő', kNone},   {R"(\v{c})", U'č', kNone},
      {R"(\k{a})", U'ą', kNone},   {R"(\u{g})", U'ğ', kNone},   {R"(\r{u})", U'ů', kNone},
      {R"(\.z)", U'ż', kNone},     {R"(\=a)", U'ā', kNone},     {R"(\l)", U'ł', kNone},
      {R"(\L)", U'Ł', kNone},
  };
  return letters;
}

TEST(AccentTranslationTest, EveryCommandAndItsLetterTranslateBothWays) {
  const struct {
    Encoding encoding;
    unsigned holder;
  } encodings[] = {{Encoding::kCp437, k437},
                   {Encoding::kCp850, k850},
                   {Encoding::kCp1252, k1252},
                   {Encoding::kUtf8, kLatin}};
  for (const auto& [encoding, holder] : encodings) {
    for (const LetterCase& c : Letters()) {
      const std::string tex = "(" + c.command + ")";
      const std::string letter = "(" + Utf8(std::u32string(1, c.letter)) + ")";
      SCOPED_TRACE(std::to_string(holder) + " " + tex);
      const bool held = encoding == Encoding::kUtf8 || (c.holders & holder) != 0;
      // A file that cannot hold the letter keeps the command.
      EXPECT_EQ(To8(tex, encoding), held ? letter : tex);
      // The 7-bit direction writes every letter, whatever the file.
      EXPECT_EQ(To7(letter), tex);
    }
  }
}

struct TextCase {
  std::string in;
  std::string out;
  bool nameField = false;
  Encoding encoding = Encoding::kCp850;
};

TEST(AccentTranslationTest, CommandsAreReadInAllTheirSpellings) {
  const std::vector<TextCase> cases = {
      {R"(M\"uller)", "Müller"},
      {R"(M\"{u}ller)", "Müller"},  // the braces of the argument go too
      {R"(M\"{{u}}ller)", "Müller"},
      {R"(M\" uller)", "Müller"},  // blanks between accent and letter
      {R"(Fran\c cois)", "François"},
      {R"(Fran\c{c}ois)", "François"},
      {R"(Fran\c  Cois)", "FranÇois"},
      {R"(na\"{\i}ve)", "naïve"},
      {R"(na\"\i ve)", "naïve"},  // the blank ends the control word and goes too
      {R"(na\"\i)", "naï"},
      {R"(Ni\~no)", "Niño"},
      {R"(Stra\ss e)", "Straße"},
      {R"(\ss x)", "ßx"},
      {R"(\ss{})", "ß"},  // the empty group ends the command
      {R"(Gau\ss{} und)", "Gauß und"},
      {R"(\ss {})", "ß{}"},
      {R"(\ss{}{})", "ß{}"},
      {R"(Gau\ss)", "Gauß"},
      {R"(\'e x)", "é x"},    // a blank after the letter stays
      {R"(\"u{}x)", "ü{}x"},  // braces after the letter are ordinary text
      {R"({\"u})", "{ü}"},    // outside name fields the braces stay
      {R"(\'E\`E)", "ÉÈ"},
      {R"(x\"ux\"u)", "xüxü"},
      {R"(Garc\'ia)", "García"},  // the dotted i under an accent
      // Not commands, or not letters this file can hold.
      {R"(\\"u)", R"(\\"u)"},  // the backslash is escaped
      {R"(\\\"u)", R"(\\ü)"},  // ... and then a command
      {R"(\"{u)", R"(\"{u)"},  // an unclosed group
      {R"(\ssx)", R"(\ssx)"},  // another control word
      {R"(\cite{x} \section{y})", R"(\cite{x} \section{y})"},
      {R"(\c{} \"{} \'x \~{\i})", R"(\c{} \"{} \'x \~{\i})"},
      {R"(\H{o} \v{c} \l)", R"(\H{o} \v{c} \l)"},
      {R"(\")", R"(\")"},
      {R"(\s)", R"(\s)"},
      {"ab", "ab"},
      {"", ""},
      // A UTF-8 file holds every letter of the table.
      {R"(Erd\H{o}s, \v{C}ech, {\L}ukasiewicz)", "Erdős, Čech, {Ł}ukasiewicz", false,
       Encoding::kUtf8},
      {R"(\c{} \"{} \'x \~{\i})", R"(\c{} \"{} \'x ĩ)", false, Encoding::kUtf8},
      {R"(\k{a}\u{g}\r{u}\.z\=a\aa\o\ae\oe\i)", "ąğůżāåøæœı", false, Encoding::kUtf8},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(To8(c.in, c.encoding, c.nameField), c.out) << c.in;
  }
}

TEST(AccentTranslationTest, NameFieldsTakeTheBracesOfACommandAlong) {
  const std::vector<TextCase> cases = {
      {R"(M{\"u}ller)", "Müller", true},
      {R"({\"U}bel)", "Übel", true},
      {R"(Gau{\ss})", "Gauß", true},
      {R"(na{\"{\i}}ve)", "naïve", true},
      {R"(na{\"\i}ve)", "naïve", true},
      {R"(M\"uller)", "Müller", true},        // without braces of its own
      {R"(M{\"ux}ller)", "M{üx}ller", true},  // the group holds more than the command
      {R"(M{x\"u}ller)", "M{xü}ller", true},
      {R"(M{\"u}ller)", "M{ü}ller", false},
      {R"(\emph{\"u}ber)", R"(\emph{ü}ber)", true},  // the group is the argument of \emph
      {R"(Erd{\H{o}}s)", "Erdős", true, Encoding::kUtf8},
      {R"(Erd{\H{o}}s and G{\"o}del)", R"(Erd{\H{o}}s and Gödel)", true, Encoding::kCp1252},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(To8(c.in, c.encoding, c.nameField), c.out) << c.in;
  }
}

TEST(AccentTranslationTest, LettersAreWrittenAsCommands) {
  const struct {
    std::string in;
    std::string out;
    bool nameField;
    TextForm form;
  } cases[] = {
      {"Müller", R"(M\"uller)", false, TextForm::kString},
      {"Straße", R"(Stra\ss e)", false, TextForm::kString},  // a letter follows
      {"Gauß-Bonnet", R"(Gau\ss-Bonnet)", false, TextForm::kString},
      {"ßü", R"(\ss\"u)", false, TextForm::kString},
      {"Gauß und", R"(Gau\ss{} und)", false, TextForm::kString},  // the blank must survive
      {"ß{}", R"(\ss {})", false, TextForm::kLongText},
      {"Gauß", R"(Gau\ss )", false, TextForm::kString},  // at the very end the blank stays
      {"ß中", R"(\ss 中)", false, TextForm::kString},    // a character beyond ASCII follows
      {"naïve", R"(na\"{\i}ve)", false, TextForm::kString},
      {"naïve", R"(na\"{\i}ve)", false, TextForm::kLongText},
      {"François", R"(Fran\c cois)", false, TextForm::kLongText},
      {"Müller", R"(M{\"u}ller)", true, TextForm::kString},
      {"Gauß", R"(Gau{\ss})", true, TextForm::kString},
      {"Straße", R"(Stra{\ss}e)", true, TextForm::kLongText},
      {"naïve", R"(na{\"\i}ve)", true, TextForm::kString},
      {"Iıb", R"(I{\i}b)", true, TextForm::kString},  // a dotless i alone keeps its braces
      {"naïve", R"(na{\"{\i}}ve)", true, TextForm::kLongText},
      {"Íñigo", R"({\'I}{\~n}igo)", true, TextForm::kLongText},
      // Whole UTF-8 characters, never their bytes one by one.
      {"Aufgabenblätter", R"(Aufgabenbl\"atter)", false, TextForm::kLongText},
      {"Aufgabenblätter", R"(Aufgabenbl{\"a}tter)", true, TextForm::kLongText},
      {"Erdős and Łukasiewicz", R"(Erd{\H{o}}s and {\L}ukasiewicz)", true, TextForm::kString},
      {"Erdős and Łukasiewicz", R"(Erd\H{o}s and \L ukasiewicz)", false, TextForm::kString},
      {"Go\u0308del", R"(G\"odel)", false, TextForm::kString},  // a letter and its mark
  };
  for (const auto& c : cases) {
    EXPECT_EQ(To7(c.in, c.nameField, c.form), c.out) << c.out;
  }
}

TEST(AccentTranslationTest, TextWithoutAccentsIsUnchangedByteForByte) {
  std::string text = R"(@article{k, title = {\emph{A} \\ 100\% {\bf B} \cite{c}}, x = "\S"})";
  for (int byte = 1; byte < 128; ++byte)
    text += static_cast<char>(byte);
  text += "\r\n\t";
  // Characters without a command, a mark that composes with nothing, and bytes that are not
  // UTF-8: none of them is touched, nor split.
  const std::string foreign = text +
                              "░中文 한국어 € × q\u0308 \xFF\xC3 \xE4"
                              "a";
  for (const Encoding encoding : {Encoding::kCp437, Encoding::kCp850, Encoding::kUtf8}) {
    for (const bool nameField : {false, true}) {
      EXPECT_EQ(To8(text, encoding, nameField), text);
      EXPECT_EQ(To8(foreign, encoding, nameField), foreign);
    }
  }
  for (const bool nameField : {false, true}) {
    for (const TextForm form : {TextForm::kString, TextForm::kLongText}) {
      EXPECT_EQ(To7(text, nameField, form), text);
      EXPECT_EQ(To7(foreign, nameField, form), foreign);
    }
  }
}

TEST(AccentTranslationTest, TypicalValuesSurviveARoundTrip) {
  const std::vector<std::pair<std::string, bool>> values = {
      {R"(G\"odel, Escher, Bach)", false},
      {R"(Stra\ss e und Gau\ss{} \'Etude)", false},
      {R"(na\"{\i}ve Fran\c cois Se\~nor \`a la)", false},
      {R"(L{\"o}f, M. and Erd{\H{o}}s, P. and G{\'o}mez, J.)", true},
      {R"({\"U}ber and Gro{\ss}e and {\"{\i}}and)", true},
      {R"(Erd\H{o}s und G\"odel, \v{S}koda, \L ukasiewicz)", false},
  };
  for (const Encoding encoding : {Encoding::kCp437, Encoding::kCp850, Encoding::kUtf8}) {
    for (const auto& [value, nameField] : values) {
      const std::string eightBit = To8(value, encoding, nameField);
      EXPECT_NE(eightBit, value) << value;
      EXPECT_EQ(To7(eightBit, nameField), value) << static_cast<int>(encoding);
    }
  }
}

TEST(AccentTranslationTest, EveryLetterSurvives8To7To8InEveryContext) {
  for (const Encoding encoding :
       {Encoding::kCp437, Encoding::kCp850, Encoding::kCp1252, Encoding::kUtf8}) {
    std::string text;
    for (char32_t c = 0x80; c <= 0x24F; ++c) {
      if (!text::TexCommandFor(c, false) || !text::CanEncode(c, encoding)) continue;
      const std::string letter = text::Utf8Of(c);
      text += "a" + letter + letter + " " + letter + "-" + letter;
    }
    ASSERT_FALSE(text.empty());
    for (const bool nameField : {false, true}) {
      for (const TextForm form : {TextForm::kString, TextForm::kLongText}) {
        const std::string sevenBit = To7(text, nameField, form);
        EXPECT_TRUE(text::IsAscii(sevenBit)) << sevenBit;
        EXPECT_EQ(To8(sevenBit, encoding, nameField), text)
            << static_cast<int>(encoding) << " " << nameField;
      }
    }
  }
}

TEST(AccentTranslationTest, LongValuesAreTranslatedWhole) {
  std::string eightBit;
  std::string sevenBit;
  while (eightBit.size() < 10000) {
    eightBit += "Müller Straße Erdős ";
    sevenBit += R"(M\"uller Stra\ss e Erd\H{o}s )";
  }
  ASSERT_GE(eightBit.size(), 10000u);
  // Beyond the old 3040-character buffers nothing is left half translated.
  EXPECT_EQ(To7(eightBit), sevenBit);
  EXPECT_EQ(To7(eightBit, false, TextForm::kString), sevenBit);
  EXPECT_EQ(To8(sevenBit, Encoding::kUtf8), eightBit);
}

TEST(AccentTranslationTest, SwitchesChooseTheDirection) {
  const AccentTranslator translator;
  const std::string tex = R"(M{\"u}ller)";
  const std::string letter = "M{ü}ller";
  const std::string nameLetter = "Müller";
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
    translator.ToProgramForm(value, false, c.switches, Encoding::kUtf8);
    EXPECT_EQ(value, c.programFormOfTex);
    value = letter;
    translator.ToProgramForm(value, false, c.switches, Encoding::kUtf8);
    EXPECT_EQ(value, c.programFormOfLetter);
    value = letter;
    translator.ToFileForm(value, false, TextForm::kString, c.switches, Encoding::kUtf8);
    EXPECT_EQ(value, c.fileFormOfLetter);
    value = tex;
    translator.ToPatternForm(value, false, c.switches);
    EXPECT_EQ(value, c.patternFormOfTex);
  }
  // The name-field flag reaches the translation.
  std::string name = tex;
  translator.ToProgramForm(name, true, {false, false, false, true}, Encoding::kUtf8);
  EXPECT_EQ(name, nameLetter);
  translator.ToFileForm(name, true, TextForm::kLongText, {true, false, false, false},
                        Encoding::kUtf8);
  EXPECT_EQ(name, tex);
  // So does the file's encoding: a Latin-1 file keeps what it cannot hold as a command.
  std::string latin = R"(Erd\H{o}s and G\"odel)";
  translator.ToProgramForm(latin, false, {false, false, false, true}, Encoding::kCp1252);
  EXPECT_EQ(latin, R"(Erd\H{o}s and Gödel)");
  latin = R"(Erd\H{o}s and G\"odel)";
  translator.ToFileForm(latin, false, TextForm::kString, {false, true, false, false},
                        Encoding::kCp1252);
  EXPECT_EQ(latin, R"(Erd\H{o}s and Gödel)");
}

}  // namespace
}  // namespace quarto::edit

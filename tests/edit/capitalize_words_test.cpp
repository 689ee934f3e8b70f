#include "edit/capitalize_words.h"

#include <gtest/gtest.h>

#include <string>

namespace quarto::edit {
namespace {

std::string Capitalized(std::string value) {
  CapitalizeWords(value);
  return value;
}

TEST(CapitalizeWordsTest, TitleCaseWithSmallWordsAndSentences) {
  const struct {
    std::string value;
    std::string result;
  } cases[] = {
      {"the art of computer programming", "The Art of Computer Programming"},
      {"data. and more", "Data. and More"},
      {"a tale of two cities", "A Tale of Two Cities"},
      {"networks: the next step. the end", "Networks: the Next Step. The End"},
      {"one? or two! of three", "One? or Two! Of Three"},
      // "a." is an initial, not the article.
      {"by a. smith and a b", "By A. Smith and a B"},
      // Small words are compared as written.
      {"war And peace", "War And Peace"},
      // A word after an apostrophe counts as small.
      {"it's o'neil", "It's O'neil"},
      {"1st edition", "1st Edition"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Capitalized(c.value), c.result) << c.value;
  }
}

TEST(CapitalizeWordsTest, BracesMathAndTexCommandsKeepTheirCase) {
  const struct {
    std::string value;
    std::string result;
  } cases[] = {
      {"{DNA} sequencing", "{DNA} Sequencing"},
      {"on {the} {dna of mice}", "On {the} {dna of mice}"},
      {"\\em light", "\\em light"},
      {"{\\em light} waves", "{\\em light} Waves"},
      {"the value $x and y$ of z", "The Value $x and y$ of Z"},
      {"cost \\$5 and more", "Cost \\$5 and More"},
      // Escaped braces are plain characters, not a group.
      {"escaped \\{brace\\} text", "Escaped \\{Brace\\} Text"},
      // TeX accent commands: the accented letter is raised, a dotless i becomes I.
      {"\\'ecole normale", "\\'Ecole Normale"},
      {"\\\"\\i le", "\\\"Ile"},
      {"\\\"{\\i}le", "\\\"Ile"},
      {"\\^\\imath", "\\^\\imath"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Capitalized(c.value), c.result) << c.value;
  }
}

TEST(CapitalizeWordsTest, LettersOfEveryScriptAreRaisedByUnicodeRules) {
  const struct {
    std::string value;
    std::string result;
  } cases[] = {
      {"über alles", "Über Alles"},
      {"über die welt", "Über die Welt"},
      {"äußere form", "Äußere Form"},
      {"âle", "Âle"},
      {"élan vital", "Élan Vital"},
      {"ǆungla", "ǅungla"},  // a digraph takes its title form, not its capital
      {"ıspanak", "Ispanak"},
      {"ψυχή and σώμα", "Ψυχή and Σώμα"},
      {"e\u0301lan", "E\u0301lan"},  // the mark stays with its letter
      {"it\u2019s o\u2019neil", "It\u2019s O\u2019neil"},
      {"«la vie» – self–organizing", "«La Vie» – Self–Organizing"},
      {"\\em über", "\\em über"},
      {"{über} of", "{über} of"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Capitalized(c.value), c.result) << c.value;
  }
}

// What has no title form, or is no letter at all, comes back byte for byte.
TEST(CapitalizeWordsTest, CharactersWithoutATitleFormStayAsTheyAre) {
  const std::string cases[] = {
      "中文 排版 And 한국어 연구",
      "{DNA} of ß",
      "ßtrasse",
      "µs",  // a unit's prefix, not Greek
      "µm",
      "日本語の本",
      "\xE4u\xDF"
      "ere Form",  // Latin-1 bytes: not UTF-8, never touched
      "M\xFC"
      "ller Und",  // ... nor the word they stand in cut in two
      "\xE4\xB8"
      " Kept",  // a UTF-8 sequence cut short
      "1st 2nd",
  };
  for (const std::string& value : cases) {
    EXPECT_EQ(Capitalized(value), value) << value;
  }
  // The issue's title: CJK and Hangul stay, the English small word too.
  EXPECT_EQ(Capitalized("中文 排版 and 한국어 연구"), "中文 排版 and 한국어 연구");
}

TEST(CapitalizeWordsTest, AccentCommandsRaiseTheLetterTheyStandOver) {
  const struct {
    std::string value;
    std::string result;
  } cases[] = {
      {R"(\"uber alles)", R"(\"Uber Alles)"},
      {R"(\"{u}ber)", R"(\"{U}ber)"},
      {R"(\H{o}sszes)", R"(\H{O}sszes)"},
      {R"(\v{c}esk\'a)", R"(\v{C}esk\'a)"},
      {R"(\c cedille)", R"(\c Cedille)"},
      {R"(\.zaba)", R"(\.Zaba)"},
      {R"(\ae sir)", R"(\AE sir)"},
      {R"(\o re)", R"(\O re)"},  // the word after a control word keeps its case
      {R"(\l\'od\'z)", R"(\L\'od\'z)"},
      {R"(\i le)", "Ile"},
      {R"(\i{}le)", "Ile"},
      {R"(\u{\i}x)", R"(\u{I}x)"},
      {R"(\ss e)", R"(\ss e)"},
      {R"(\cite{x} y)", R"(\cite{x} Y)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Capitalized(c.value), c.result) << c.value;
  }
}

TEST(CapitalizeWordsTest, EntryTextsCountBracesFromTheFirstBrace) {
  // An entry text is outside every group until its first "{": its type stays as typed, and the
  // entry's own level counts as the top level, where field values in braces are groups.
  EXPECT_EQ(Capitalized("@book{key, title = {the art}}"), "@book{key, Title = {the art}}");
  // The word right after the opening brace continues the "@book" word.
  EXPECT_EQ(Capitalized("@book{the art of war}"), "@book{the Art of War}");
}

}  // namespace
}  // namespace quarto::edit

#include "edit/capitalize_words.h"

#include <gtest/gtest.h>

#include <string>

#include "edit/accent_tables.h"

namespace quarto::edit {
namespace {

std::string Capitalized(std::string value, int codePage = 437) {
  CapitalizeWords(value, MakeAccentTables(codePage));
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

TEST(CapitalizeWordsTest, EightBitLettersUseTheCodePageTables) {
  const struct {
    std::string value;
    int codePage;
    std::string result;
  } cases[] = {
      // u with dieresis has a capital in both code pages.
      {"\x81"
       "ber alles",
       437,
       "\x9A"
       "ber Alles"},
      // a with circumflex has no capital in code page 437: its accent command is raised.
      {"\x83le", 437, "\\^Ale"},
      // ... but code page 850 has one.
      {"\x83le", 850, "\xB6le"},
      // Without tables an 8-bit letter is left alone.
      {"\x83le", 1252, "\x83le"},
      // Not a small letter of the code page.
      {"\xE1tude", 437, "\xE1tude"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Capitalized(c.value, c.codePage), c.result) << c.value << " " << c.codePage;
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

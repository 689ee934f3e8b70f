#include "search/folded_letters.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/fold.h"
#include "common/tex_accents.h"
#include "common/utf8.h"

namespace quarto::search {
namespace {

// Never rules out what folding gives: every ASCII character of a value's folded form is one the
// value may hold.
TEST(FoldedLettersTest, EveryCharacterOfTheFoldIsOneTheValueMayHold) {
  std::vector<std::string> values = {"Kurt G\u00f6del",
                                     "G{\\\"o}del",
                                     "G\\\"{o}del",
                                     "{G}\u00f6del",
                                     "Go\u0308del",
                                     "Stra\u00dfe",
                                     "\u0141\u00f3d\u017a",
                                     "\u4e2d\u6587 \u6392\u7248",
                                     "\uD55C\uAD6D\uC5B4",
                                     "\uFF21\uFF22\uFF23",
                                     "\uFB01nal",
                                     "a\xFF"
                                     "b",
                                     "Wei{\\ss}",
                                     "D{\\'\\i}az",
                                     "\\cite{x} \\{y\\}",
                                     "\u0391\u03b8\u03ae\u03bd\u03b1"};
  for (char32_t c = 0x80; c < 0x250; ++c) {
    values.push_back("x" + text::Utf8Of(c) + "y");
    for (const bool braced : {true, false}) {
      if (const std::optional<std::string> command = text::TexCommandFor(c, braced)) {
        values.push_back("x" + *command + (braced ? "" : "{}") + "y");
      }
    }
  }
  // Also when the case is kept: a capital asks for its small letter, which the value may hold.
  for (const std::string& value : values) {
    const FoldedLetters may = FoldedLetters::MayAppearIn(value);
    for (const text::LetterCase letterCase : {text::LetterCase::kFolded, text::LetterCase::kKept}) {
      for (const char c : text::Folded(value, letterCase)) {
        if (static_cast<unsigned char>(c) >= 0x80) continue;
        EXPECT_TRUE(may.Covers(FoldedLetters::Needed(std::string(1, c))))
            << "'" << c << "' from " << value;
      }
    }
  }
}

struct CoverCase {
  std::string value;
  std::string folded;  // a folded text
  bool covers;
};

TEST(FoldedLettersTest, RulesOutValuesThatLackALetter) {
  const std::vector<CoverCase> cases = {
      {"M\u00fcller", "muller", true},
      {"M\u00dcLLER", "muller", true},
      {"M{\\\"u}ller", "muller", true},
      {"M\u00fcller", "miller", false},  // no "i" anywhere
      {"Knuth", "knuth", true},
      {"KNUTH", "knuth", true},
      {"Lamport", "knuth", false},
      {"Stra\u00dfe", "strasse", true},
      {"\u00c6sop", "aesop", true},
      {"\u4e2d\u6587 \u6392\u7248", "a", false},  // CJK folds to no ASCII
      {"\u4e2d\u6587", "\u4e2d", true},           // a text that needs no ASCII
      {"\uFF21\uFF22\uFF23", "xyz", true},        // full-width letters: anything may be there
      {"", "a", false},
      // A text folded with its case kept asks for the small letters of its capitals.
      {"m\u00fcller", "Muller", true},
      {"M\u00fcller", "MILLER", false},
  };
  for (const CoverCase& c : cases) {
    EXPECT_EQ(FoldedLetters::MayAppearIn(c.value).Covers(FoldedLetters::Needed(c.folded)), c.covers)
        << c.value << " / " << c.folded;
  }
}

}  // namespace
}  // namespace quarto::search

#include "store/raw_text_search.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/fold.h"
#include "common/text.h"
#include "support/temp_dir.h"

namespace quarto::store {
namespace {

struct FoldedLook {
  const char* name;
  std::string content;
  std::string text;
  bool expected;
};

// A key may fold to the name looked for in other bytes: the look must never say no then. Where
// the bytes cannot fold to it, it still says no.
TEST(MayHoldTextTest, NeverRulesOutAKeyThatFoldsToTheText) {
  const std::vector<FoldedLook> cases = {
      {"AccentCommandInBraces", "@book{M{\\\"u}ller2020,\n}\n", "Muller2020", true},
      {"AccentCommandBare", "@book{M\\\"uller2020,\n}\n", "Muller2020", true},
      {"BracedLetterFirst", "@book{{M}uller2020,\n}\n", "Muller2020", true},
      {"EmptyGroupAfterTheKey", "@book{Muller2020{},\n}\n", "Muller2020", true},
      {"ControlWordForTwoLetters", "@book{Stra\\ss{}e,\n}\n", "strasse", true},
      {"Utf8Letter", "@book{M\u00fcller2020,\n}\n", "Muller2020", true},
      {"Utf8LetterElsewhereInTheFile", "@book{a, title={\u00c5}}\n@book{b,\n}\n", "key1", true},
      {"TextWithAnAccent", "@book{a,\n}\n", "M\u00fcller2020", true},
      {"TextWithABrace", "@book{a,\n}\n", "M{u}ller", true},
      // Plain ASCII around: the look still rules out what cannot be there.
      {"PlainOtherKey", "@book{Muller2021,\n}\n@book{Miller2020,\n}\n", "Muller2020", false},
      {"PlainKeyInBracesOfAValue", "@book{a, title = {Muller2020 x}}\n", "Muller2020", false},
      {"BracesElsewhereOnly", "@book{b, title = {{M}iller}}\n", "Muller2020", false},
  };
  testing::TempDir dir;
  for (const FoldedLook& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Write("look.bib", c.content);
    EXPECT_EQ(MayHoldText(path, c.text, UINT64_MAX), c.expected);
  }
}

// Every key of the file is found by the plain spelling it folds to, in either case. (Where braces
// or a backslash stand, the look says perhaps; what it still rules out is in the table above.)
TEST(MayHoldTextTest, FindsEveryKeyByItsFoldedPlainForm) {
  const std::vector<std::string> keys = {
      "G{\\\"o}del31", "G\\\"{o}del31", "{G}odel31",     "G{\\\"{o}}del31", "{\\O}ster",
      "{\\AA}sa",      "Erd{\\H{o}}s",  "Fran\\c{c}ois", "Wei{\\ss}",       "D{\\'\\i}az"};
  testing::TempDir dir;
  for (const std::string& key : keys) {
    const std::string folded = text::Folded(key);
    SCOPED_TRACE(key + " as " + folded);
    const std::string path = dir.Write("keys.bib", "@misc{x1,\n}\n@article{" + key + ",\n}\n");
    EXPECT_TRUE(MayHoldText(path, folded, UINT64_MAX));
    EXPECT_TRUE(MayHoldText(path, text::Upper(folded), UINT64_MAX));
  }
}

}  // namespace
}  // namespace quarto::store

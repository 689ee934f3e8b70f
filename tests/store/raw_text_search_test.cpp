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
      {"Utf8KeyOnTheLineAfterItsHeader", "@book{\n\n  M\u00fcller2020,\n}\n", "Muller2020", true},
      {"Utf8KeyRunningOnToTheNextLine", "@book{M\u00fc\n ller2020,\n}\n", "Muller2020", true},
      {"EightBitKey", "@book{M\xFCller2020,\n}\n", "Muller2020", true},
      {"TextWithAnAccent", "@book{a,\n}\n", "M\u00fcller2020", true},
      {"TextWithABrace", "@book{a,\n}\n", "M{u}ller", true},
      // Plain ASCII around: the look still rules out what cannot be there.
      {"PlainOtherKey", "@book{Muller2021,\n}\n@book{Miller2020,\n}\n", "Muller2020", false},
      {"PlainKeyInBracesOfAValue", "@book{a, title = {Muller2020 x}}\n", "Muller2020", false},
      {"BracesElsewhereOnly", "@book{b, title = {{M}iller}}\n", "Muller2020", false},
      // Braces and commands in values rule nothing out either.
      {"AccentCommandInAValueNextToTheLetters",
       "@book{a,\n  author = {Dvo{\\v{r}}{\\'a}key1 M\\\"uller2020}\n}\n", "key1", false},
      {"AccentCommandInAValueAroundTheText", "@book{a,\n  author = {M\\\"uller2020}\n}\n",
       "Muller2020", false},
      // The bytes of names and titles in UTF-8 rule nothing out.
      {"Utf8InValues",
       "@book{a, title={\u00c5}}\n@book{b,\n  author = {M\u00fcller2020},\n  note = {\u00e9\n  "
       "\u00e9}\n}\n",
       "Muller2020", false},
      // A string definition, a preamble or a comment holds no key, though it has no comma.
      {"Utf8InAStringDefinition",
       "@string{jfp = \"Journal f\u00fcr Physik\"}\n@STRING ( k = {\u00c5} )\n"
       "@preamble{\"\u00e9\"}\n@comment{M\u00fcller2020}\n@book{a,\n}\n",
       "Muller2020", false},
      {"EntryAfterAStringDefinitionOnItsLine", "@string{j = \"x\"} @book{M\u00fcller2020,\n}\n",
       "Muller2020", true},
      {"TypeThatOnlyBeginsLikeString", "@stringent{M\u00fcller2020,\n}\n", "Muller2020", true},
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

// The bytes are read in large pieces: a key's line and its header are looked at together
// wherever a piece ends around them.
TEST(MayHoldTextTest, TellsAKeyFromAValueAcrossThePiecesItReads) {
  constexpr std::size_t kPiece = 1 << 20;
  testing::TempDir dir;
  for (std::size_t before = kPiece - 40; before <= kPiece + 4; before += 4) {
    SCOPED_TRACE(before);
    // Lines of 80 bytes up to `before`, where the entry starts.
    std::string padding(before, 'x');
    for (std::size_t end = 79; end < before; end += 80)
      padding[end] = '\n';
    padding.back() = '\n';
    const std::string inKey = dir.Write("key.bib", padding + "@book{\n M\u00fcller ,\n}\n");
    EXPECT_TRUE(MayHoldText(inKey, "muller", UINT64_MAX));
    const std::string inValue =
        dir.Write("value.bib", padding + "@book{k,\n author = {M\u00fcller}}\n");
    EXPECT_FALSE(MayHoldText(inValue, "muller", UINT64_MAX));
  }
}

struct PassedOverLook {
  const char* name;
  std::string content;
  std::string passedOver;  // the entry passed over: its text, found in `content`
  std::string text;
  bool expected;
};

// The bytes of the first entry of `content` that begins with `entry`, from its "@" to just after
// its closing brace.
ByteRange EntryBytes(const std::string& content, const std::string& entry) {
  const std::size_t begin = content.find(entry);
  EXPECT_NE(begin, std::string::npos) << entry;
  return {begin, begin + entry.size()};
}

// An entry passed over does not count, however its key is spelled; every other entry still does,
// in any of the forms that may fold to the text, even on the lines the entry shares.
TEST(MayHoldTextTest, PassesOverOneEntryAndOnlyThatEntry) {
  const std::vector<PassedOverLook> cases = {
      {"OwnKey", "@book{a,\n}\n@book{key1,\n title={x}}\n@book{b,\n}\n", "@book{key1,\n title={x}}",
       "key1", false},
      {"OwnKeyInOtherCase", "@book{a,\n}\n@book{KEY1,\n}\n", "@book{KEY1,\n}", "key1", false},
      {"OwnKeyOnTheLineAfterItsHeader", "@book{\n  key1,\n}\n@book{b,\n}\n", "@book{\n  key1,\n}",
       "key1", false},
      {"OwnUtf8Key", "@book{a,\n}\n@book{M\u00fcller,\n}\n", "@book{M\u00fcller,\n}", "muller",
       false},
      {"OwnKeyWithAnAccentCommand", "@book{M{\\\"u}ller,\n}\n", "@book{M{\\\"u}ller,\n}", "muller",
       false},
      {"SameKeyInAnEarlierEntry", "@book{key1,\n}\n@book{key1,\n t={x}}\n", "@book{key1,\n t={x}}",
       "key1", true},
      {"SameKeyInALaterEntry", "@book{key1,\n}\n@book{key1,\n t={x}}\n", "@book{key1,\n}", "key1",
       true},
      {"OtherCaseInAnotherEntry", "@book{Key1,\n}\n@book{kEY1,\n}\n", "@book{kEY1,\n}", "KEY1",
       true},
      {"FoldedFormInAnotherEntry", "@book{M{\\\"u}ller,\n}\n@book{muller,\n}\n", "@book{muller,\n}",
       "muller", true},
      {"Utf8FormInAnotherEntry", "@book{muller,\n}\n@book{M\u00fcller,\n}\n", "@book{muller,\n}",
       "muller", true},
      {"AnotherEntryOnTheSameLineAfter", "@book{key1, t={x}} @book{Key1,\n}\n",
       "@book{key1, t={x}}", "key1", true},
      {"AnotherEntryOnTheSameLineBefore", "@book{a, t={x}} @book{Key1, t={y}}@book{key1,\n}\n",
       "@book{key1,\n}", "key1", true},
  };
  testing::TempDir dir;
  for (const PassedOverLook& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Write("look.bib", c.content);
    EXPECT_EQ(MayHoldText(path, c.text, UINT64_MAX, EntryBytes(c.content, c.passedOver)),
              c.expected);
    // Without the entry passed over, every case finds a key.
    EXPECT_TRUE(MayHoldText(path, c.text, UINT64_MAX));
  }
}

// The entry passed over may lie across two of the pieces the file is read in, and so may the
// other entry that bears the name.
TEST(MayHoldTextTest, PassesOverAnEntryAcrossThePiecesItReads) {
  constexpr std::size_t kPiece = 1 << 20;
  const std::string own = "@book{\n key1 ,\n title = {" + std::string(100, 't') + "}}";
  testing::TempDir dir;
  for (std::size_t before = kPiece - 120; before <= kPiece + 8; before += 8) {
    SCOPED_TRACE(before);
    std::string padding(before, 'x');
    for (std::size_t end = 79; end < before; end += 80)
      padding[end] = '\n';
    padding.back() = '\n';
    const std::string alone = padding + own + "\n@book{b,\n}\n";
    const ByteRange ownBytes{before, before + own.size()};
    EXPECT_FALSE(MayHoldText(dir.Write("alone.bib", alone), "KEY1", UINT64_MAX, ownBytes));
    const std::string twice = padding + own + "\n@book{ KEY1,\n}\n";
    EXPECT_TRUE(MayHoldText(dir.Write("twice.bib", twice), "key1", UINT64_MAX, ownBytes));
  }
}

}  // namespace
}  // namespace quarto::store

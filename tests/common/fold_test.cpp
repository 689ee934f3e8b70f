#include "common/fold.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/tex_accents.h"
#include "common/utf8.h"

namespace quarto::text {
namespace {

// Spellings a person means as one word, and the form they all fold to.
struct MatchingGroup {
  std::string folded;
  std::vector<std::string> spellings;
};

TEST(FoldTest, SpellingsOfOneWordFoldAlike) {
  const MatchingGroup groups[] = {
      {"godel",
       {"Gödel", "Godel", "GÖDEL", R"(G{\"o}del)", R"(G\"{o}del)", R"(G\"odel)", "{G}ödel",
        "Go\u0308del", R"(G{\"{o}}del)", "GO\u0308DEL"}},
      {"strasse", {"Straße", "STRASSE", R"(Stra\ss e)", R"(Stra{\ss}e)", "STRAẞE"}},
      {"lodz", {"Łódź", "Lodz", R"({\L}\'od\'z)", R"(\L\'{o}d\'{z})"}},
      {"aero", {"Ærø", "AERO", R"(\AE r\o)"}},
      {"erdos", {"Erdős", R"(Erd\H{o}s)", R"(Erd{\H{o}}s)", "ERDŐS"}},
      {"istanbul", {"İstanbul", "ISTANBUL", "ıstanbul"}},
      {"finance", {"ﬁnance", "FINANCE"}},
      {"abc1", {"ＡＢＣ１", "abc1"}},
      {"thorsdottir", {"Þórsdóttir", R"(\TH\'orsd\'ottir)"}},
      {"naive", {"naïve", R"(na\"{\i}ve)", R"(na\"\i ve)", R"(na\"ive)"}},
      {"knuth, donald e.", {"Knuth, Donald E.", "KNUTH, DONALD E."}},
  };
  for (const MatchingGroup& group : groups) {
    for (const std::string& spelling : group.spellings) {
      EXPECT_EQ(Folded(spelling), group.folded) << spelling;
    }
  }
}

// Keeping case, the same spellings fold alike as long as their letters have the same case.
TEST(FoldTest, KeepingCaseSpellingsInOneCaseFoldAlike) {
  const MatchingGroup groups[] = {
      {"Godel",
       {"Gödel", "Godel", R"(G{\"o}del)", R"(G\"{o}del)", R"(G\"odel)", "{G}ödel", "Go\u0308del",
        R"(G{\"{o}}del)"}},
      {"GODEL", {"GÖDEL", "GO\u0308DEL", R"(G{\"O}DEL)", R"(G\"{O}DEL)", "GODEL"}},
      {"Strasse", {"Straße", R"(Stra\ss e)", R"(Stra{\ss}e)", "Strasse"}},
      {"STRASSE", {"STRAẞE", "STRASSE"}},
      {"Lodz", {"Łódź", R"({\L}\'od\'z)", R"(\L\'{o}d\'{z})"}},
      {"AERO", {"ÆRØ", R"(\AE R\O)"}},
      {"Erdos", {"Erdős", R"(Erd\H{o}s)", R"(Erd{\H{o}}s)"}},
      {"Istanbul", {"İstanbul"}},
      {"istanbul", {"ıstanbul"}},
      {"finance", {"ﬁnance"}},
      {"ABC1", {"ＡＢＣ１"}},
      {"naive", {"naïve", R"(na\"{\i}ve)", R"(na\"\i ve)"}},
      {"Ψυχη", {"Ψυχή"}},
      {"中文 排版", {"中文 排版"}},
      {"Knuth, Donald E. x", {"Knuth, Donald E. x", "Knuth, Donald E. {x}"}},
  };
  for (const MatchingGroup& group : groups) {
    for (const std::string& spelling : group.spellings) {
      EXPECT_EQ(Folded(spelling, LetterCase::kKept), group.folded) << spelling;
    }
  }
}

// Keeping case leaves out only the folding of case: folding the kept form gives the full fold.
// (A search that respects case relies on this when it rules values out by their letters.)
TEST(FoldTest, KeepingCaseDiffersOnlyInCase) {
  std::vector<std::string> texts = {"Gödel",   "STRAẞE",           "Ǿ",   "ǅ", "Ⅻ", "ＡＢＣ",
                                    "Σίσυφος", R"(\AE\OE\O\L\TH)", "\xFF"};
  for (char32_t c = 0x80; c < 0x250; ++c) {
    texts.push_back(Utf8Of(c));
    if (const std::optional<std::string> command = TexCommandFor(c, true))
      texts.push_back(*command);
  }
  for (const std::string& text : texts) {
    EXPECT_EQ(Folded(Folded(text, LetterCase::kKept)), Folded(text)) << text;
  }
}

TEST(FoldTest, DifferentWordsAndOtherScriptsStayApart) {
  const struct {
    std::string text;
    std::string folded;
  } cases[] = {
      {"中文 排版", "中文 排版"},
      {"한국어 연구", "한국어 연구"},
      {"が", "が"},  // the voicing mark of kana is not an accent
      {"Ψυχή", "ψυχη"},
      {"Москва", "москва"},
      {"M\xFC"
       "ller",
       "m\xFC"
       "ller"},  // a stray byte matches only itself
      {R"(\emph{Gödel} \{x\} \cite{K})", R"(\emphgodel \{x\} \citek)"},
      {R"(\q{x} \'x)", R"(\qx \'x)"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Folded(c.text), c.folded) << c.text;
  }
  EXPECT_NE(Folded("Gödel"), Folded("Gadel"));
  EXPECT_NE(Folded("Müller"), Folded("Miller"));
}

// Every Latin letter TeX writes with a command folds to plain ASCII letters, the same from the
// character and from its command.
TEST(FoldTest, LatinLettersFoldToPlainLettersFromCharacterOrCommand) {
  for (char32_t c = 0xC0; c <= 0x17F; ++c) {
    const std::optional<std::string> command = TexCommandFor(c, false);
    if (!command) continue;
    const std::string folded = Folded(Utf8Of(c));
    EXPECT_FALSE(folded.empty()) << Utf8Of(c);
    for (const char byte : folded) {
      EXPECT_TRUE(byte >= 'a' && byte <= 'z') << Utf8Of(c) << " → " << folded;
    }
    EXPECT_EQ(Folded(*command), folded) << *command;
    EXPECT_EQ(Folded("{" + *command + "}"), folded) << *command;
  }
}

TEST(FoldTest, OnlyPlainAsciiTakesTheShortWay) {
  const struct {
    std::string_view text;
    bool full;
  } cases[] = {
      {"Knuth, Donald E.", false},
      {"", false},
      {"100% [x] (y)", false},
      {"Gödel", true},
      {R"(G\"odel)", true},
      {"{DNA}", true},
      {"a}", true},
      {"\xFF", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NeedsFullFold(c.text), c.full) << c.text;
  }
  // Both ways lower-case ASCII alike, or both leave it as it is.
  EXPECT_EQ(Folded("Knuth, DONALD E. {x}"), "knuth, donald e. x");
  EXPECT_EQ(Folded("Knuth, DONALD E."), "knuth, donald e.");
  EXPECT_EQ(Folded("Knuth, DONALD E. {x}", LetterCase::kKept), "Knuth, DONALD E. x");
  EXPECT_EQ(Folded("Knuth, DONALD E.", LetterCase::kKept), "Knuth, DONALD E.");
}

// Plain ASCII is copied in runs between accent commands, braces, escapes and UTF-8: a run
// ends exactly where one of those begins and takes up again after it.
TEST(FoldTest, PlainRunsBetweenCommandsBracesAndUtf8) {
  const struct {
    std::string_view text;
    std::string_view folded;
    std::string_view kept;
  } cases[] = {
      {R"(Das {\"U}BERsicht, ALSO)", "das ubersicht, also", "Das UBERsicht, ALSO"},
      {R"(A\"oB\'{E}c)", "aobec", "AoBEc"},
      {R"(\ss{} Weiß ist GUT)", "ss weiss ist gut", "ss Weiss ist GUT"},
      {R"(R\&D \{Not\} \emph{New})", R"(r\&d \{not\} \emphnew)", R"(R\&D \{Not\} \emphNew)"},
      {"Übersicht für ÉTÉ", "ubersicht fur ete", "Ubersicht fur ETE"},
      {"{{A}}b}C{", "abc", "AbC"},
      {"X\xFFY", "x\xFFy", "X\xFFY"},  // Y and y are no hex digits
      {R"(trailing\)", R"(trailing\)", R"(trailing\)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Folded(c.text), c.folded) << c.text;
    EXPECT_EQ(Folded(c.text, LetterCase::kKept), c.kept) << c.text;
  }
}

TEST(FoldTest, AppendingKeepsWhatIsThere) {
  std::string out = "Key:";
  AppendFolded("GÖDEL", out);
  AppendFolded(" Escher", out);
  EXPECT_EQ(out, "Key:godel escher");
  AppendFolded(" GÖDEL", out, LetterCase::kKept);
  AppendFolded(" Escher", out, LetterCase::kKept);
  EXPECT_EQ(out, "Key:godel escher GODEL Escher");
}

}  // namespace
}  // namespace quarto::text

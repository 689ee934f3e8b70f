/*
 * Checks the Unicode helpers that measure, split and fold text: terminal cell widths of
 * characters, letter and blank classes with case mapping, UTF-8 clusters that keep marks with
 * their base and set invalid bytes apart, the cells of clusters and prefixes, folding by
 * decomposition, and composing a cluster back into fewer characters. A cluster's cells come from
 * all its characters, not just its first, so widths are checked both alone and in clusters.
 */
#include "common/unicode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quarto::text {
namespace {

TEST(UnicodeTest, CellWidthsFollowEastAsianWidth) {
  const std::pair<char32_t, int> cases[] = {
      {U'a', 1},
      {U'ü', 1},
      {U'中', 2},
      {U'한', 2},
      {U'\u0301', 0},
      {U'\u200D', 0},
      {U'\uFFFD', 1},
      {U'═', 1},
      {U'\x01', 1},
      {U'\uFF21', 2},
      // What terminals give the characters that may stand in a cluster after its first one.
      {U'\u0E33', 1},      // Thai sara am, a spacing vowel
      {U'\u093E', 1},      // Devanagari vowel sign aa, a spacing mark
      {U'\U0001F1E9', 1},  // regional indicator D
      {U'\U0001F469', 2},  // woman
      {U'\U0001F3FD', 2},  // skin tone modifier
      {U'\uFE0F', 0},      // emoji presentation selector
      {U'\u200C', 0},      // zero-width non-joiner
      {U'\u200B', 0},      // zero-width space
      {U'\U000E0067', 0},  // tag letter g
      {U'\u1161', 0},      // conjoining Hangul vowel
      {U'\u11A8', 0},      // conjoining Hangul final consonant
      {U'\u00AD', 1},      // soft hyphen: shown
      {U'\u0600', 1},      // Arabic number sign: shown before the digits
  };
  for (const auto& [character, width] : cases) {
    EXPECT_EQ(CellWidth(character), width) << static_cast<unsigned>(character);
  }
}

TEST(UnicodeTest, LetterClassesAndCaseCoverEveryScript) {
  EXPECT_TRUE(IsLetter(U'ß'));
  EXPECT_TRUE(IsLetter(U'中'));
  EXPECT_FALSE(IsLetter(U'1'));
  // A combining mark is no letter but still belongs to a word, as do digits of other scripts.
  EXPECT_FALSE(IsLetter(U'\u0301'));
  EXPECT_TRUE(IsWordCharacter(U'\u0301'));
  EXPECT_TRUE(IsWordCharacter(U'٣'));
  EXPECT_FALSE(IsWordCharacter(U'-'));
  EXPECT_TRUE(IsBlank(U'\u3000'));
  EXPECT_TRUE(IsBlank(U'\u00A0'));
  EXPECT_FALSE(IsBlank(U'\n'));
  EXPECT_EQ(ToUpper(U'ü'), U'Ü');
  EXPECT_EQ(ToLower(U'Ł'), U'ł');
  // The dz digraph has distinct upper and title forms, so ToUpper and ToTitle give different
  // characters.
  EXPECT_EQ(ToUpper(U'ǆ'), U'Ǆ');
  EXPECT_EQ(ToTitle(U'ǆ'), U'ǅ');
  EXPECT_EQ(ToUpper(U'中'), U'中');
  // A lone surrogate is no character; case mapping hands it back unchanged.
  EXPECT_EQ(ToUpper(0xD800), char32_t{0xD800});
}

// One text, the clusters it splits into in order, and the cells the whole text takes.
struct ClusterCase {
  const char* name;
  std::string text;
  std::vector<std::string> clusters;
  int cells;
};

TEST(UnicodeTest, ClustersKeepMarksWithTheirBaseAndInvalidBytesApart) {
  const ClusterCase cases[] = {
      {"ascii", "ab", {"a", "b"}, 2},
      {"combining acute", "e\xCC\x81x", {"e\xCC\x81", "x"}, 2},
      {"wide", "\xE4\xB8\xAD\xE6\x96\x87", {"\xE4\xB8\xAD", "\xE6\x96\x87"}, 4},
      {"invalid byte",
       "a\xFF"
       "b",
       {"a", "\xFF", "b"},
       3},
      {"lead byte without its tail", "\xC3z", {"\xC3", "z"}, 2},
      {"cr lf", "a\r\n", {"a", "\r\n"}, 2},
      {"hangul jamo", "\xE1\x84\x80\xE1\x85\xA1!", {"\xE1\x84\x80\xE1\x85\xA1", "!"}, 3},
      {"mark first",
       "\xCC\x81"
       "a",
       {"\xCC\x81", "a"},
       2},
  };
  for (const ClusterCase& c : cases) {
    std::vector<std::string> pieces;
    for (const Cluster& cluster : Clusters(c.text)) {
      pieces.push_back(c.text.substr(cluster.start, cluster.length));
      // Stepping back from a cluster's end must land on its start, so splitting forward and
      // backward agree.
      EXPECT_EQ(PreviousClusterStart(c.text, cluster.end()), cluster.start) << c.name;
    }
    EXPECT_EQ(pieces, c.clusters) << c.name;
    // An invalid byte takes one cell of its own, so a, the stray byte and b make 3.
    EXPECT_EQ(CellsOf(c.text), c.cells) << c.name;
  }
  EXPECT_FALSE(ClusterAt("\xFF", 0).valid);
  EXPECT_EQ(ClusterAt("\xE4\xB8\xAD", 0).cells, 2);
}

TEST(UnicodeTest, AClusterTakesTheCellsOfAllItsCharacters) {
  const struct {
    const char* name;
    std::string text;  // one cluster
    int cells;
  } cases[] = {
      {"Thai consonant and spacing vowel", "\u0E01\u0E33", 2},
      {"Devanagari consonant and spacing vowel sign", "\u0915\u093E", 2},
      {"flag of two regional indicators", "\U0001F1E9\U0001F1EA", 2},
      {"family joined by zero-width joiners", "\U0001F468\u200D\U0001F469\u200D\U0001F467", 6},
      {"emoji with a skin tone", "\U0001F44D\U0001F3FD", 4},
      {"flag of tag characters",
       "\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F", 2},
      {"heart with the emoji selector", "\u2764\uFE0F", 1},
      {"Bengali consonant with a two-part vowel", "\u0995\u09C7\u09BE", 3},
      {"conjoining Hangul syllable", "\u1100\u1161\u11A8", 2},
      {"letter with two marks", "q\u0301\u0323", 1},
      {"marks only", "\u0301\u0323", 1},
      {"wide with a mark", "\u4E2D\u0301", 2},
      {"ten emoji joined: the most a cluster takes",
       [] {
         // The family of three below sums to 6 cells; this chain of ten joined emoji is instead
         // expected to take kMostClusterCells, the most any one cluster takes.
         std::string chain = "\U0001F468";
         for (int i = 1; i < 10; ++i)
           chain += "\u200D\U0001F468";
         return chain;
       }(),
       kMostClusterCells},
  };
  for (const auto& c : cases) {
    const Cluster cluster = ClusterAt(c.text, 0);
    // Each case text must be a single cluster: ClusterAt from 0 has to take it whole.
    EXPECT_EQ(cluster.length, c.text.size()) << c.name;
    EXPECT_EQ(cluster.cells, c.cells) << c.name;
    // A trailing x adds exactly one cell, so the cluster's count does not spill into what follows.
    EXPECT_EQ(CellsOf(c.text + "x"), c.cells + 1) << c.name;
    // One cell short, not even the first byte fits: a cluster is never cut.
    EXPECT_EQ(PrefixFittingCells(c.text + "x", c.cells - 1), 0u) << c.name;
  }
  EXPECT_EQ(CellsOfCluster(U"\U0001F468\u200D\U0001F469"), 4);
  // A mark with no base is counted on a blank of its own, one cell, plus one for the Thai vowel.
  EXPECT_EQ(CellsOfCluster(U"\u0301\u0E33"), 2);  // the mark stands on a blank of its own
  EXPECT_EQ(CellsOfCluster(U"\r\n"), 1);
}

TEST(UnicodeTest, PrefixFittingCellsNeverSplitsACharacter) {
  const std::string text =
      "\xE4\xB8\xAD\xE6\x96\x87"
      "ab";  // 中文ab
  EXPECT_EQ(PrefixFittingCells(text, 0), 0u);
  // 中 and 文 are three bytes and two cells each, so 3 cells fit only 中 (3 bytes) and 4 fit both (6
  // bytes).
  EXPECT_EQ(PrefixFittingCells(text, 3), 3u);
  EXPECT_EQ(PrefixFittingCells(text, 4), 6u);
  EXPECT_EQ(PrefixFittingCells(text, 99), text.size());
  // e with a combining acute is one cell, so one cell takes all three bytes.
  EXPECT_EQ(PrefixFittingCells("e\xCC\x81"
                               "f",
                               1),
            3u);
}

// Folding case or keeping it, the decomposition and the dropped marks are the same.
TEST(UnicodeTest, DecomposedFoldDropsMarksAndFoldsOrKeepsCase) {
  // The kept form still decomposes and drops marks, so Ǆ gives DZ and Ａ gives A, but ẞ stays as it
  // is because its change to ss is a case fold; ø has no decomposition and stays.
  const struct {
    char32_t character;
    std::string folded;
    std::string kept;
  } cases[] = {
      {U'Ö', "o", "O"},
      {U'é', "e", "e"},
      {U'ﬁ', "fi", "fi"},
      {U'ẞ', "ss", "ẞ"},
      {U'Ǆ', "dz", "DZ"},
      {U'Ａ', "a", "A"},
      {U'\u0301', "", ""},
      {U'ø', "ø", "ø"},
      {U'Ø', "ø", "Ø"},
      {U'中', "中", "中"},
      {U'Σ', "σ", "Σ"},
      {U'ǅ', "dz", "Dz"},
      {U'ⅷ', "viii", "viii"},
      {U'Ⅷ', "viii", "VIII"},
      {U'\uFDFA',
       "\u0635\u0644\u0649 \u0627\u0644\u0644\u0647 \u0639\u0644\u064A\u0647 "
       "\u0648\u0633\u0644\u0645",
       "\u0635\u0644\u0649 \u0627\u0644\u0644\u0647 \u0639\u0644\u064A\u0647 "
       "\u0648\u0633\u0644\u0645"},
  };
  for (const auto& c : cases) {
    // Starting from a non-empty string shows the call appends; a lone combining mark leaves just
    // the prefix.
    std::string out = "<";
    AppendDecomposedFolded(c.character, out);
    EXPECT_EQ(out, "<" + c.folded) << static_cast<unsigned>(c.character);
    out = "<";
    AppendDecomposedFolded(c.character, out, LetterCase::kKept);
    EXPECT_EQ(out, "<" + c.kept) << static_cast<unsigned>(c.character);
  }
}

TEST(UnicodeTest, ComposedCharacterOfACluster) {
  // A cluster yields one character only when it composes to exactly one; no such character, CR LF,
  // an invalid byte or an empty cluster give nothing.
  const std::pair<std::string, std::optional<char32_t>> cases[] = {
      {"a", U'a'},
      {"\xC3\xA4", U'ä'},
      {"a\xCC\x88", U'ä'},          // a + combining diaeresis
      {"o\xCC\x8B", U'ő'},          // o + double acute
      {"u\xCC\x88\xCC\x81", U'ǘ'},  // two marks that compose
      {"q\xCC\x88", std::nullopt},  // no such character
      {"\r\n", std::nullopt},
      {"\xFF", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [cluster, character] : cases) {
    EXPECT_EQ(ComposedCharacter(cluster), character) << cluster;
  }
}

TEST(UnicodeTest, ComposedCharactersJoinWhatHasAComposedForm) {
  // Marks with no composed form stay as separate characters, and marks below and above compose
  // alike in either order.
  const std::pair<std::string, std::u32string> cases[] = {
      {"e\xCC\x81", U"\u00E9"},          // e + acute: é
      {"q\xCC\x81", U"q\u0301"},         // no composed q with acute: the mark stays
      {"a\xCC\xA3\xCC\x82", U"\u1EAD"},  // marks in either order: ậ
      {"a\xCC\x82\xCC\xA3", U"\u1EAD"}, {"\xE1\x84\x80\xE1\x85\xA1", U"\uAC00"},  // Hangul jamo: 가
      {"\xE4\xB8\xAD", U"\u4E2D"},  // already one character
  };
  for (const auto& [cluster, expected] : cases) {
    EXPECT_EQ(ComposedCharacters(cluster), expected) << cluster;
  }
}

}  // namespace
}  // namespace quarto::text

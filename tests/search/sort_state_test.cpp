#include "search/sort_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "search/sort_fixture.h"
#include "support/current_directory.h"
#include "support/recording_messages.h"
#include "support/temp_dir.h"

namespace quarto::search {
namespace {

TEST(CollationRankTest, RanksLettersInPairsAndTheRestByCode) {
  const CollationTable& rank = CollationRank();
  const std::vector<std::pair<int, int>> expected = {
      {0, 0},      {1, 1},     {' ', 32},  {'0', 48},  {'@', 64},  {'A', 65},
      {'a', 66},   {'B', 67},  {'b', 68},  {'Z', 115}, {'z', 116}, {'[', 117},
      {'\\', 118}, {']', 119}, {'^', 120}, {'_', 121}, {'`', 122}, {'{', 123},
      {'~', 126},  {127, 127}, {200, 200}, {255, 255}};
  for (const auto& [code, value] : expected) {
    EXPECT_EQ(rank[code], value) << "code " << code;
  }
  // Every code 1..255 has a rank of its own: the table is a reordering of the codes.
  const std::set<int> ranks(rank.begin() + 1, rank.end());
  EXPECT_EQ(ranks.size(), 255u);
  EXPECT_EQ(*ranks.begin(), 1);
  EXPECT_EQ(*ranks.rbegin(), 255);
}

struct TextCase {
  std::string a;
  std::string b;
  int ascii;  // the result with the ASCII collation
  int mixed;  // with the mixed-case collation
};

TEST(CompareTextsTest, OrdersTextsInBothCollations) {
  const std::vector<TextCase> cases = {
      {"abc", "abc", 0, 0},
      {"10", "9", 1, 1},         // numbers by value
      {"10a", "9a", -1, -1},     // text by character
      {"2.5", "10", -1, -1},     // a fraction is a number
      {"1e3", "999", 1, 1},      // so is an exponent
      {"5", "5.0", 0, 0},        // equal numbers written differently
      {"  7", "07", 0, 0},       // leading blanks are allowed
      {"-5", "-10", 1, 1},       // signs count
      {"10 ", "9", -1, -1},      // a trailing blank makes it text
      {"", "-1", -1, -1},        // the empty text is no number
      {"5.", "40", 1, 1},        // nor is a number with a bare point
      {"abc", "abcd", -1, -1},   // the shorter text is filled with code 0
      {"Abc", "abc", 0, -1},     // case counts only in the mixed collation
      {"smith", "Smith", 0, 1},  //
      {"aB", "Ab", 0, 1},        // the first case difference decides
      {"Ab", "ab", 0, -1},       //
      {"ABD", "abc", 1, 1},      // folding comes before rank
      {"_x", "ax", -1, -1},      // "_" lies below "a" once letters are folded
      {"Zeta", "alpha", 1, 1},   //
      {"\xC4x",
       "\xE4"
       "a",
       -1, -1},                                  // bytes that are no UTF-8 are not folded
      {"\u00c4x", "\u00e4a", 1, 1},              // UTF-8 letters are
      {"\u00c5ngstr\u00f6m", "Angstrom", 1, 1},  // folded alike, then the exact text decides
      {"\u00c5ngstr\u00f6m", "Anders", 1, 1},    // "angstrom" after "anders"
      {"Zo\u00eb", "Zoey", -1, -1},              // "zoe" before "zoey", the accent aside
      {"G{\\\"o}del", "G\u00f6del", -1, -1},     // "{" (0x7B) below the first byte of "ö"
      {"G\u00f6del", "Goedel", -1, -1},          // "godel" before "goedel"
      {"{\\AA}sa", "Ba", -1, -1},                // the command is read as its letter
      {"b", "a", 1, 1},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(CompareTexts(c.a, c.b, kAsciiCollation), c.ascii)
        << '"' << c.a << "\" \"" << c.b << "\" ascii";
    EXPECT_EQ(CompareTexts(c.a, c.b, kMixedCollation), c.mixed)
        << '"' << c.a << "\" \"" << c.b << "\" mixed";
    // The order is the same seen from the other side.
    EXPECT_EQ(CompareTexts(c.b, c.a, kAsciiCollation), -c.ascii) << c.a << " " << c.b;
    EXPECT_EQ(CompareTexts(c.b, c.a, kMixedCollation), -c.mixed) << c.a << " " << c.b;
  }
}

TEST(CompareTextsTest, SentinelsEncloseEveryKeyOfPrintableCharacters) {
  std::vector<std::string> keys = {"a", "Zz", "0", "99999", "-1e9", "~~~", "\xFD\xFD", "{UnNamed}"};
  for (int code = 32; code <= 253; ++code)
    keys.emplace_back(1, static_cast<char>(code));
  for (const int collation : {kAsciiCollation, kMixedCollation}) {
    for (const std::string& key : keys) {
      EXPECT_EQ(CompareTexts(kLowestSortKey, key, collation), -1) << key;
      EXPECT_EQ(CompareTexts(kHighestSortKey, key, collation), 1) << key;
    }
  }
}

// Names that fold alike and a few around them: every collation must order them totally (in the
// mixed one only equal texts are equal), the same from either side, transitively, and so that a
// stable sort gives one order whatever order they came in.
TEST(CompareTextsTest, FoldedNamesSortInOneTotalOrder) {
  const std::vector<std::string> names = {"Zo\u00eb", "zoe", "\u00c5ngstr\u00f6m", "Zoe",
                                          "Angstrom"};
  std::vector<std::string> shuffled = names;
  std::sort(shuffled.begin(), shuffled.end());
  do {
    std::vector<std::string> sorted = shuffled;
    std::stable_sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
      return CompareTexts(a, b, kMixedCollation) < 0;
    });
    EXPECT_EQ(sorted, (std::vector<std::string>{"Angstrom", "\u00c5ngstr\u00f6m", "Zoe", "zoe",
                                                "Zo\u00eb"}));
  } while (std::next_permutation(shuffled.begin(), shuffled.end()));

  std::vector<std::string> texts = names;
  for (const char* more : {"{\\AA}ngstr{\\\"o}m", "Zo{\\\"e}", "ZOE", "{}", "\u0301", "x\u0301",
                           "x", "\xC4", "\x01", "\xFE", "10", "9", "ab", "Ab", "aB"}) {
    texts.emplace_back(more);
  }
  for (const int collation : {kAsciiCollation, kMixedCollation}) {
    for (const std::string& a : texts) {
      for (const std::string& b : texts) {
        const int ab = CompareTexts(a, b, collation);
        ASSERT_EQ(CompareTexts(b, a, collation), -ab) << a << " / " << b;
        if (collation == kMixedCollation) {
          ASSERT_EQ(ab == 0, a == b) << a << " / " << b;
        }
        for (const std::string& c : texts) {
          if (ab <= 0 && CompareTexts(b, c, collation) <= 0) {
            ASSERT_LE(CompareTexts(a, c, collation), 0) << a << " / " << b << " / " << c;
          }
        }
      }
    }
  }
  // The ASCII collation leaves only the case of A-Z aside.
  EXPECT_EQ(CompareTexts("Zoe", "zoe", kAsciiCollation), 0);
  EXPECT_EQ(CompareTexts("Zoe", "Zo\u00eb", kAsciiCollation), -1);
}

SortState StateWithOrder(std::array<int, 3> order) {
  SortState state;
  state.sortOrder = order;
  return state;
}

struct EntryCase {
  std::string label;
  SortState state;
  std::string keyA, valueA;
  bool passesA;
  std::string keyB, valueB;
  bool passesB;
  int expected;
};

TEST(CompareEntriesTest, AppliesTheCriteriaInOrderAndDirection) {
  SortState byName = StateWithOrder({1, 0, 0});
  SortState byNameDescending = byName;
  byNameDescending.nameAscending = false;
  SortState byKeyThenName = StateWithOrder({2, 1, 0});
  byKeyThenName.keyFieldNumber = 3;
  SortState byKeyDescending = byKeyThenName;
  byKeyDescending.keyAscending = false;
  SortState keyWithoutField = StateWithOrder({2, 1, 0});
  SortState byPatternThenName = StateWithOrder({3, 1, 0});
  SortState byPatternLast = byPatternThenName;
  byPatternLast.patternFirst = false;
  SortState byNameThenPattern = StateWithOrder({1, 3, 0});
  SortState byNameAscii = byName;
  byNameAscii.collation = kAsciiCollation;

  const std::vector<EntryCase> cases = {
      {"NameAscending", byName, "a", "", false, "b", "", false, -1},
      {"NameDescending", byNameDescending, "a", "", false, "b", "", false, 1},
      {"NameEqual", byName, "same", "x", true, "same", "y", false, 0},
      {"NameMixedCase", byName, "Smith", "", false, "smith", "", false, -1},
      {"NameAsciiIgnoresCase", byNameAscii, "Smith", "", false, "smith", "", false, 0},
      {"KeyDecidesFirst", byKeyThenName, "b", "1990", false, "a", "2000", false, -1},
      {"KeyNumeric", byKeyThenName, "a", "950", false, "b", "1990", false, -1},
      {"KeyEqualThenName", byKeyThenName, "b", "1990", false, "a", "1990", false, 1},
      {"KeyDescending", byKeyDescending, "a", "1990", false, "b", "2000", false, 1},
      {"KeyDescendingNameStillAscends", byKeyDescending, "a", "1990", false, "b", "1990", false,
       -1},
      {"KeyWithoutFieldSkipped", keyWithoutField, "b", "1990", false, "a", "2000", false, 1},
      {"PatternFirst", byPatternThenName, "z", "", true, "a", "", false, -1},
      {"PatternFirstOtherSide", byPatternThenName, "a", "", false, "z", "", true, 1},
      {"PatternLast", byPatternLast, "z", "", true, "a", "", false, 1},
      {"PatternLastOtherSide", byPatternLast, "a", "", false, "z", "", true, -1},
      {"PatternBothPassNameDecides", byPatternThenName, "z", "", true, "a", "", true, 1},
      {"PatternAfterEqualNames", byNameThenPattern, "x", "", false, "x", "", true, 1},
      {"NameBeforePattern", byNameThenPattern, "a", "", false, "b", "", true, -1},
      {"NoCriteria", StateWithOrder({0, 0, 0}), "a", "", true, "b", "", false, 0},
  };
  for (const EntryCase& c : cases) {
    EXPECT_EQ(CompareEntries(c.state, c.keyA, c.valueA, c.passesA, c.keyB, c.valueB, c.passesB),
              c.expected)
        << c.label;
  }
}

struct OrderCase {
  std::array<int, 3> given;
  std::array<int, 3> normalised;
};

TEST(ApplySortParametersTest, NormalisesTheOrderAndWritesItBack) {
  const store::FieldTable fields = SortFields();
  const std::vector<OrderCase> cases = {
      {{3, 2, 1}, {3, 2, 1}}, {{2, 2, 1}, {2, 1, 0}}, {{0, 0, 3}, {1, 3, 0}},
      {{0, 0, 0}, {1, 0, 0}}, {{1, 1, 1}, {1, 0, 0}}, {{0, 2, 0}, {1, 2, 0}},
      {{2, 0, 3}, {2, 3, 1}}, {{3, 0, 0}, {3, 1, 0}}, {{0, 3, 2}, {1, 3, 2}},
      {{7, 2, 0}, {1, 2, 0}},  // a value that names no criterion is an empty slot
  };
  for (const OrderCase& c : cases) {
    SortParameters parameters;
    parameters.sortTypeOrder = c.given;
    const SortState state = ApplySortParameters(parameters, fields, "");
    EXPECT_EQ(state.sortOrder, c.normalised) << c.given[0] << c.given[1] << c.given[2];
    EXPECT_EQ(parameters.sortTypeOrder, c.normalised);
  }
}

TEST(ApplySortParametersTest, CopiesTheDirectionsCollationAndMode) {
  SortParameters parameters;
  parameters.nameAscending = false;
  parameters.keyAscending = false;
  parameters.patternFirst = false;
  parameters.collation = kAsciiCollation;
  parameters.mode = kSortModeAuto;
  const SortState state = ApplySortParameters(parameters, SortFields(), "");
  EXPECT_FALSE(state.nameAscending);
  EXPECT_FALSE(state.keyAscending);
  EXPECT_FALSE(state.patternFirst);
  EXPECT_EQ(state.collation, kAsciiCollation);
  EXPECT_EQ(state.mode, kSortModeAuto);
}

TEST(ApplySortParametersTest, FindsTheKeyFieldOnlyWhenTheOrderUsesIt) {
  store::FieldTable fields = SortFields();
  struct Case {
    std::string keyField;
    std::array<int, 3> order;
    int expected;
  };
  const std::vector<Case> cases = {
      {"year", {2, 1, 0}, 3},   {"journal", {1, 2, 0}, 4}, {"year", {1, 0, 0}, 0},
      {"nosuch", {2, 1, 0}, 0}, {"", {2, 1, 0}, 0},        {"Year", {2, 1, 0}, 0},
  };
  for (const Case& c : cases) {
    SortParameters parameters;
    parameters.keyField = c.keyField;
    parameters.sortTypeOrder = c.order;
    EXPECT_EQ(ApplySortParameters(parameters, fields, "").keyFieldNumber, c.expected) << c.keyField;
  }
  // A name that occurs twice in the table means its last row.
  fields.Append(store::FieldDefinition{.name = "year"});
  SortParameters parameters;
  parameters.keyField = "year";
  parameters.sortTypeOrder = {2, 0, 0};
  EXPECT_EQ(ApplySortParameters(parameters, fields, "").keyFieldNumber, 5);
}

TEST(ApplySortParametersTest, LooksForThePatternFileHereThenAlongTheList) {
  testing::TempDir dir;
  std::filesystem::create_directory(dir.Path() / "here");
  std::filesystem::create_directory(dir.Path() / "inputs");
  const std::string here = dir.Write("here/local.ptn", "x");
  const std::string listed = dir.Write("inputs/listed.ptn", "x");
  dir.Write("here/both.ptn", "x");
  dir.Write("inputs/both.ptn", "x");
  const std::string inputs = "/nowhere/;" + (dir.Path() / "inputs").string() + "/";
  const testing::CurrentDirectory current(dir.Path() / "here");
  const store::FieldTable fields = SortFields();

  struct Case {
    std::string patternFile;
    std::array<int, 3> order;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"local.ptn", {3, 1, 0}, here},
      {"listed.ptn", {1, 3, 0}, listed},
      {"both.ptn", {3, 0, 0}, (dir.Path() / "here/both.ptn").string()},
      {"missing.ptn", {3, 1, 0}, ""},
      {"", {3, 1, 0}, ""},
      {"local.ptn", {1, 2, 0}, ""},  // found, but the order has no pattern criterion
  };
  for (const Case& c : cases) {
    SortParameters parameters;
    parameters.patternFile = c.patternFile;
    parameters.sortTypeOrder = c.order;
    EXPECT_EQ(ApplySortParameters(parameters, fields, inputs).sortPatternPath, c.expected)
        << c.patternFile;
  }
}

TEST(LoadSortPatternTest, LoadsTheFileOrDropsThePattern) {
  testing::TempDir dir;
  const Pattern written = FieldContains(4, "nature");
  testing::RecordingMessages messages;

  SortState state;
  state.sortPatternPath = WritePatternFile(dir, "journals.ptn", written);
  Pattern loaded;
  EXPECT_TRUE(LoadSortPattern(state, loaded, messages));
  EXPECT_EQ(loaded.texts[0], "nature");
  EXPECT_EQ(loaded.fieldLists[0][0], 4);
  EXPECT_FALSE(state.sortPatternPath.empty());

  // Without a pattern file there is nothing to load and nothing to say.
  state.sortPatternPath.clear();
  EXPECT_TRUE(LoadSortPattern(state, loaded, messages));
  EXPECT_TRUE(messages.errors.empty());

  for (const std::string& path :
       {(dir.Path() / "gone.ptn").string(), dir.Write("short.ptn", "too short")}) {
    messages.errors.clear();
    state.sortPatternPath = path;
    EXPECT_FALSE(LoadSortPattern(state, loaded, messages)) << path;
    EXPECT_EQ(messages.errors, std::vector<std::string>{" Couldn't open pattern file! "});
    EXPECT_TRUE(state.sortPatternPath.empty());
  }
}

// Every update and every edit in sort mode loads the pattern file again: with a notice the
// failure is told once, and again only when the settings change or after the file was read.
TEST(SortStateTest, AnUnreadablePatternFileIsToldOnceUntilTheSettingsChange) {
  testing::TempDir dir;
  testing::RecordingMessages messages;
  PatternFileNotice notice;
  const std::string bad = dir.Write("bad.ptn", "too short");
  SortState byPattern;
  byPattern.sortOrder = {kPatternCriterion, kNameCriterion, kNoCriterion};
  byPattern.sortPatternPath = bad;
  SortState descending = byPattern;
  descending.nameAscending = false;

  const struct {
    const char* step;
    const SortState* state;
    bool readable;  // the file holds a whole pattern by then
    bool told;
  } steps[] = {
      {"first load", &byPattern, false, true},
      {"the next update", &byPattern, false, false},
      {"and the one after", &byPattern, false, false},
      {"other settings", &descending, false, true},
      {"the same again", &descending, false, false},
      {"the file mended", &descending, true, false},
      {"and broken again", &descending, false, true},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    if (s.readable) {
      WritePatternFile(dir, "bad.ptn", FieldContains(4, "nature"));
    } else {
      dir.Write("bad.ptn", "too short");
    }
    messages.errors.clear();
    SortState state = *s.state;
    Pattern loaded;
    EXPECT_EQ(LoadSortPattern(state, loaded, messages, &notice), s.readable);
    EXPECT_EQ(messages.errors.size(), s.told ? 1u : 0u);
    EXPECT_EQ(state.sortPatternPath.empty(), !s.readable);
  }
}

}  // namespace
}  // namespace quarto::search

#include "search/find_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarto::search {
namespace {

// Entries as the scan offers them, in file order. The entry keyed "godel" stands after the one
// whose author is Gödel, so that an exact key has to be moved to the front.
std::vector<FoundEntry> Fixture() {
  const std::vector<FindFields> fields = {
      {.key = "goedel31",
       .authors = "Kurt G{\\\"o}del",
       .title = "{\\\"U}ber formal unentscheidbare S\\\"{a}tze",
       .year = "1931"},
      {.key = "turing36",
       .authors = "Alan M. Turing and Alonzo Church",
       .title = "On Computable Numbers",
       .year = "1936"},
      {.key = "erdos59", .authors = "Paul Erdős", .title = "Graph Theory", .year = "1959"},
      {.key = "borel98", .editors = "Émile Borel", .title = "Leçons", .year = "1898"},
      {.key = "GODEL", .authors = "Ann Smith", .title = "Incompleteness, retold", .year = "2001"},
  };
  std::vector<FoundEntry> entries;
  std::uint32_t number = 0;
  for (const FindFields& entry : fields) {
    ++number;
    entries.push_back(MakeFoundEntry(number, number + 10, entry));
  }
  return entries;
}

std::vector<std::string> KeysFound(std::string_view typed) {
  FindList list;
  list.SetText(typed);
  for (FoundEntry& entry : Fixture())
    list.Offer(std::move(entry));
  std::vector<std::string> keys;
  for (const FoundEntry& entry : list.Matches())
    keys.emplace_back(entry.Key());
  return keys;
}

TEST(FindListTest, QueriesAgainstTheFixture) {
  const struct {
    const char* typed;
    std::vector<std::string> keys;
  } cases[] = {
      // An exact key (letter case aside) first, then the others in file order.
      {"godel", {"GODEL", "goedel31"}},
      {"GÖDEL", {"GODEL", "goedel31"}},
      {"G{\\\"o}del", {"GODEL", "goedel31"}},
      // Several words: each must occur, in any field and in any order.
      {"godel incomplete", {"GODEL"}},
      {"1931 godel", {"goedel31"}},
      {"uber satze", {"goedel31"}},
      {"  godel   1931  ", {"goedel31"}},
      // Accents written as characters, typed without them, and the other way round.
      {"erdos", {"erdos59"}},
      {"ERDŐS graph", {"erdos59"}},
      // Editors count when there are no authors; a later author counts as well.
      {"borel lecons", {"borel98"}},
      {"church", {"turing36"}},
      // Part of a word is enough; a key matches as a part too.
      {"comput", {"turing36"}},
      {"ing36", {"turing36"}},
      // No match.
      {"turing 1931", {}},
      {"xyz", {}},
      // Nothing typed lists nothing.
      {"", {}},
      {"   ", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeysFound(c.typed), c.keys) << c.typed;
  }
}

TEST(FindListTest, FoundEntryKeepsItsPlaceAndShownTexts) {
  const FoundEntry found = MakeFoundEntry(
      7, 9, {.key = "k", .authors = " Ann Ö and Bob ", .title = "Ünïcode title", .year = " 1999 "},
      4);
  EXPECT_EQ(found.number, 7u);
  EXPECT_EQ(found.position, 9u);
  EXPECT_EQ(found.Key(), "k");
  EXPECT_EQ(found.FirstAuthor(), "Ann Ö");
  EXPECT_EQ(found.Year(), "1999");
  // Cut to at most four bytes between two characters: the fourth is half of "ï".
  EXPECT_EQ(found.Title(), "Ün");
  EXPECT_EQ(found.Folded(), "k\nann o and bob\n\nunicode title\n1999");
}

TEST(FindListTest, FirstNameOfANameList) {
  const struct {
    const char* names;
    const char* first;
  } cases[] = {
      {"Alan M. Turing and Alonzo Church", "Alan M. Turing"},
      {"Turing, Alan AND Church, Alonzo", "Turing, Alan"},
      {"{Barnes and Noble} and Ann Smith", "{Barnes and Noble}"},
      {"Alexander Anderson", "Alexander Anderson"},
      {"  Sandy  ", "Sandy"},
      {"Ann\nand Bob", "Ann"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FirstName(c.names), c.first) << c.names;
  }
}

// Text that extends the text before narrows the list found so far, and the scan may go on;
// any other text empties it and asks for the scan to start again.
TEST(FindListTest, ExtendingTheTextNarrowsOtherTextStartsAgain) {
  FindList list;
  EXPECT_FALSE(list.SetText("g"));
  for (FoundEntry& entry : Fixture())
    list.Offer(std::move(entry));
  ASSERT_EQ(list.Matches().size(), 4u);  // all but Borel's hold a "g"

  const struct {
    const char* typed;
    bool narrowed;
    std::vector<std::string> keys;
  } steps[] = {
      // The exact key moves to the front as soon as the text is that key.
      {"go", true, {"goedel31", "GODEL"}},
      {"godel", true, {"GODEL", "goedel31"}},
      {"godel ", true, {"GODEL", "goedel31"}},
      {"godel 19", true, {"goedel31"}},
      // Taking a character back does not narrow: the list is emptied for a new scan.
      {"godel ", false, {}},
  };
  for (const auto& step : steps) {
    EXPECT_EQ(list.SetText(step.typed), step.narrowed) << step.typed;
    std::vector<std::string> keys;
    for (const FoundEntry& entry : list.Matches())
      keys.emplace_back(entry.Key());
    EXPECT_EQ(keys, step.keys) << step.typed;
  }
  // Entries offered after narrowing are held to the new text.
  EXPECT_FALSE(list.Offer(Fixture()[2]));
  EXPECT_TRUE(list.Offer(Fixture()[0]));
  // After blank text nothing narrows and nothing is kept.
  EXPECT_FALSE(list.SetText(" "));
  EXPECT_FALSE(list.Offer(Fixture()[0]));
  EXPECT_FALSE(list.SetText("  x"));
}

}  // namespace
}  // namespace quarto::search

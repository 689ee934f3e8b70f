#include "search/find_list.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quarto::search {
namespace {

// Entries as the scan offers them, in file order. The entry keyed "godel" stands after the one
// whose author is Gödel, so that an exact key has to be moved to the front.
const std::vector<FindFields>& Fixture() {
  static const std::vector<FindFields> fields = {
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
  return fields;
}

// Offers the fixture's entry `index` (from 0) as number index + 1 at position index + 11.
std::optional<std::size_t> OfferFixture(FindList& list, std::size_t index) {
  std::string folded;
  AppendFindFolded(Fixture()[index], folded);
  const auto number = static_cast<std::uint32_t>(index + 1);
  return list.Offer({.number = number, .position = number + 10}, folded);
}

// The fixture's keys of the matches, in the order listed; checks each match's place and
// folded texts on the way.
std::vector<std::string> KeysListed(const FindList& list) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < list.Count(); ++i) {
    const FoundPlace place = list.At(i);
    const FindFields& fields = Fixture().at(place.number - 1);
    EXPECT_EQ(place.position, place.number + 10);
    std::string folded;
    AppendFindFolded(fields, folded);
    EXPECT_EQ(list.FoldedAt(i), folded) << fields.key;
    keys.emplace_back(fields.key);
  }
  return keys;
}

std::vector<std::string> KeysFound(std::string_view typed) {
  FindList list;
  list.SetText(typed);
  for (std::size_t i = 0; i < Fixture().size(); ++i)
    OfferFixture(list, i);
  return KeysListed(list);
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

TEST(FindListTest, FoldedAndShownTextsOfAnEntry) {
  const FindFields fields = {
      .key = "k", .authors = " Ann Ö and Bob ", .title = "Ünïcode title", .year = " 1999 "};
  const FoundTexts shown = ShownTexts(fields, 4);
  EXPECT_EQ(shown.key, "k");
  EXPECT_EQ(shown.firstAuthor, "Ann Ö");
  EXPECT_EQ(shown.year, "1999");
  // Cut to at most four bytes between two characters: the fourth is half of "ï".
  EXPECT_EQ(shown.title, "Ün");
  // The editors stand in for missing authors.
  EXPECT_EQ(ShownTexts({.key = "e", .editors = "Eve and Ed"}).firstAuthor, "Eve");
  std::string folded = "kept";
  AppendFindFolded(fields, folded);
  EXPECT_EQ(folded, "keptk\nann o and bob\n\nunicode title\n1999");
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
  for (std::size_t i = 0; i < Fixture().size(); ++i)
    OfferFixture(list, i);
  ASSERT_EQ(list.Count(), 4u);  // all but Borel's hold a "g"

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
    EXPECT_EQ(KeysListed(list), step.keys) << step.typed;
  }
  // Entries offered after narrowing are held to the new text.
  EXPECT_FALSE(OfferFixture(list, 2));
  EXPECT_EQ(OfferFixture(list, 0), 0u);
  // After blank text nothing narrows and nothing is kept.
  EXPECT_FALSE(list.SetText(" "));
  EXPECT_FALSE(OfferFixture(list, 0));
  EXPECT_FALSE(list.SetText("  x"));
}

// Offer tells where each match is listed: an exact key among the exact ones at the front, any
// other after every match before it.
TEST(FindListTest, OfferGivesTheIndexListed) {
  FindList list;
  list.SetText("godel");
  EXPECT_EQ(OfferFixture(list, 0), 0u);  // goedel31
  EXPECT_FALSE(OfferFixture(list, 1));
  EXPECT_EQ(OfferFixture(list, 4), 0u);  // GODEL, exact: before goedel31
  EXPECT_EQ(OfferFixture(list, 0), 2u);  // offered again: after both
  EXPECT_EQ(KeysListed(list), (std::vector<std::string>{"GODEL", "goedel31", "goedel31"}));
}

}  // namespace
}  // namespace quarto::search

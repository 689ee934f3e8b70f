/*
 * Checks the two lookups that place new entries in a bibliography file against references that do
 * the same work one question or one entry at a time. FindEntryStarts answers many (header line,
 * key) questions in one read of the file and must agree, question by question, with FindEntryStart
 * asked about each place alone. PlanSortedMerge must give the same groups as MergeOneByOne: each
 * group's byte offset and the entries placed there. Each test first writes its file into a
 * temporary directory. Both lookups give an empty answer for a place they cannot confirm, such as
 * a missing file or a record whose header line no longer holds its key.
 */
#include "update/update_placement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "search/sort_key_record.h"
#include "search/sort_state.h"
#include "store/entry.h"
#include "support/temp_dir.h"
#include "update/merge_reference.h"

namespace quarto::update {
namespace {

// ---------------------------------------------------------------------------------------------
// Finding many entries in one pass.

struct StartsCase {
  const char* name;
  std::string content;
};

// Every line of the file asked for every key in it (and names it does not hold): one pass gives
// what looking for each place on its own gives, in line order and out of it.
TEST(FindEntryStartsTest, FindsWhatFindEntryStartFindsForEveryPlace) {
  // Each case lays out headers differently: several headers sharing a line, an @ sign inside a
  // comment, tabs and blanks around keys, a key on the line after its header, a nameless entry, CR
  // LF endings, parentheses instead of braces, and a last line without its end.
  const std::vector<StartsCase> cases = {
      {"OneEntryALine", "@book{a, title={A}}\n@book{b, title={B}}\n\n@misc{c, note={C}}\n"},
      {"HeadersSharingLines",
       "% lead @ sign in a comment\n@book{a, title={A}\n} @book{b, title={B}} @book{c,\n"
       " title={C}}\n  @book{d,title={D}}\n"},
      {"TabsAndBlanksInKeys", "\t@book{ a b , title={A}}\n@book\t{c,\ttitle={C}}\n"},
      {"KeyOnTheNextLine", "@book{a, title={A}}\n@article\n{b, title={B}}\n@misc{\n c,\n}\n"},
      {"NamelessEntryAndCrLf", "@book{, title={A}}\r\n@book{b, title={B}}\r\n"},
      {"ParenthesesAndAnEndWithoutLineEnd", "@book(a, title={A})\n@book{b, title={B}}"},
  };
  for (const StartsCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    const std::string path = dir.Write("refs.bib", c.content);
    const std::int32_t lines =
        static_cast<std::int32_t>(std::count(c.content.begin(), c.content.end(), '\n')) + 2;
    // The list mixes keys the files hold with names they do not, such as "nope", and adds the key
    // a nameless entry is found under.
    const std::vector<std::string> keys = {
        "a", "b", "c", "d", "ab", "nope", std::string(store::kUnNamedKey)};
    std::vector<EntryPlace> places;
    for (std::int32_t line = 0; line <= lines; ++line) {
      for (const std::string& key : keys)
        places.push_back({line, key});
    }
    std::vector<EntryPlace> shuffled = places;
    // A fixed seed keeps the out-of-order pass the same on every run, so a failure can be
    // repeated.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    int found = 0;
    // Both passes go through the same comparison, so the one-pass lookup must not depend on the
    // questions arriving in line order.
    for (const std::vector<EntryPlace>* asked : {&places, &shuffled}) {
      const std::vector<std::optional<std::uint64_t>> starts = FindEntryStarts(path, *asked);
      ASSERT_EQ(starts.size(), asked->size());
      for (std::size_t i = 0; i < asked->size(); ++i) {
        const EntryPlace& place = (*asked)[i];
        EXPECT_EQ(starts[i], FindEntryStart(path, place.headerLine, 0, place.key))
            << "line " << place.headerLine << " key " << place.key;
        // Hits from both passes are counted together.
        if (starts[i]) ++found;
      }
    }
    EXPECT_GT(found, 0);  // the table finds entries, not only misses
  }
}

// A file that cannot be opened gives one empty answer for each place asked, not an error.
TEST(FindEntryStartsTest, FindsNothingInAMissingFile) {
  testing::TempDir dir;
  const std::vector<EntryPlace> places = {{1, "a"}};
  EXPECT_EQ(FindEntryStarts((dir.Path() / "missing.bib").string(), places),
            std::vector<std::optional<std::uint64_t>>{std::nullopt});
}

// ---------------------------------------------------------------------------------------------
// The sorted merge.

struct Keys {
  // Cases sorted only by name need just the name: the key field value defaults to empty and passes
  // to false.
  Keys(std::string n, std::string v = "", bool p = false)
      : name(std::move(n)), value(std::move(v)), passes(p) {}
  std::string name;
  std::string value;  // the key field's value
  // Whether the entry passes the sort pattern; only the pattern cases set it.
  bool passes;
};

struct MergeCase {
  const char* name;
  search::SortState state;
  std::vector<Keys> existing;  // sorted by the merge into file order first
  std::vector<Keys> added;
};

// Builds a sort state with sorting on and the key field numbered 3; the cases fill the unused
// slots of the order with 0.
search::SortState StateOf(std::array<int, 3> order, bool nameAscending = true,
                          bool keyAscending = true, bool patternFirst = true) {
  search::SortState state;
  state.sortOrder = order;
  state.keyFieldNumber = 3;
  state.sortPatternPath = "order.pat";
  state.nameAscending = nameAscending;
  state.keyAscending = keyAscending;
  state.patternFirst = patternFirst;
  state.mode = search::kSortModeOn;
  return state;
}

TEST(PlanSortedMergeTest, PlacesEntriesAsTakingThemOneByOneDoes) {
  using search::kKeyCriterion;
  using search::kNameCriterion;
  using search::kPatternCriterion;
  // The existing names mix upper and lower case and include a number, and the added lists repeat
  // names already present, so ties and case both decide places.
  const std::vector<Keys> names = {{"baker"}, {"Cole"}, {"dyer"}, {"Evans"}, {"007"}};
  const std::vector<MergeCase> cases = {
      {"NamesWithEqualKeysAndNumbers",
       StateOf({kNameCriterion, 0, 0}),
       names,
       {{"zed"}, {"7"}, {"cole"}, {"Cole"}, {"aaron"}, {"dyer"}, {"07"}, {"dyer"}, {"Zed"}}},
      {"NamesDescending",
       StateOf({kNameCriterion, 0, 0}, /*nameAscending=*/false),
       names,
       {{"zed"}, {"cole"}, {"aaron"}, {"Dyer"}, {"dyer"}, {"7"}}},
      {"KeyFieldFirstMostEntriesAlike",
       StateOf({kKeyCriterion, kNameCriterion, 0}),
       {{"a", "1999"}, {"b", "1999"}, {"c", "2001"}, {"d", "2001"}, {"e", "2010"}},
       {{"b", "1999"}, {"a", "2001"}, {"z", "1990"}, {"b", "2001"}, {"b", "2020"}, {"b", "1999"}}},
      {"KeyFieldDescending",
       StateOf({kKeyCriterion, kNameCriterion, 0}, true, /*keyAscending=*/false),
       {{"a", "1999"}, {"b", "2001"}, {"c", "2010"}},
       {{"x", "2005"}, {"y", "2001"}, {"b", "2001"}, {"w", "1980"}}},
      {"PatternFirst",
       StateOf({kPatternCriterion, kNameCriterion, 0}),
       {{"a", "", true}, {"c", "", true}, {"b", "", false}, {"d", "", false}},
       {{"b", "", true}, {"a", "", false}, {"z", "", true}, {"c", "", false}, {"a", "", true}}},
      {"PatternLast",
       StateOf({kPatternCriterion, kNameCriterion, 0}, true, true, /*patternFirst=*/false),
       {{"a", "", true}, {"b", "", false}, {"c", "", false}},
       {{"b", "", true}, {"a", "", false}, {"d", "", false}}},
      {"NoExistingEntries", StateOf({kNameCriterion, 0, 0}), {}, {{"b"}, {"a"}, {"b"}}},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<search::SortKeyRecord> existing;
    // Existing records start with number 0; their header lines are filled in below, once the file
    // text is built.
    for (const Keys& k : c.existing)
      existing.push_back({k.passes, 0, k.name, k.value});
    // Stable sorting puts the existing records in the order a sorted file holds them, and equal
    // records keep the order they were listed in.
    std::stable_sort(existing.begin(), existing.end(), [&](const auto& a, const auto& b) {
      return search::CompareEntries(c.state, a, b) < 0;
    });
    // The file: a comment line, then each entry on four lines, the number its header line.
    std::string content = "% sorted\n";
    std::int32_t line = 2;
    for (search::SortKeyRecord& record : existing) {
      content += "@book{" + record.key + ",\n  year = {" + record.keyValue + "}\n}\n\n";
      record.number = line;
      line += 4;
    }
    testing::TempDir dir;
    const std::string path = dir.Write("refs.bib", content);
    std::vector<search::SortKeyRecord> added;
    // Added records are numbered by their place in the added list, from 0 up, not by a line.
    for (std::size_t i = 0; i < c.added.size(); ++i) {
      added.push_back(
          {c.added[i].passes, static_cast<std::int32_t>(i), c.added[i].name, c.added[i].value});
    }

    // Both get the same file, records and state; the plan must match the one-by-one result group
    // for group.
    const auto expected = MergeOneByOne(path, existing, added, c.state);
    const auto planned = PlanSortedMerge(path, existing, added, c.state);
    ASSERT_TRUE(expected.has_value());
    ASSERT_TRUE(planned.has_value());
    ASSERT_EQ(planned->size(), expected->size());
    for (std::size_t g = 0; g < expected->size(); ++g) {
      EXPECT_EQ((*planned)[g].at, (*expected)[g].at) << "group " << g;
      EXPECT_EQ((*planned)[g].entries, (*expected)[g].entries) << "group " << g;
    }
  }
}

TEST(PlanSortedMergeTest, FindsNothingWhenAnEntryIsNoLongerWhereItsRecordSays) {
  testing::TempDir dir;
  const std::string path = dir.Write("refs.bib", "@book{a, title={A}}\n@book{c, title={C}}\n");
  const search::SortState state = StateOf({search::kNameCriterion, 0, 0});
  const std::vector<search::SortKeyRecord> existing = {{false, 1, "a", ""}, {false, 3, "c", ""}};
  const std::vector<search::SortKeyRecord> added = {{false, 0, "b", ""}};
  EXPECT_FALSE(PlanSortedMerge(path, existing, added, state).has_value());
}

// Records hold keys as read (UTF-8); a Latin-1 file's header lines hold them in its own bytes.
TEST(PlanSortedMergeTest, FindsKeysAsTheFilesEncodingHoldsThem) {
  testing::TempDir dir;
  const std::string path =
      dir.Write("refs.bib", "@book{Adams, title={A}}\n@book{M\xFCller, title={M}}\n");
  const search::SortState state = StateOf({search::kNameCriterion, 0, 0});
  const std::vector<search::SortKeyRecord> existing = {{false, 1, "Adams", ""},
                                                       {false, 2, "Müller", ""}};
  const std::vector<search::SortKeyRecord> added = {{false, 0, "Brandt", ""}};
  // Cp1252 is passed so the record's UTF-8 key is matched against the single-byte form the file
  // holds.
  const auto planned = PlanSortedMerge(path, existing, added, state, text::Encoding::kCp1252);
  ASSERT_TRUE(planned.has_value());
  // One group: Brandt sorts between Adams and Müller by name, so it goes before Müller's header,
  // which starts at byte 24, right after the 23 bytes of the first line and its line end.
  ASSERT_EQ(planned->size(), 1u);
  EXPECT_EQ(planned->front().at, std::optional<std::uint64_t>(24));  // Müller's "@"
  // Taken as UTF-8, the file's "Müller" is another key.
  EXPECT_FALSE(PlanSortedMerge(path, existing, added, state, text::Encoding::kUtf8).has_value());
}

}  // namespace
}  // namespace quarto::update

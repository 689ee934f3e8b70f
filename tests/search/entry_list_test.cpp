/*
 * Tests BuildEntryList, which scans the fixture's file from its start and returns one
 * SortKeyRecord per named entry. Each record holds whether the entry passes the sort pattern, the
 * entry's header line, its key with blanks removed, and optionally the value of a chosen key
 * field. It also tests IsListSorted on hand-built records under different SortState orders and
 * collations. The fixture supplies the scanner, fields, messages, temporary dir and the entry
 * filters.
 */
#include "search/entry_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/sort_fixture.h"
#include "store/scanner_fixture.h"

namespace quarto::search {
namespace {

// Four entries, two of them on one line, between a string definition, a comment and free text.
// The fixture's fields: author 1, title 2, year 3, note 4, journal 5.
constexpr std::string_view kFile =
    "@string{jn = \"Nature\"}\n"
    "@comment{a note on the file}\n"
    "@article{Zeta90,\n"
    "  author = {Z},\n"
    "  year = {1990},\n"
    "  journal = {Nature}\n"
    "}\n"
    "Text between entries.\n"
    "@book{ alpha 85 , year = 1985 }  @misc{Mid,\n"
    "  year = {  2001 }}\n"
    "@techreport{Last, note = {x}}\n";

class BuildEntryListTest : public store::ScannerFixture {
 protected:
  // Hands the fixture's scanner, fields and message sink to the function under test, so errors
  // land in messages.
  std::vector<SortKeyRecord> Build(SortState& state) {
    return BuildEntryList(scanner, state, fields, messages);
  }
};

TEST_F(BuildEntryListTest, ListsEveryEntryWithItsHeaderLine) {
  UseFile(std::string(kFile));
  SortState state;
  EXPECT_EQ(Build(state), (std::vector<SortKeyRecord>{{false, 3, "Zeta90", ""},
                                                      {false, 9, "alpha85", ""},
                                                      {false, 9, "Mid", ""},
                                                      {false, 11, "Last", ""}}));
  EXPECT_TRUE(messages.errors.empty());
}

// Entries without a name are passed over; the listing goes on after them.
TEST_F(BuildEntryListTest, PassesOverEntriesWithoutAName) {
  UseFile(
      "@misc{a, title={A}}\n@misc{ , title={Blank}}\n@misc{, title={None}}\n"
      "@misc{c, title={C}}\n");
  SortState state;
  EXPECT_EQ(Build(state), (std::vector<SortKeyRecord>{{false, 1, "a", ""}, {false, 4, "c", ""}}));
}

TEST_F(BuildEntryListTest, TakesTheKeyFieldValue) {
  UseFile(std::string(kFile));
  SortState state;
  // Field 3 is the year. Its blanks are trimmed, and an entry without the field gets an empty
  // value.
  state.keyFieldNumber = 3;
  EXPECT_EQ(Build(state), (std::vector<SortKeyRecord>{{false, 3, "Zeta90", "1990"},
                                                      {false, 9, "alpha85", "1985"},
                                                      {false, 9, "Mid", "2001"},
                                                      {false, 11, "Last", ""}}));
}

TEST_F(BuildEntryListTest, MarksTheEntriesThatPassTheSortPattern) {
  UseFile(std::string(kFile));
  SortState state;
  // Only Zeta90's journal "Nature" holds the pattern's "nature", so only that record is marked as
  // passing.
  state.sortPatternPath = WritePatternFile(dir, "nature.ptn", FieldContains(5, "nature"));
  EXPECT_EQ(Build(state), (std::vector<SortKeyRecord>{{true, 3, "Zeta90", ""},
                                                      {false, 9, "alpha85", ""},
                                                      {false, 9, "Mid", ""},
                                                      {false, 11, "Last", ""}}));
}

TEST_F(BuildEntryListTest, DropsAPatternFileThatCannotBeRead) {
  UseFile(std::string(kFile));
  SortState state;
  // An unreadable pattern file gives one error, marks no record and clears the path, so later
  // builds do not try it again.
  state.sortPatternPath = (dir.Path() / "gone.ptn").string();
  const std::vector<SortKeyRecord> records = Build(state);
  EXPECT_EQ(records.size(), 4u);
  for (const SortKeyRecord& record : records)
    EXPECT_FALSE(record.passes) << record.key;
  EXPECT_EQ(messages.errors, std::vector<std::string>{" Couldn't open pattern file! "});
  EXPECT_TRUE(state.sortPatternPath.empty());
}

TEST_F(BuildEntryListTest, StartsFromTheTopWhereverTheScanStandsAndLeavesItRewound) {
  UseFile(std::string(kFile));
  // The user stands on the third of the entries a pattern lets through.
  const store::TestFilter withYear([](const store::Entry& e) { return e.Has(3); });
  // Moves the scan to Mid, the third entry with a year, so the build starts from the middle.
  ASSERT_TRUE(scanner.LocateEntry(entry, 3, true, "", withYear));
  ASSERT_EQ(entry.key, "Mid");

  SortState state;
  EXPECT_EQ(Build(state).size(), 4u);
  // The scan is back before the first entry: the next entry is the file's first.
  store::Entry next;
  // Afterwards the first entry found is the file's first, Zeta90.
  ASSERT_TRUE(scanner.LocateEntry(next, 1, false, "", everyEntry));
  EXPECT_EQ(next.key, "Zeta90");
}

TEST_F(BuildEntryListTest, FileWithoutEntriesGivesAnEmptyList) {
  // An empty file and a file of only a string definition and a comment both give no records, even
  // with a key field chosen.
  for (const std::string content : {"", "@string{x = \"y\"}\n% only a comment\n"}) {
    UseFile(content);
    SortState state;
    state.keyFieldNumber = 3;
    EXPECT_TRUE(Build(state).empty()) << content;
  }
}

struct SortedCase {
  std::string label;
  SortState state;
  std::vector<SortKeyRecord> records;
  bool expected;
};

// The line does not matter to IsListSorted, so it is left at 0.
SortKeyRecord Named(std::string key, std::string value = "") {
  return {false, 0, std::move(key), std::move(value)};
}

TEST(IsListSortedTest, TellsWhetherTheRecordsAreInOrder) {
  SortState byName;
  // Sort by name only. byYear sorts by the key field first, then by name.
  byName.sortOrder = {1, 0, 0};
  SortState byNameDescending = byName;
  byNameDescending.nameAscending = false;
  SortState byNameAscii = byName;
  byNameAscii.collation = kAsciiCollation;
  SortState byYear;
  byYear.sortOrder = {2, 1, 0};
  byYear.keyFieldNumber = 3;
  SortState byYearDescending = byYear;
  byYearDescending.keyAscending = false;

  // Fewer than two records count as not sorted. Numbers compare by value, so "9" comes before
  // "10". Equal years fall back to the name. "smith" before "Smith" counts as sorted only under
  // the ASCII collation.
  const std::vector<SortedCase> cases = {
      {"Empty", byName, {}, false},
      {"OneEntry", byName, {Named("a")}, false},
      {"Ascending", byName, {Named("a"), Named("b"), Named("c")}, true},
      {"EqualKeys", byName, {Named("a"), Named("a")}, true},
      {"Descending", byName, {Named("b"), Named("a")}, false},
      {"DescendingWanted", byNameDescending, {Named("c"), Named("b"), Named("a")}, true},
      {"DisorderInTheMiddle", byName, {Named("a"), Named("c"), Named("b"), Named("d")}, false},
      {"DisorderAtTheEnd", byName, {Named("a"), Named("b"), Named("c"), Named("b")}, false},
      {"CaseInMixedCollation", byName, {Named("smith"), Named("Smith")}, false},
      {"CaseInAsciiCollation", byNameAscii, {Named("smith"), Named("Smith")}, true},
      {"NumbersByValue", byName, {Named("9"), Named("10")}, true},
      {"ByKeyField", byYear, {Named("b", "1985"), Named("a", "1990")}, true},
      {"ByKeyFieldUnsorted", byYear, {Named("a", "1990"), Named("b", "1985")}, false},
      {"ByKeyFieldThenName", byYear, {Named("b", "1990"), Named("a", "1990")}, false},
      {"ByKeyFieldDescending", byYearDescending, {Named("a", "1990"), Named("b", "1985")}, true},
  };
  for (const SortedCase& c : cases) {
    EXPECT_EQ(IsListSorted(c.records, c.state), c.expected) << c.label;
  }
}

}  // namespace
}  // namespace quarto::search

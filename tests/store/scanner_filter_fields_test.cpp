// A filter that tells which fields it looks at lets the scanner read only those to decide; every
// move must still arrive where it arrives when each entry is read whole, and the entry it leaves
// must hold every field, whether the move found an entry or not.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "scanner_fixture.h"
#include "search/pattern.h"
#include "search/pattern_filter.h"
#include "store/corpus_files.h"
#include "support/temp_dir.h"

namespace quarto::store {
namespace {

namespace fs = std::filesystem;

// Lets pass what `test` accepts; tells the fields it looks at only when `tells` is set.
class FieldsFilter : public EntryFilter {
 public:
  FieldsFilter(std::function<bool(const Entry&)> test, FieldNumbers looks, bool tells)
      : test_(std::move(test)), looks_(looks), tells_(tells) {}
  bool Restricts() const override { return true; }
  bool Passes(const Entry& entry) const override { return test_(entry); }
  bool LooksOnlyAt(FieldNumbers& fields) const override {
    fields = looks_;
    return tells_;
  }

 private:
  std::function<bool(const Entry&)> test_;
  FieldNumbers looks_;
  bool tells_;
};

// Where a move arrived and all that the entry then holds.
struct Snapshot {
  bool found = false;
  Arrival arrival;
  std::vector<std::pair<std::string, std::string>> slots;
  std::array<int, FieldTable::kMaxFields + 1> slotOf{};
  int fieldRows = 0;

  bool operator==(const Snapshot&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Snapshot& s) {
  out << (s.found ? "found " : "not found ") << s.arrival << " rows " << s.fieldRows;
  for (const auto& [name, value] : s.slots)
    out << " " << name << "=" << value;
  return out;
}

constexpr int kAuthor = 1;
constexpr int kTitle = 2;
constexpr int kYear = 3;

const std::string kMixed =
    "% text before\n"
    "@article{a1,\n  author = {Anna M{\\\"u}ller and\n    Knuth},\n"
    "  title = \"A {\"}quoted{\"} @title\",\n  year = 1994, url = {x@y.org},\n"
    "  note = {open \\{ not a group \\}}}@book{b2, title = {B}, author = {Knuth}}\n"
    "@misc{c3,\n\tauthor\t=\t{Tab\tbed},\n  month = nov # \" 3\",\n  abstract = {one\n\n"
    "  {two\n  three}\n  @four},\n  year = 2001\n}\n"
    "@string{k = \"Knuth\"}\n"
    "@techreport{d4,\n  title = {No end},\n@misc{e5, author = {E. Knuth}, doi = {10/1}}\n"
    "@book{f6,\r\n  author = {Lamport},\r\n  title = {Over\r\n  lines},\r\n  year = 1987}\r\n"
    "@misc{g7, author = {Knuth}, title = {cut here\x1a}\n@misc{h8, author = {Knuth}}\n";

class ScannerFilterFieldsTest : public ScannerFixture {
 protected:
  ScannerFilterFieldsTest() {
    for (const std::string& type : testing::kCorpusEntryTypes) {
      if (entryTypes.Find(type) == 0)
        entryTypes.Append(EntryTypeDefinition{.name = type, .fields = {}});
    }
  }

  Snapshot Take(bool found) const {
    Snapshot s;
    s.found = found;
    s.arrival = Here();
    s.fieldRows = fields.Length();
    for (const EntrySlot& slot : entry.slots)
      s.slots.emplace_back(slot.name, slot.value);
    s.slotOf = entry.slotOf;
    return s;
  }

  // Steps with the filter as Next does, from the start until the numbers stop growing, then
  // once more (the step that finds nothing new or wraps around), and searches by label.
  std::vector<Snapshot> Moves(const EntryFilter& filter) {
    scanner.RewindFiles(entry);
    std::vector<Snapshot> moves;
    for (int step = 0; step < 100000; ++step) {
      const std::uint32_t before = entry.number;
      const bool found = scanner.LocateEntry(entry, before + 1, true, "", filter);
      moves.push_back(Take(found));
      if (!found || entry.number != before + 1) break;
    }
    for (const char* label : {"<b2>", "f6", "nowhere"}) {
      const bool found = scanner.LocateEntry(entry, 0, true, label, filter);
      moves.push_back(Take(found));
    }
    // Back to an earlier number, then to a position with every entry counting.
    if (entry.number > 1) {
      moves.push_back(Take(scanner.LocateEntry(entry, 1, true, "", filter)));
    }
    scanner.GoToPosition(entry, filter, 1, 2);
    moves.push_back(Take(true));
    return moves;
  }

  // Steps as Count does, one number at a time without reading fields until the numbers stop
  // growing, inside a CountingMoves scope when `counting`: where each step arrived, then the
  // entry the walk stopped at as it holds after the scope.
  std::vector<Snapshot> CountingWalk(const EntryFilter& filter, bool counting) {
    scanner.RewindFiles(entry);
    std::vector<Snapshot> steps;
    {
      std::optional<Scanner::CountingMoves> scope;
      if (counting) scope.emplace(scanner);
      for (int step = 0; step < 100000; ++step) {
        const std::uint32_t before = entry.number;
        const bool found = scanner.LocateEntry(entry, before + 1, false, "", filter);
        Snapshot arrived;
        arrived.found = found;
        arrived.arrival = Here();
        steps.push_back(arrived);
        if (!found || entry.number <= before) break;
      }
    }
    steps.push_back(Take(true));
    return steps;
  }

  // The moves with the filter telling its fields equal those with it reading entries whole.
  void ExpectSameMoves(std::function<bool(const Entry&)> test, FieldNumbers looks) {
    const FieldsFilter whole(test, looks, /*tells=*/false);
    const FieldsFilter part(test, looks, /*tells=*/true);
    const std::vector<Snapshot> expected = Moves(whole);
    EXPECT_EQ(Moves(part), expected);
    EXPECT_GT(expected.size(), 1u);
  }
};

FieldNumbers Fields(std::initializer_list<int> numbers) {
  FieldNumbers set;
  for (const int n : numbers)
    set.set(static_cast<std::size_t>(n));
  return set;
}

// The filters: one that passes some entries, one that passes none (the moves then end rewound
// and the entry holds the last one read), one that passes all, one on an undeclared field.
struct FilterCase {
  const char* name;
  std::function<bool(const Entry&)> test;
  FieldNumbers looks;
};

void PrintTo(const FilterCase& c, std::ostream* out) {
  *out << c.name;
}

std::vector<FilterCase> FilterCases() {
  return {
      {"AuthorKnuth",
       [](const Entry& e) { return e.Value(kAuthor).find("Knuth") != std::string::npos; },
       Fields({kAuthor})},
      {"Nothing", [](const Entry& e) { return e.Value(kTitle) == "no such title"; },
       Fields({kTitle})},
      {"EveryEntry", [](const Entry&) { return true; }, Fields({})},
      {"YearOrKey", [](const Entry& e) { return e.Value(kYear).size() == 4 || e.key == "d4"; },
       Fields({kYear})},
      // Row 6 is the first undeclared name each entry brings (url, month, doi, ...).
      {"FirstUndeclaredField", [](const Entry& e) { return e.Has(6); }, Fields({6})},
  };
}

class ScannerFilterFieldsCases : public ScannerFilterFieldsTest,
                                 public ::testing::WithParamInterface<FilterCase> {};

TEST_P(ScannerFilterFieldsCases, MovesArriveAsWhenEntriesAreReadWhole) {
  const FilterCase& c = GetParam();
  {
    SCOPED_TRACE("one file");
    UseFile(kMixed);
    ExpectSameMoves(c.test, c.looks);
  }
  {
    SCOPED_TRACE("linked");
    UseFiles({kMixed, "@misc{z1, author = {Knuth}}\n", kMixed}, /*link=*/true);
    ExpectSameMoves(c.test, c.looks);
  }
}

// A counting walk leaves the entries it passes read in part, and reads whole only the one it
// stops at once it is over.
TEST_P(ScannerFilterFieldsCases, CountingWalksArriveAsWhenEntriesAreReadWhole) {
  const FilterCase& c = GetParam();
  const FieldsFilter whole(c.test, c.looks, /*tells=*/false);
  const FieldsFilter part(c.test, c.looks, /*tells=*/true);
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "linked" : "one file");
    if (linked) {
      UseFiles({kMixed, "@misc{z1, author = {Knuth}}\n", kMixed}, /*link=*/true);
    } else {
      UseFile(kMixed);
    }
    const std::vector<Snapshot> expected = CountingWalk(whole, false);
    EXPECT_EQ(CountingWalk(part, true), expected);
    EXPECT_GE(expected.size(), 2u);
  }
}

TEST_P(ScannerFilterFieldsCases, CorpusMovesArriveAsWhenEntriesAreReadWhole) {
  const FilterCase& c = GetParam();
  int files = 0;
  for (const fs::path& path : testing::CorpusBibFiles()) {
    SCOPED_TRACE(path.filename().string());
    ++files;
    UseFile(testing::TempDir::Read(path));
    ExpectSameMoves(c.test, c.looks);
  }
  EXPECT_GE(files, 10);
}

INSTANTIATE_TEST_SUITE_P(Filters, ScannerFilterFieldsCases, ::testing::ValuesIn(FilterCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The active pattern tells the fields its terms search, the name and the type aside.
TEST(PatternFilterFieldsTest, TellsTheFieldsItsTermsSearch) {
  FieldTable fields;
  search::Pattern pattern;
  pattern.active = true;
  pattern.termCount = 2;
  pattern.texts[0] = "Knuth";
  pattern.fieldCounts[0] = 3;
  pattern.fieldLists[0] = {1, search::Pattern::kKeyField, 4};
  pattern.texts[1] = "book";
  pattern.fieldCounts[1] = 1;
  pattern.fieldLists[1] = {search::Pattern::kTypeField};
  pattern.program[0] = 1;
  pattern.program[1] = 2;
  pattern.program[2] = search::Pattern::kOr;
  pattern.programLength = 3;
  pattern.depth = 1;
  const search::PatternFilter filter(pattern, fields);
  FieldNumbers looks;
  ASSERT_TRUE(filter.LooksOnlyAt(looks));
  EXPECT_EQ(looks, Fields({1, 4}));
}

}  // namespace
}  // namespace quarto::store

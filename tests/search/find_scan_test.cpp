// The scan behind find as you type reads only the key and the fields it compares: what it
// finds must be what reading every entry whole finds, on awkward entries and on the corpus;
// reading a match's texts in the middle of the scan must not change where the scan goes on.
#include "search/find_scan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "store/corpus_files.h"
#include "store/scanner_fixture.h"
#include "support/temp_dir.h"

namespace quarto::search {
namespace {

namespace fs = std::filesystem;

// Fields over several lines, in quotes and braces, repeated, beside long ones that are passed
// over; a year only in the date; editors without authors; a header on the line where the
// entry before closed; an entry whose closer is missing; comments, tabs and line ends of both
// kinds; an entry without key.
const std::string kAwkward =
    "% text before\n"
    "@article{a1,\n  author = {Anna M{\\\"u}ller and\n    Knuth},\n"
    "  title = \"A {\"}quoted{\"} @title\",\n  year = 1994, url = {x@y.org},\n"
    "  abstract = {long\n  {nested\n  group} author = {not a field}\n  text},\n"
    "  note = {open \\{ not a group \\}}}@book{b2, title = {B}, editor = {Ed Itor and Other}}\n"
    "@misc{c3,\n\tauthor\t=\t{Tab\tbed},\n  month = nov # \" 3\",\n  date = {2001-05-02},\n"
    "  author = {Second Author}\n}\n"
    "@string{k = \"Knuth\"}\n"
    "@techreport{d4,\n  title = {No end},\n@misc{e5, editor = {E. Knuth}, doi = {10/1}}\n"
    "@book{f6,\r\n  author = {Lamport},\r\n  title = {Over\r\n  lines},\r\n  date = 1987}\r\n"
    "% stray comment { with a brace\n"
    "@misc{, title = {Nameless}, year = {2020}}\n"
    "@misc{h8, author = {Knuth}, title = {{\\'E}t{\\'e}}, year = {1999}, date = {2000}}\n";

using Found = std::tuple<std::uint32_t, std::uint32_t, std::string, std::string, std::string,
                         std::string, std::string>;

Found FoundAt(const store::Entry& entry) {
  const FindFields fields = FindFieldsOf(entry);
  return {entry.number,
          entry.position,
          std::string(fields.key),
          std::string(fields.authors),
          std::string(fields.editors),
          std::string(fields.title),
          std::string(fields.year)};
}

class FindScanTest : public store::ScannerFixture {
 protected:
  FindScanTest() {
    for (const char* name : {"editor", "date"})
      fields.Append(store::FieldDefinition{.name = name});
    fields.MarkAllDeclared();
    for (const std::string& type : testing::kCorpusEntryTypes) {
      if (entryTypes.Find(type) == 0)
        entryTypes.Append(store::EntryTypeDefinition{.name = type, .fields = {}});
    }
    for (const char* name : {"author", "editor", "title", "year", "date"})
      looked.set(static_cast<std::size_t>(fields.Find(name)));
  }

  // Every entry as a whole read finds it, and as a read of the fields find looks at finds it.
  void ExpectSameAsWholeReads() {
    std::vector<Found> whole;
    scanner.RewindFiles(entry);
    for (std::uint32_t before = 0;
         scanner.LocateEntry(entry, before + 1, /*readFields=*/true, "", everyEntry) &&
         entry.number == before + 1;
         before = entry.number) {
      whole.push_back(FoundAt(entry));
    }
    std::vector<Found> part;
    scanner.RewindFiles(entry);
    while (scanner.NextEntryReading(entry, looked))
      part.push_back(FoundAt(entry));
    EXPECT_EQ(part, whole);
    EXPECT_FALSE(whole.empty());
  }

  store::FieldNumbers looked;
};

TEST_F(FindScanTest, ReadingTheFieldsLookedAtFindsWhatWholeReadsFind) {
  {
    SCOPED_TRACE("one file");
    UseFile(kAwkward);
    ExpectSameAsWholeReads();
  }
  {
    SCOPED_TRACE("linked");
    UseFiles({kAwkward, "@misc{z1, editor = {Knuth}}\n", kAwkward}, /*link=*/true);
    ExpectSameAsWholeReads();
  }
  int files = 0;
  for (const fs::path& path : testing::CorpusBibFiles()) {
    SCOPED_TRACE(path.filename().string());
    ++files;
    UseFile(testing::TempDir::Read(path));
    ExpectSameAsWholeReads();
  }
  EXPECT_GE(files, 10);
}

// The matches of a whole scan for `typed`, with their places and folded texts; the scan stops
// after every `stepSize` entries and, when `readBetween`, reads the texts of the first match
// and the last one found so far before going on.
std::vector<std::pair<FoundPlace, std::string>> ScanFor(FindScan& scan, std::string_view typed,
                                                        int stepSize, bool readBetween) {
  FindList list;
  list.SetText(typed);
  scan.Restart();
  while (scan.Step(list, stepSize)) {
    if (readBetween && list.Count() > 0) {
      scan.ShownAt(list.At(0));
      scan.ShownAt(list.At(list.Count() - 1));
    }
  }
  std::vector<std::pair<FoundPlace, std::string>> found;
  for (std::size_t i = 0; i < list.Count(); ++i)
    found.emplace_back(list.At(i), std::string(list.FoldedAt(i)));
  return found;
}

// With or without an active pattern, and whatever is read between steps, the scan lists the
// same matches: numbered as the pattern counts, at their positions, with their folded texts.
TEST_F(FindScanTest, ReadingTextsBetweenStepsChangesNothingFound) {
  UseFiles({kAwkward, "@misc{z1, editor = {Knuth}}\n", kAwkward}, /*link=*/true);
  const store::TestFilter knuthOrLamport([this](const store::Entry& e) {
    const std::string& author = e.Value(fields.Find("author"));
    return author.find("Knuth") != std::string::npos || author == "Lamport";
  });
  const struct {
    const char* name;
    const store::EntryFilter* filter;
    const char* typed;
    std::vector<FoundPlace> places;
  } cases[] = {
      // a1, e5 (its editor) and h8 in each copy, z1 (its editor) between them; c3's author
      // is the second one it names.
      {"no pattern",
       &everyEntry,
       "kn",
       {{1, 1}, {5, 5}, {8, 8}, {9, 9}, {10, 10}, {14, 14}, {17, 17}}},
      {"no pattern, exact key", &everyEntry, "h8", {{8, 8}, {17, 17}}},
      // The pattern lets a1, f6 and h8 of each copy pass; h8 holds no "l".
      {"pattern", &knuthOrLamport, "l", {{1, 1}, {2, 6}, {4, 10}, {5, 15}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FindScan scan(scanner, entry, fields, *c.filter);
    const auto expected = ScanFor(scan, c.typed, 1000, /*readBetween=*/false);
    std::vector<FoundPlace> places;
    for (const auto& [place, folded] : expected)
      places.push_back(place);
    EXPECT_EQ(places, c.places);
    for (const int stepSize : {1, 2, 3}) {
      EXPECT_EQ(ScanFor(scan, c.typed, stepSize, /*readBetween=*/true), expected) << stepSize;
    }
  }
}

// The texts shown for a match, read again from the file once the scan is over: the first
// author (or editor), the year (or the date's), the title as the file holds it.
TEST_F(FindScanTest, ShownTextsAreReadAgainFromTheFile) {
  UseFile(kAwkward);
  using Shown = std::tuple<std::string, std::string, std::string, std::string>;
  const struct {
    const char* typed;
    std::vector<Shown> shown;
  } cases[] = {
      {"kn",
       {{"a1", "Anna M{\\\"u}ller", "1994", "A {\"}quoted{\"} @title"},
        {"e5", "E. Knuth", "", ""},
        {"h8", "Knuth", "1999", "{\\'E}t{\\'e}"}}},
      {"second", {{"c3", "Second Author", "2001", ""}}},
      {"lines", {{"f6", "Lamport", "1987", "Over lines"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    FindScan scan(scanner, entry, fields, everyEntry);
    FindList list;
    list.SetText(c.typed);
    scan.Restart();
    std::vector<Shown> seen;
    const auto see = [&seen](std::size_t, FoundPlace, const FindFields& fields) {
      const FoundTexts texts = ShownTexts(fields);
      seen.emplace_back(texts.key, texts.firstAuthor, texts.year, texts.title);
    };
    while (scan.Step(list, 2, see)) {
    }
    EXPECT_EQ(seen, c.shown);
    std::vector<Shown> readAgain;
    for (std::size_t i = list.Count(); i-- > 0;) {
      const FoundTexts texts = scan.ShownAt(list.At(i));
      readAgain.emplace(readAgain.begin(), texts.key, texts.firstAuthor, texts.year, texts.title);
    }
    EXPECT_EQ(readAgain, c.shown);
  }
}

}  // namespace
}  // namespace quarto::search

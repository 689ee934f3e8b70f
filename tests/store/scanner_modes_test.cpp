// Every way of stepping numbers the entries the same: header by header, reading every entry's
// fields, with AlwaysReadFields, under a pattern, and by position - also where an entry's
// header follows the previous entry's closing brace on the same line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "store/corpus_files.h"
#include "store/scanner_fixture.h"

namespace quarto::store {
namespace {

namespace fs = std::filesystem;
using Arrivals = std::vector<Arrival>;

class ScannerModesTest : public ScannerFixture {
 protected:
  // Walks the open set in every mode and expects the same arrivals each time.
  Arrivals WalkInEveryMode() {
    const TestFilter passAll([](const Entry&) { return true; });
    const Arrivals headersOnly = Walk(/*readFields=*/false, everyEntry);
    EXPECT_EQ(Walk(/*readFields=*/true, everyEntry), headersOnly) << "reading fields";
    EXPECT_EQ(Walk(/*readFields=*/false, passAll), headersOnly) << "under a pattern";
    context.alwaysReadFields = true;
    EXPECT_EQ(Walk(/*readFields=*/false, everyEntry), headersOnly) << "AlwaysReadFields";
    context.alwaysReadFields = false;
    return headersOnly;
  }
};

TEST_F(ScannerModesTest, EntriesSharingALineAreFoundInEveryMode) {
  UseFile(
      "@article{a1, author = {A. Author}, title = {First}, year = 1990}\n"
      "@book{b1,\n"
      "  title = {Second},\n"
      "  note = {x}} @techreport{tr1,\n"
      "  title = {Third \\} with {braces}}} @misc{m1, note = \"y\"}  @misc{m2}\n"
      "% text between entries\n"
      "@string{s = \"v\"}\n"
      "  @misc{m3,\n"
      "  note = {z},\n"
      "} @inproceedings{p1, title = {Last}}");
  const Arrivals expected = {{1, 1, 1, "a1", "article", 1},       {2, 2, 2, "b1", "book", 1},
                             {3, 3, 4, "tr1", "techreport", 1},   {4, 4, 5, "m1", "misc", 1},
                             {5, 5, 5, "m2", "misc", 1},          {6, 6, 8, "m3", "misc", 1},
                             {7, 7, 10, "p1", "inproceedings", 1}};
  EXPECT_EQ(WalkInEveryMode(), expected);

  // Going straight to each position, and to each number from the far end, arrives alike.
  for (const Arrival& arrival : expected) {
    SCOPED_TRACE(arrival.key);
    scanner.GoToPosition(entry, everyEntry, arrival.number, arrival.position);
    EXPECT_EQ(Here(), arrival);
    scanner.LocateEntry(entry, 7, false, "", everyEntry);
    ASSERT_TRUE(scanner.LocateEntry(entry, arrival.number, false, "", everyEntry));
    EXPECT_EQ(Here(), arrival);
  }
  // The label search sees them too.
  scanner.RewindFiles(entry);
  ASSERT_TRUE(scanner.LocateEntry(entry, 1, false, "<tr1>", everyEntry));
  EXPECT_EQ(Here(), expected[2]);
}

// Where entries stand and what they are, their numbers aside.
std::vector<std::string> Places(const Arrivals& arrivals) {
  std::vector<std::string> places;
  for (const Arrival& a : arrivals) {
    places.push_back(std::to_string(a.lineNumber) + " " + a.type + ":" + a.key);
  }
  return places;
}

TEST_F(ScannerModesTest, EveryModeAgreesOnEveryFileOfTheCorpus) {
  // The corpus's types come in twice: declared one by one, and shown as undeclared ones beside
  // the five the fixture declares. Every mode agrees in both, and shown they find the same
  // entries and those of the few types the list leaves out.
  EntryTypeTable fewTypes = entryTypes;
  fewTypes.SetUndeclaredShown(true);
  for (const char* type :
       {"booklet",       "conference", "inbook",      "incollection", "manual",
        "mastersthesis", "phdthesis",  "proceedings", "unpublished",  "periodical",
        "electronic",    "patent",     "online",      "mvbook",       "standard",
        "collection",    "thesis",     "set",         "report",       "mvcollection"}) {
    entryTypes.Append(EntryTypeDefinition{.name = type, .fields = {}});
  }
  const EntryTypeTable everyType = entryTypes;
  int files = 0;
  for (const auto& item : fs::directory_iterator(fs::path(QUARTO_TEST_DATA_DIR) / "corpus")) {
    if (item.path().extension() != ".bib") continue;
    SCOPED_TRACE(item.path().filename().string());
    ++files;
    entryTypes = everyType;
    UseFile(testing::TempDir::Read(item.path()));
    const Arrivals declared = WalkInEveryMode();
    EXPECT_FALSE(declared.empty());
    entryTypes = fewTypes;
    UseFile(testing::TempDir::Read(item.path()));
    const Arrivals shown = WalkInEveryMode();
    Arrivals shownDeclared;
    for (const Arrival& arrival : shown) {
      if (everyType.Find(arrival.type) > 0) shownDeclared.push_back(arrival);
    }
    EXPECT_EQ(Places(shownDeclared), Places(declared)) << "undeclared types shown";
    EXPECT_EQ(shown.size(), testing::CountHeaderLines(item.path()));
    if (shown.size() == declared.size()) {
      EXPECT_EQ(shown, declared);
    }
  }
  EXPECT_GE(files, 10);
  EXPECT_TRUE(messages.errors.empty());
}

}  // namespace
}  // namespace quarto::store

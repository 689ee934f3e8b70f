// With undeclared types shown, every entry of a real bibliography is found, whatever its type:
// counted by a plain line scan, and alike in every way of stepping through the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "store/corpus_files.h"
#include "store/raw_text_search.h"
#include "store/scanner_fixture.h"

namespace quarto::store {
namespace {

namespace fs = std::filesystem;
using Arrivals = std::vector<Arrival>;

class UndeclaredTypesCorpusTest : public ScannerFixture {
 protected:
  // Only a few BibTeX types are declared: the rest of the corpus's types come in undeclared.
  UndeclaredTypesCorpusTest() { entryTypes.SetUndeclaredShown(true); }

  // Steps from the last entry to the one after it until the number stops growing, as Count
  // entries and Goto lAst do; the last arrival.
  Arrival LastByCounting() {
    scanner.RewindFiles(entry);
    Arrival last;
    while (scanner.LocateEntry(entry, entry.number + 1, false, "", everyEntry) &&
           entry.number > last.number) {
      last = Here();
    }
    return last;
  }
};

TEST_F(UndeclaredTypesCorpusTest, EveryEntryOfEveryFileIsFoundInEveryWayOfStepping) {
  const TestFilter passAll([](const Entry&) { return true; });
  for (const fs::path& file : testing::CorpusAndExtraBibFiles()) {
    SCOPED_TRACE(file.filename().string());
    const std::size_t headerLines = testing::CountHeaderLines(file);
    UseFile(testing::TempDir::Read(file));

    // Next to the end: header by header, reading fields, under a pattern, AlwaysReadFields.
    const Arrivals arrivals = Walk(/*readFields=*/false, everyEntry);
    ASSERT_EQ(arrivals.size(), headerLines);
    EXPECT_EQ(Walk(/*readFields=*/true, everyEntry), arrivals);
    EXPECT_EQ(Walk(/*readFields=*/false, passAll), arrivals);
    context.alwaysReadFields = true;
    EXPECT_EQ(Walk(/*readFields=*/false, everyEntry), arrivals);
    context.alwaysReadFields = false;
    if (arrivals.empty()) continue;

    // Count entries and Goto lAst.
    EXPECT_EQ(LastByCounting(), arrivals.back());

    // Goto Number from the start, over the entries the scan noted on its way; and Back, one
    // entry at a time from the end, which goes on from the nearest noted entry as well.
    const std::uint64_t jumpsBefore = scanner.CheckpointJumps();
    const std::size_t step = std::max<std::size_t>(1, arrivals.size() / 40);
    for (std::size_t i = arrivals.size(); i-- > 0;) {
      if (i % step != 0 && i + 1 != arrivals.size()) continue;
      scanner.RewindFiles(entry);
      ASSERT_TRUE(scanner.LocateEntry(entry, arrivals[i].number, false, "", everyEntry));
      ASSERT_EQ(Here(), arrivals[i]);
      scanner.GoToPosition(entry, everyEntry, arrivals[i].number, arrivals[i].position);
      ASSERT_EQ(Here(), arrivals[i]);
    }
    if (arrivals.size() > 64) {
      EXPECT_GT(scanner.CheckpointJumps(), jumpsBefore);
    }

    // The raw look at the bytes never rules out a key the scan finds.
    for (std::size_t i = 0; i < arrivals.size(); i += step) {
      if (arrivals[i].key == kUnNamedKey) continue;
      EXPECT_TRUE(MayHoldText(files.File(1).fileName, arrivals[i].key, UINT64_MAX)) << arrivals[i];
    }
  }
  EXPECT_TRUE(messages.errors.empty());
}

TEST_F(UndeclaredTypesCorpusTest, TheBiblatexExamplesHoldNinetyTwoEntries) {
  const fs::path file = testing::kCorpusDir / "biblatex-examples.bib";
  UseFile(testing::TempDir::Read(file));
  const Arrivals shown = Walk(/*readFields=*/false, everyEntry);
  EXPECT_EQ(shown.size(), 92u);
  const auto ofType = [&shown](const char* type) {
    return std::count_if(shown.begin(), shown.end(),
                         [type](const Arrival& a) { return a.type == type; });
  };
  EXPECT_GT(ofType("online"), 0);
  EXPECT_GT(ofType("mvbook"), 0);
  EXPECT_GT(ofType("patent"), 0);
  // Without them shown, only the declared types count, and they number alike.
  entryTypes.SetUndeclaredShown(false);
  UseFile(testing::TempDir::Read(file));
  const Arrivals declared = Walk(/*readFields=*/false, everyEntry);
  Arrivals shownDeclared;
  for (const Arrival& a : shown) {
    if (entryTypes.Find(a.type) > 0) shownDeclared.push_back(a);
  }
  ASSERT_EQ(declared.size(), shownDeclared.size());
  for (std::size_t i = 0; i < declared.size(); ++i) {
    EXPECT_EQ(declared[i].key, shownDeclared[i].key);
    EXPECT_EQ(declared[i].lineNumber, shownDeclared[i].lineNumber);
  }
}

}  // namespace
}  // namespace quarto::store

// The file set in link mode: its files joined into one sequence of entries.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "store/scanner_fixture.h"

namespace quarto::store {
namespace {

using Arrivals = std::vector<Arrival>;

class ScannerLinkTest : public ScannerFixture {};

const std::vector<std::string> kTwoFiles = {
    "@misc{a1, note = {keep}}\n@misc{a2}\n@book{a3, title = {T}}\n",
    "% the second file\n@misc{b1, note = {keep}}\n@misc{b2} @misc{b3, note = {keep}}\n"};

TEST_F(ScannerLinkTest, TheSecondFileContinuesTheNumbering) {
  UseFiles(kTwoFiles, /*link=*/true);
  ASSERT_TRUE(files.linkMode);
  EXPECT_EQ(Walk(/*readFields=*/false, everyEntry), (Arrivals{{1, 1, 1, "a1", "misc", 1},
                                                              {2, 2, 2, "a2", "misc", 1},
                                                              {3, 3, 3, "a3", "book", 1},
                                                              {4, 4, 2, "b1", "misc", 2},
                                                              {5, 5, 3, "b2", "misc", 2},
                                                              {6, 6, 3, "b3", "misc", 2}}));
  EXPECT_EQ(files.File(2).positionStart, 3u);
  EXPECT_EQ(files.File(2).numberStart, 3u);

  // Past the last entry of the last file: back to the first file.
  ASSERT_TRUE(scanner.LocateEntry(entry, 6, false, "", everyEntry));
  ASSERT_TRUE(scanner.NextMatching(entry, everyEntry));
  EXPECT_EQ(entry.position, 1u);
  EXPECT_EQ(files.currentFile, 1);
  EXPECT_EQ(files.linkIndex, 1);
}

TEST_F(ScannerLinkTest, GoingBackReopensOnlyTheFileThatHoldsTheTarget) {
  UseFiles(kTwoFiles, /*link=*/true);
  ASSERT_TRUE(scanner.LocateEntry(entry, 6, false, "", everyEntry));
  ASSERT_TRUE(scanner.LocateEntry(entry, 4, true, "", everyEntry));
  EXPECT_EQ(Here(), (Arrival{4, 4, 2, "b1", "misc", 2}));
  EXPECT_EQ(entry.Value(fields.Find("note")), "keep");
  // Only the second file was read again, from its start.
  EXPECT_EQ(files.linkIndex, 2);

  ASSERT_TRUE(scanner.LocateEntry(entry, 2, false, "", everyEntry));
  EXPECT_EQ(Here(), (Arrival{2, 2, 2, "a2", "misc", 1}));
  EXPECT_EQ(files.linkIndex, 1);
}

TEST_F(ScannerLinkTest, APatternNumbersAcrossFiles) {
  UseFiles(kTwoFiles, /*link=*/true);
  const int note = fields.Find("note");
  const TestFilter keep([note](const Entry& e) { return e.Value(note) == "keep"; });
  EXPECT_EQ(Walk(/*readFields=*/false, keep), (Arrivals{{1, 1, 1, "a1", "misc", 1},
                                                        {2, 4, 2, "b1", "misc", 2},
                                                        {3, 6, 3, "b3", "misc", 2}}));
  EXPECT_EQ(files.File(2).numberStart, 1u);
  EXPECT_EQ(files.File(2).positionStart, 3u);
  ASSERT_TRUE(scanner.LocateEntry(entry, 2, false, "", keep));
  EXPECT_EQ(Here(), (Arrival{2, 4, 2, "b1", "misc", 2}));
}

TEST_F(ScannerLinkTest, GoingToAPositionAcrossFilesKeepsLaterBackwardMovesRight) {
  // One entry of four in the first file passes; every entry of the second does.
  UseFiles({"@misc{a1, note = {keep}}\n@misc{a2}\n@misc{a3}\n@misc{a4}\n",
            "@misc{b1, note = {keep}}\n@misc{b2, note = {keep}}\n"
            "@misc{b3, note = {keep}}\n@misc{b4, note = {keep}}\n@misc{b5, note = {keep}}\n"},
           /*link=*/true);
  const int note = fields.Find("note");
  const TestFilter keep([note](const Entry& e) { return e.Value(note) == "keep"; });
  // Back to the last entry by its remembered numbers: every entry counts on the way there.
  scanner.GoToPosition(entry, keep, 6, 9);
  EXPECT_EQ(Here(), (Arrival{6, 9, 5, "b5", "misc", 2}));

  // Number 5 is b4: the second file's start, counted without the pattern, must not be used.
  ASSERT_TRUE(scanner.LocateEntry(entry, 5, false, "", keep));
  EXPECT_EQ(Here(), (Arrival{5, 8, 4, "b4", "misc", 2}));
}

TEST_F(ScannerLinkTest, AFileMissingFromTheSequenceIsReportedAndSkipped) {
  UseFiles({kTwoFiles[0], "@misc{gone}\n", kTwoFiles[1]}, /*link=*/true);
  ASSERT_EQ(files.linkOrder, (std::vector<int>{1, 2, 3}));
  const std::string gone = files.File(2).fileName;
  std::filesystem::remove(gone);

  const Arrivals arrivals = Walk(/*readFields=*/false, everyEntry);
  ASSERT_EQ(arrivals.size(), 6u);
  EXPECT_EQ(arrivals[3], (Arrival{4, 4, 2, "b1", "misc", 3}));
  EXPECT_EQ(messages.errors, (std::vector<std::string>{" Can't open file \"" + gone + "\"! "}));
}

TEST(BibFileSetTest, LinkOrderListsTheFilesThatExist) {
  testing::TempDir dir;
  BibFileSet set;
  set.linkMode = true;
  set.File(2).fileName = dir.Write("two.bib", "");
  set.File(3).fileName = (dir.Path() / "missing.bib").string();
  set.File(5).fileName = dir.Write("five.bib", "");
  set.BuildLinkOrder();
  EXPECT_TRUE(set.linkMode);
  EXPECT_EQ(set.linkOrder, (std::vector<int>{2, 5}));
  EXPECT_EQ(set.currentFile, 2);
  EXPECT_EQ(set.linkIndex, 1);

  // One existing file is nothing to link.
  std::filesystem::remove(set.File(5).fileName);
  set.BuildLinkOrder();
  EXPECT_FALSE(set.linkMode);
  EXPECT_TRUE(set.linkOrder.empty());
}

}  // namespace
}  // namespace quarto::store

/*
 * Tests single-file scanning and the Scanner's moves: which header lines count as entries,
 * stepping and wrapping past the last entry, backward locates, label search, counting under a
 * pattern, GoToPosition, saving and restoring a position, and how open and read failures are
 * reported. Each test loads text through the fixture's UseFile and compares Arrival values, which
 * hold number, position, header line, key, lowercased type and file index, in that order. Number
 * counts only entries the filter passes, while position counts every entry, so the two differ only
 * under a pattern.
 */
#include "store/scanner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "store/scanner_fixture.h"

namespace quarto::store {
namespace {

using Arrivals = std::vector<Arrival>;

// Adds nothing to ScannerFixture and only gives the single-file tests their own suite name.
class ScannerTest : public ScannerFixture {};

TEST_F(ScannerTest, OnlyDeclaredTypesWithADelimiterOnTheirLineAreEntries) {
  UseFile(
      "Free text before the first entry.\n"
      "@comment{ a comment }\n"
      "@string{acm = \"ACM\"}\n"
      "  @Article{a1,\n"
      "  title = {One}}\n"
      "@unknown{u1, title = {Skip}}\n"
      "between entries\n"
      "@book\n"
      "{b0, title = {NotAHeader}}\n"
      "@preamble{\"x\"}\n"
      "\t@misc {m1, note = {Two}}\n");
  // "@Article" arrives as type "article", and the tab and the space before m1's brace still make a
  // header.
  EXPECT_EQ(Walk(/*readFields=*/false, everyEntry),
            (Arrivals{{1, 1, 4, "a1", "article", 1}, {2, 2, 11, "m1", "misc", 1}}));
  EXPECT_TRUE(messages.errors.empty());
}

// Each mode loads the same text again, because SetUndeclaredShown must take effect before UseFile
// reads the headers.
TEST_F(ScannerTest, WithUndeclaredTypesShownEveryOtherNamedEntryCounts) {
  const std::string text =
      "@comment{ a comment }\n"
      "@string{acm = \"ACM\"}\n"
      "  @Article{a1,\n"
      "  title = {One}}\n"
      "@unknown{u1, title = {Shown}}\n"
      "@book\n"
      "{b0, title = {NotAHeader}}\n"
      "@ On Line (o1, note = x) @PREAMBLE(\"x\")\n"
      "@online(o2, title = {NotAHeader})\n"
      "@misc{m1, note = {open\n"
      "@dataset{d1, note = {closes m1}}\n";
  struct Mode {
    bool shown;
    Arrivals arrivals;
  };
  // Once shown, u1, o1 and d1 count: "@ On Line (" is read as type "online", and m1's unclosed
  // brace does not hide d1 on the next line; the preamble sharing o1's line and o2 still do not
  // count.
  const Mode modes[] = {
      {false, {{1, 1, 3, "a1", "article", 1}, {2, 2, 10, "m1", "misc", 1}}},
      {true,
       {{1, 1, 3, "a1", "article", 1},
        {2, 2, 5, "u1", "unknown", 1},
        {3, 3, 8, "o1", "online", 1},
        {4, 4, 10, "m1", "misc", 1},
        {5, 5, 11, "d1", "dataset", 1}}},
  };
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.shown ? "shown" : "skipped");
    entryTypes.SetUndeclaredShown(mode.shown);
    UseFile(text);
    EXPECT_EQ(Walk(/*readFields=*/false, everyEntry), mode.arrivals);
    EXPECT_EQ(Walk(/*readFields=*/true, everyEntry), mode.arrivals);
    // Goto lAst and Goto Label find the same entries.
    scanner.RewindFiles(entry);
    // Goto lAst: asking for the count of arrivals must land on the last one.
    ASSERT_TRUE(scanner.LocateEntry(entry, mode.arrivals.size(), false, "", everyEntry));
    EXPECT_EQ(Here(), mode.arrivals.back());
    scanner.RewindFiles(entry);
    // With undeclared types skipped, d1 is no entry, so the label search for it fails.
    EXPECT_EQ(scanner.LocateEntry(entry, 0, false, "<d1>", everyEntry), mode.shown);
  }
  EXPECT_TRUE(messages.errors.empty());
}

// Covers a last header with no line end after it, one after a blank line, and one sharing the
// previous entry's line.
TEST_F(ScannerTest, AHeaderOnTheLastLineIsFound) {
  for (const char* text : {"@misc{a, note = {x}}\n@book{b}", "@misc{a}\n@book{b}\n",
                           "@misc{a}\n\n@book{b, title = {T}}", "@misc{a} @book{b}"}) {
    SCOPED_TRACE(text);
    UseFile(text);
    const Arrivals arrivals = Walk(/*readFields=*/false, everyEntry);
    ASSERT_EQ(arrivals.size(), 2u);
    EXPECT_EQ(arrivals[1].key, "b");
    EXPECT_EQ(arrivals[1].type, "book");
  }
}

// A UTF-8 byte-order mark (written by some editors) before the first "@" hides nothing.
TEST_F(ScannerTest, AByteOrderMarkBeforeTheFirstEntryHidesNothing) {
  for (const char* text : {"\xEF\xBB\xBF@misc{a, note = {x}}\n@book{b}\n",
                           "\xEF\xBB\xBF@misc{a, note = {x}}\r\n@book{b}\r\n"}) {
    UseFile(text);
    EXPECT_EQ(Walk(/*readFields=*/true, everyEntry),
              (Arrivals{{1, 1, 1, "a", "misc", 1}, {2, 2, 2, "b", "book", 1}}));
  }
}

const char* const kFiveEntries =
    "@misc{e1, note = {one}}\n"
    "@misc{e2, note = {two}}\n"
    "@book{e3,\n  title = {three}\n}\n"
    "@misc{e4, note = {four}}\n"
    "@article{e5, title = {five}}\n";

TEST_F(ScannerTest, NextWrapsAroundPastTheLastEntry) {
  UseFile(kFiveEntries);
  ASSERT_TRUE(scanner.LocateEntry(entry, 5, false, "", everyEntry));
  EXPECT_EQ(entry.key, "e5");

  EXPECT_TRUE(scanner.NextMatching(entry, everyEntry));
  EXPECT_EQ(entry.number, 1u);
  EXPECT_EQ(entry.position, 1u);
  EXPECT_EQ(entry.lineNumber, 1);
  // HeaderLine gives the header's line without its line end.
  EXPECT_EQ(scanner.HeaderLine(), "@misc{e1, note = {one}}");
}

TEST_F(ScannerTest, LocatingBeyondTheLastEntryWrapsToTheFirst) {
  UseFile(kFiveEntries);
  ASSERT_TRUE(scanner.LocateEntry(entry, 3, false, "", everyEntry));
  // Asking for 9 of 5 entries still returns true, and the fields of the entry it stops at are
  // read.
  EXPECT_TRUE(scanner.LocateEntry(entry, 9, true, "", everyEntry));
  // The caller tells from the number that it did not arrive.
  EXPECT_EQ(Here(), (Arrival{1, 1, 1, "e1", "misc", 1}));
  EXPECT_EQ(entry.Value(fields.Find("note")), "one");
}

TEST_F(ScannerTest, LocatingBackwardsRewindsAndScansForward) {
  UseFile(kFiveEntries);
  ASSERT_TRUE(scanner.LocateEntry(entry, 5, false, "", everyEntry));
  // Going back from 5 to 2 rewinds and scans forward again; the note shows fields were read at the
  // stop.
  ASSERT_TRUE(scanner.LocateEntry(entry, 2, true, "", everyEntry));
  EXPECT_EQ(Here(), (Arrival{2, 2, 2, "e2", "misc", 1}));
  EXPECT_EQ(entry.Value(fields.Find("note")), "two");
  // Forward again from there, across an entry spread over three lines.
  ASSERT_TRUE(scanner.LocateEntry(entry, 4, true, "", everyEntry));
  EXPECT_EQ(Here(), (Arrival{4, 4, 6, "e4", "misc", 1}));
  EXPECT_EQ(entry.Value(fields.Find("note")), "four");
}

// Asking for the number it already stands at returns true but reads nothing: the changed key
// stays, no slots appear and the line counter does not move.
TEST_F(ScannerTest, LocatingTheCurrentNumberReadsNothing) {
  UseFile(kFiveEntries);
  ASSERT_TRUE(scanner.LocateEntry(entry, 2, false, "", everyEntry));
  entry.key = "changed here";
  const std::int32_t lines = state.lineCounter;
  EXPECT_TRUE(scanner.LocateEntry(entry, 2, true, "", everyEntry));
  EXPECT_EQ(entry.key, "changed here");
  EXPECT_TRUE(entry.slots.empty());
  EXPECT_EQ(state.lineCounter, lines);
}

TEST_F(ScannerTest, FieldsAreReadOnlyWhereTheMoveStopsUnlessAlwaysReadFields) {
  UseFile("@misc{a, note = {A}, colour = {red}}\n@misc{b, note = {B}}\n@misc{c}\n");
  ASSERT_TRUE(scanner.LocateEntry(entry, 1, true, "", everyEntry));
  EXPECT_EQ(entry.Value(fields.Find("colour")), "red");
  // "colour" is not declared, so reading it adds one row past the declared length of the field
  // table.
  EXPECT_EQ(fields.Length(), fields.DeclaredLength() + 1);

  // A header-only move keeps the fields as they were and cuts the added field row off again.
  ASSERT_TRUE(scanner.LocateEntry(entry, 2, false, "", everyEntry));
  EXPECT_EQ(entry.key, "b");
  EXPECT_EQ(entry.SlotCount(), 2);
  EXPECT_EQ(entry.slots[0].value, "A");
  EXPECT_EQ(fields.Length(), fields.DeclaredLength());

  // With alwaysReadFields set, each stop reads its fields even when readFields is false, so a
  // shows two slots and b one.
  context.alwaysReadFields = true;
  ASSERT_TRUE(scanner.LocateEntry(entry, 1, false, "", everyEntry));
  EXPECT_EQ(entry.SlotCount(), 2);
  EXPECT_EQ(entry.Value(fields.Find("colour")), "red");
  ASSERT_TRUE(scanner.LocateEntry(entry, 2, false, "", everyEntry));
  EXPECT_EQ(entry.SlotCount(), 1);
  EXPECT_EQ(entry.Value(fields.Find("note")), "B");
}

// An empty key, a blank key and a header with nothing before its line end all give the key
// "{UnNamed}", whether fields are read or not.
TEST_F(ScannerTest, AnEntryWithoutKeyIsUnNamed) {
  UseFile("@misc{, note = {x}}\n@book{ , title = {y}}\n@book{\n}\n");
  for (bool readFields : {false, true}) {
    SCOPED_TRACE(readFields);
    const Arrivals arrivals = Walk(readFields, everyEntry);
    ASSERT_EQ(arrivals.size(), 3u);
    for (const Arrival& arrival : arrivals)
      EXPECT_EQ(arrival.key, "{UnNamed}");
  }
}

// The key "Paren Key" in parentheses arrives as "ParenKey", and closedkey's header also holds the
// entry's end and a comment.
const char* const kLabelled =
    "@article{Knuth1984, title = {Literate}}\n"
    "@book{knuthTeXbook, title = {The TeXbook}}\n"
    "@misc{Lamport94, note = {LaTeX}}\n"
    "@techreport{TR-knuth, title = {Report}}\n"
    "@inproceedings ( Paren Key , title = \"P\" )\n"
    "@misc{closedkey} % no fields\n";

// One label search: from 0 means the search starts before any entry, as UseFile leaves it.
struct LabelCase {
  const char* name;
  std::uint32_t from;  // the number the search starts at
  std::string label;
  bool found;
  std::uint32_t number;  // where it stands afterwards
  std::string key;
};

void PrintTo(const LabelCase& c, std::ostream* out) {
  *out << c.name;
}

class LabelCases : public ScannerFixture, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(LabelCases, FindsTheNextMatchingHeader) {
  const LabelCase& c = GetParam();
  UseFile(kLabelled);
  if (c.from > 0) {
    ASSERT_TRUE(scanner.LocateEntry(entry, c.from, false, "", everyEntry));
  }
  // The number argument is 1 while a label is given; the label decides where the search stops.
  EXPECT_EQ(scanner.LocateEntry(entry, 1, true, c.label, everyEntry), c.found);
  EXPECT_EQ(entry.number, c.number);
  // Under everyEntry every entry passes, so position always equals number here.
  EXPECT_EQ(entry.position, c.number);
  EXPECT_EQ(entry.key, c.key);
}

// The label is matched without case against the whole header line, type and text after the key
// included; a leading "<" ties it to the key's start, a trailing ">" to its end, and both to the
// whole key. The search starts after the current entry and wraps, testing the start entry last; on
// failure it stands at the start entry, or at the first entry when it began before any.
const LabelCase kLabelCases[] = {
    {"AnywhereIgnoringCase", 0, "KNUTH", true, 1, "Knuth1984"},
    {"AnywhereOnTheLineTypeIncluded", 0, "inproc", true, 5, "ParenKey"},
    {"AnywhereTextAfterTheKey", 0, "TeXbook}", true, 2, "knuthTeXbook"},
    {"AtTheStart", 0, "<knutht", true, 2, "knuthTeXbook"},
    {"AtTheEnd", 0, "KNUTH>", true, 4, "TR-knuth"},
    {"WholeKey", 0, "<tr-knuth>", true, 4, "TR-knuth"},
    {"WholeKeyInParentheses", 0, "<parenkey>", true, 5, "ParenKey"},
    {"WholeKeyClosedInTheHeader", 0, "<closedkey>", true, 6, "closedkey"},
    {"PartOfAKeyIsNotTheWholeKey", 0, "<knuth>", false, 1, "Knuth1984"},
    {"FromTheMiddleWrapsAround", 3, "<knuth", true, 1, "Knuth1984"},
    {"StartingEntryIsTestedLast", 3, "<lamport94>", true, 3, "Lamport94"},
    {"NothingMatchesStandsAtTheStart", 3, "zzz", false, 3, "Lamport94"},
};

INSTANTIATE_TEST_SUITE_P(Scanner, LabelCases, ::testing::ValuesIn(kLabelCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScannerTest, APatternCountsOnlyTheEntriesItLetsPass) {
  UseFile(
      "@misc{a, note = {keep}}\n"
      "@misc{b, note = {drop}}\n"
      "@book{c, title = {T}, note = {drop}} @misc{d, note = {keep}}\n"
      "@misc{e,\n  note = {keep}\n}\n"
      "@misc{f, note = {drop}}\n");
  const int note = fields.Find("note");
  const TestFilter keep([note](const Entry& e) { return e.Value(note) == "keep"; });
  // Under the pattern, d is number 2 but position 4, and e is number 3 at position 5.
  EXPECT_EQ(
      Walk(/*readFields=*/false, keep),
      (Arrivals{{1, 1, 1, "a", "misc", 1}, {2, 4, 3, "d", "misc", 1}, {3, 5, 4, "e", "misc", 1}}));
  // Going back by number counts again from the start.
  ASSERT_TRUE(scanner.LocateEntry(entry, 2, false, "", keep));
  EXPECT_EQ(Here(), (Arrival{2, 4, 3, "d", "misc", 1}));

  // When nothing passes, NextMatching returns false and leaves number and position at 0.
  const TestFilter none([](const Entry&) { return false; });
  EXPECT_FALSE(scanner.NextMatching(entry, none));
  EXPECT_EQ(entry.number, 0u);
  EXPECT_EQ(entry.position, 0u);
}

// GoToPosition seeks the given position and labels the entry with the given number, reading its
// fields on arrival.
TEST_F(ScannerTest, GoToPositionArrivesWithTheGivenNumber) {
  UseFile(kFiveEntries);
  const TestFilter anyFilter([](const Entry&) { return true; });
  scanner.GoToPosition(entry, anyFilter, 2, 4);
  EXPECT_EQ(Here(), (Arrival{2, 4, 6, "e4", "misc", 1}));
  EXPECT_EQ(entry.Value(fields.Find("note")), "four");

  // Backwards: rewinds first.
  scanner.GoToPosition(entry, anyFilter, 1, 2);
  EXPECT_EQ(Here(), (Arrival{1, 2, 2, "e2", "misc", 1}));
  EXPECT_EQ(entry.Value(fields.Find("note")), "two");

  // Already there: nothing is read.
  entry.key = "unchanged";
  // Same number and position as the current entry: nothing is read, so the changed key survives.
  scanner.GoToPosition(entry, anyFilter, 1, 2);
  EXPECT_EQ(entry.key, "unchanged");

  // Position 0 stands before the first entry.
  scanner.GoToPosition(entry, anyFilter, 0, 0);
  EXPECT_EQ(entry.number, 0u);
  EXPECT_EQ(entry.position, 0u);
  ASSERT_TRUE(scanner.LocateEntry(entry, 1, false, "", everyEntry));
  EXPECT_EQ(entry.key, "e1");
}

// The "@" in a1's note must not be taken for a header start; saved numbers 2, 3 and 4 are tr1, m2
// and b.
TEST_F(ScannerTest, RestorePositionReturnsToASavedHeaderOnASharedLine) {
  // The first "@" of line 1 is inside a value, and two headers share that line.
  UseFiles(
      {"@misc{a, note = {mail a@b.org}} @techreport{tr1, title = {T}} @misc{m2, note = {N}}\n"
       "@book{b, title = {B}}\n",
       "@misc{other}\n"});
  for (std::uint32_t saved : {2u, 3u, 4u}) {
    SCOPED_TRACE(saved);
    files.currentFile = 1;
    scanner.RewindFiles(entry);
    ASSERT_TRUE(scanner.LocateEntry(entry, saved, true, "", everyEntry));
    const Arrival expected = Here();
    scanner.SavePosition(entry);

    // Over to the other file and back.
    files.currentFile = 2;
    scanner.RewindFiles(entry);
    ASSERT_TRUE(scanner.LocateEntry(entry, 1, true, "", everyEntry));
    scanner.SavePosition(entry);
    files.currentFile = 1;
    // The save made in file 2 does not replace file 1's, so restoring with file 1 current returns
    // to file 1's saved entry and reads its one field.
    EXPECT_TRUE(scanner.RestorePosition(entry, everyEntry));
    EXPECT_EQ(Here(), expected);
    EXPECT_EQ(entry.SlotCount(), 1);

    // Stepping on from there continues as from a full scan.
    ASSERT_TRUE(scanner.LocateEntry(entry, 1, true, "", everyEntry));
    EXPECT_EQ(entry.key, "a");
  }
}

TEST_F(ScannerTest, RestorePositionWithNothingSavedDoesNothing) {
  UseFile(kFiveEntries);
  ASSERT_TRUE(scanner.LocateEntry(entry, 2, false, "", everyEntry));
  // No save was made, so RestorePosition returns false and the entry stays at e2.
  EXPECT_FALSE(scanner.RestorePosition(entry, everyEntry));
  EXPECT_EQ(entry.key, "e2");
}

TEST_F(ScannerTest, AFileGoneWhileOpenIsReportedOncePerOperation) {
  UseFile(kFiveEntries);
  ASSERT_TRUE(scanner.LocateEntry(entry, 3, false, "", everyEntry));
  const std::string name = files.File(1).fileName;
  std::filesystem::remove(name);

  // Going back needs the file from its start again.
  EXPECT_FALSE(scanner.LocateEntry(entry, 1, true, "", everyEntry));
  EXPECT_EQ(entry.number, 0u);
  EXPECT_EQ(entry.position, 0u);
  EXPECT_EQ(messages.errors, (std::vector<std::string>{" Can't open file \"" + name + "\"! "}));

  // A second operation reports the missing file again, making two errors and no plain messages.
  EXPECT_FALSE(scanner.LocateEntry(entry, 1, true, "KNUTH", everyEntry));
  EXPECT_EQ(messages.errors.size(), 2u);
  EXPECT_TRUE(messages.messages.empty());
}

// A directory in place of the file gives "Can't read" rather than "Can't open", and no entry is
// reached.
TEST_F(ScannerTest, AFileThatCannotBeReadIsReported) {
  // A directory opens but every read of it fails.
  const std::filesystem::path sub = dir.Path() / "sub.bib";
  std::filesystem::create_directory(sub);
  files.File(1).fileName = sub.string();
  scanner.RewindFiles(entry);
  EXPECT_FALSE(scanner.NextMatching(entry, everyEntry));
  EXPECT_EQ(entry.position, 0u);
  EXPECT_EQ(messages.errors,
            (std::vector<std::string>{" Can't read file \"" + sub.string() + "\"! "}));
}

}  // namespace
}  // namespace quarto::store

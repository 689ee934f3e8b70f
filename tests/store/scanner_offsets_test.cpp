// Moves that go on from a noted entry arrive exactly where a scan from the start arrives: the
// same entry, numbers, line, header, pending text and place in the file, and the steps after
// them go on alike.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "store/scanner_fixture.h"

namespace quarto::store {
namespace {

namespace fs = std::filesystem;

// Everything a move leaves behind that the next move or the user can see.
struct ScanState {
  Arrival arrival;
  std::vector<std::pair<std::string, std::string>> fields;
  std::string header;
  std::int32_t lineCounter = 0;
  std::string pendingLine;
  std::uint64_t offset = 0;
  bool lastCr = false;

  bool operator==(const ScanState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ScanState& s) {
  out << s.arrival << " header \"" << s.header << "\" lines " << s.lineCounter << " pending \""
      << s.pendingLine << "\" offset " << s.offset << " cr " << s.lastCr << " fields";
  for (const auto& [name, value] : s.fields)
    out << " " << name << "=" << value;
  return out;
}

ScanState StateOf(const Entry& entry, const Scanner& scanner, const ReadingState& state,
                  const BibFileSet& files) {
  ScanState s{.arrival = {entry.number, entry.position, entry.lineNumber, entry.key,
                          entry.entryType, files.currentFile},
              .fields = {},
              .header = scanner.HeaderLine(),
              .lineCounter = state.lineCounter,
              .pendingLine = state.pendingLine,
              .offset = state.bibText.Offset(),
              .lastCr = state.bibText.LastLineEndedWithCr()};
  for (const EntrySlot& slot : entry.slots)
    s.fields.emplace_back(slot.name, slot.value);
  return s;
}

// A scanner of its own over the same files that notes no entry: every move scans as designed.
struct PlainScanner {
  PlainScanner(const BibFileSet& set, const FieldTable& table, const EntryTypeTable& types,
               bool alwaysReadFields)
      : fields(table), files(set), scanner(files, context, types, messages) {
    context.alwaysReadFields = alwaysReadFields;
    scanner.SetCheckpointInterval(std::numeric_limits<std::uint32_t>::max());
    scanner.RewindFiles(entry);
  }

  // Goto Number as the menu runs it: from the start to `number`.
  ScanState At(std::uint32_t number, bool readFields, const EntryFilter& filter) {
    scanner.RewindFiles(entry);
    scanner.LocateEntry(entry, number, readFields, "", filter);
    return Now();
  }
  ScanState Next(bool readFields, const EntryFilter& filter) {
    scanner.LocateEntry(entry, entry.number + 1, readFields, "", filter);
    return Now();
  }
  ScanState Now() const { return StateOf(entry, scanner, state, files); }

  FieldTable fields;
  ReadingState state;
  ReadContext context{state, fields};
  BibFileSet files;
  testing::RecordingMessages messages;
  Scanner scanner;
  Entry entry;
};

const std::string kPlainFile =
    "Text before the first entry.\n"
    "@string{acm = \"ACM\"}\n"
    "@article{a1,\n  author = {M{\\\"u}ller},\n  title = {One}\n}\n"
    "% between\n"
    "@misc{a2, note = {two}}\n"
    "@comment{ @misc{fake, note = {no}} }\n"
    "@book{a3,\n  title = {Three},\n  year = 1990}\n"
    "@unknown{u1, title = {skipped}}\n"
    "\t@misc\t{a4, note = {four}}\n"
    "@techreport{a5,\n  title = \"Five\"\n}\n"
    "@misc{a6, note = {six}}\n"
    "@article{a7, title = {seven},\n  journal = {J}}\n"
    "@misc{a8}\n";

// Headers that share their line with the end of the entry before them, or with a whole entry.
const std::string kSharedLines =
    "@misc{s1, note = {one}} @book{s2,\n  title = {two}\n}@misc{s3, note = {three}}\n"
    "@misc{s4} @misc{s5} @article{s6, title = {six}}\n"
    "@misc{s7,\n  note = {seven}} \t @techreport{s8, title = {eight}}   \n"
    "@misc{s9, note = {nine}}\n"
    "@book{s10, title = {ten}}@misc{s11}\n";

const std::string kCrLf =
    "% dos file\r\n@misc{c1, note = {one}}\r\n@book{c2,\r\n  title = {two}\r\n}\r\n"
    "@misc{c3} @misc{c4, note = {four}}\r\n\r\n@article{c5,\r\n title = {five}}\r\n"
    "@misc{c6, note = {six}}\r\n@misc{c7}\r\n";

const std::vector<std::string> kThreeFiles = {
    "@misc{f1a, note = {one}}\n@book{f1b, title = {T}}\n@misc{f1c} @misc{f1d}\n",
    "% the second file\n@misc{f2a, note = {keep}}\n@misc{f2b}\n@misc{f2c, note = {x}}\n"
    "@misc{f2d}\n",
    "@article{f3a, title = {A}}\n@misc{f3b} @misc{f3c, note = {c}}\n@misc{f3d}\n"};

struct OffsetsCase {
  std::string name;
  std::vector<std::string> files;
  bool link = false;
};

const std::vector<OffsetsCase> kCases = {
    {"plain", {kPlainFile}},
    {"shared_lines", {kSharedLines}},
    {"cr_lf", {kCrLf}},
    {"linked", kThreeFiles, true},
    {"ends_with_ctrl_z", {kPlainFile + "\x1a@misc{after, note = {never}}\n"}},
};

void PrintTo(const OffsetsCase& c, std::ostream* out) {
  *out << c.name;
}

// How the user moves back to an earlier entry.
enum class Move { kBack, kGotoNumber, kGoToPosition };

class ScannerOffsetsTest : public ScannerFixture {
 protected:
  // Goto lAst as the menu runs it; notes entries on the way. Returns the last number.
  std::uint32_t GoToLast() {
    scanner.RewindFiles(entry);
    std::uint32_t highest = 0;
    std::uint32_t highestPosition = 0;
    while (scanner.LocateEntry(entry, entry.number + 1, false, "", everyEntry) &&
           entry.number > highest) {
      highest = entry.number;
      highestPosition = entry.position;
    }
    scanner.GoToPosition(entry, everyEntry, highest, highestPosition);
    return highest;
  }

  void MoveTo(Move move, std::uint32_t number, bool readFields, const EntryFilter& filter) {
    switch (move) {
      case Move::kBack:
        scanner.RepositionBefore(entry, number);
        scanner.LocateEntry(entry, number, readFields, "", filter);
        break;
      case Move::kGotoNumber:
        scanner.RewindFiles(entry);
        scanner.LocateEntry(entry, number, readFields, "", filter);
        break;
      case Move::kGoToPosition:
        scanner.GoToPosition(entry, filter, number, number);
        break;
    }
  }

  ScanState Now() const { return StateOf(entry, scanner, state, files); }

  // From the last entry back to the first, one entry at a time; each arrival and the step after
  // it must be the plain scan's.
  void ExpectBackwardsLikeAPlainScan(Move move, bool readFields, bool alwaysReadFields) {
    context.alwaysReadFields = alwaysReadFields;
    const std::uint32_t last = GoToLast();
    ASSERT_GT(last, 3u);
    PlainScanner plain(files, fields, entryTypes, alwaysReadFields);
    for (std::uint32_t number = last - 1; number >= 1; --number) {
      SCOPED_TRACE("number " + std::to_string(number));
      MoveTo(move, number, readFields, everyEntry);
      ASSERT_EQ(Now(), plain.At(number, readFields, everyEntry));
      // What the move left for the next step must be right too.
      scanner.LocateEntry(entry, entry.number + 1, readFields, "", everyEntry);
      ASSERT_EQ(Now(), plain.Next(readFields, everyEntry));
      MoveTo(move, number, readFields, everyEntry);
    }
  }
};

class ScannerOffsetsCases
    : public ScannerOffsetsTest,
      public ::testing::WithParamInterface<std::tuple<OffsetsCase, std::uint32_t>> {};

TEST_P(ScannerOffsetsCases, MovesBackArriveAsAScanFromTheStart) {
  const auto& [fixture, interval] = GetParam();
  scanner.SetCheckpointInterval(interval);
  UseFiles(fixture.files, fixture.link);
  ASSERT_EQ(files.linkMode, fixture.link);
  struct Way {
    Move move;
    bool readFields;
    bool alwaysReadFields;
  };
  for (const Way way :
       {Way{Move::kBack, true, false}, Way{Move::kBack, false, false}, Way{Move::kBack, true, true},
        Way{Move::kGotoNumber, true, false}, Way{Move::kGoToPosition, true, false}}) {
    SCOPED_TRACE("move " + std::to_string(static_cast<int>(way.move)) + " fields " +
                 std::to_string(way.readFields) + " always " +
                 std::to_string(way.alwaysReadFields));
    const std::uint64_t jumpsBefore = scanner.CheckpointJumps();
    ExpectBackwardsLikeAPlainScan(way.move, way.readFields, way.alwaysReadFields);
    // The noted entries were used, not a scan from the start every time.
    EXPECT_GT(scanner.CheckpointJumps(), jumpsBefore);
  }
  EXPECT_TRUE(messages.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, ScannerOffsetsCases,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(1u, 2u, 3u)),
                         [](const auto& info) {
                           return std::get<0>(info.param).name + "_every_" +
                                  std::to_string(std::get<1>(info.param));
                         });

TEST_F(ScannerOffsetsTest, AGotoBeyondTheLastEntryWrapsAroundAsBefore) {
  scanner.SetCheckpointInterval(1);
  UseFile(kPlainFile);
  const std::uint32_t last = GoToLast();
  PlainScanner plain(files, fields, entryTypes, false);
  for (const std::uint32_t target : {last + 1, last + 5, 2 * last}) {
    SCOPED_TRACE(target);
    MoveTo(Move::kGotoNumber, target, true, everyEntry);
    EXPECT_EQ(Now(), plain.At(target, true, everyEntry));
    EXPECT_NE(entry.number, target);
  }
}

TEST_F(ScannerOffsetsTest, WithAnActivePatternNumbersAreThePatterns) {
  scanner.SetCheckpointInterval(1);
  UseFile(kPlainFile);
  // Passes the entries that have a note: a2, a4, a6.
  const TestFilter withNote([](const Entry& e) { return e.Has(4); });
  GoToLast();
  PlainScanner plain(files, fields, entryTypes, false);
  for (const std::uint32_t number : {3u, 2u, 1u, 3u, 1u}) {
    SCOPED_TRACE(number);
    scanner.RepositionBefore(entry, number);
    scanner.LocateEntry(entry, number, true, "", withNote);
    ASSERT_EQ(Now(), plain.At(number, true, withNote));
    EXPECT_EQ(entry.key, "a" + std::to_string(2 * number));
  }
  // Back to an entry by its position, while the pattern stays active: its number by the pattern.
  const std::uint64_t jumpsBefore = scanner.CheckpointJumps();
  scanner.LocateEntry(entry, 3, true, "", withNote);
  scanner.GoToPosition(entry, withNote, 2, 4);
  plain.scanner.LocateEntry(plain.entry, 3, true, "", withNote);
  plain.scanner.GoToPosition(plain.entry, withNote, 2, 4);
  EXPECT_EQ(Now(), plain.Now());
  EXPECT_EQ(entry.key, "a4");
  EXPECT_EQ(entry.number, 2u);
  EXPECT_GT(scanner.CheckpointJumps(), jumpsBefore);
}

// How the file changes behind what was noted.
enum class Change { kReplacedByRename, kRewrittenInPlace, kRewrittenWhileClosed };

class ScannerOffsetsChangeTest : public ScannerOffsetsTest,
                                 public ::testing::WithParamInterface<Change> {};

TEST_P(ScannerOffsetsChangeTest, WhatWasNotedIsNotUsedOnceTheFileChanged) {
  // Every third header noted: a3 and a6, whose lines the change leaves as they were.
  scanner.SetCheckpointInterval(3);
  UseFile(kPlainFile);
  GoToLast();
  const std::string path = files.Current().fileName;

  // a2 becomes an undeclared type, which is no entry: same size, every later entry one earlier.
  std::string changed = kPlainFile;
  changed.replace(changed.find("@misc{a2"), 5, "@xisc");
  ASSERT_EQ(changed.size(), kPlainFile.size());
  switch (GetParam()) {
    case Change::kReplacedByRename:
      fs::rename(dir.Write("new.bib", changed), path);
      break;
    case Change::kRewrittenInPlace: {
      const auto before = fs::last_write_time(path);
      dir.Write("refs1.bib", changed);
      fs::last_write_time(path, before + std::chrono::seconds(2));
      break;
    }
    case Change::kRewrittenWhileClosed:
      // As an update does: the file is closed, replaced, and the scan starts again.
      state.bibText.Close();
      dir.Write("refs1.bib", changed);
      break;
  }
  PlainScanner plain(files, fields, entryTypes, false);
  for (const Move move : {Move::kBack, Move::kGotoNumber, Move::kGoToPosition}) {
    for (std::uint32_t number = 6; number >= 1; --number) {
      SCOPED_TRACE("move " + std::to_string(static_cast<int>(move)) + " number " +
                   std::to_string(number));
      scanner.RewindFiles(entry);
      scanner.LocateEntry(entry, 7, true, "", everyEntry);
      MoveTo(move, number, true, everyEntry);
      ASSERT_EQ(Now(), plain.At(number, true, everyEntry));
      EXPECT_EQ(entry.key, "a" + std::to_string(number == 1 ? 1 : number + 1));
    }
  }
  // The changed file is noted afresh and used again.
  EXPECT_GT(scanner.CheckpointJumps(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Changes, ScannerOffsetsChangeTest,
                         ::testing::Values(Change::kReplacedByRename, Change::kRewrittenInPlace,
                                           Change::kRewrittenWhileClosed));

TEST_F(ScannerOffsetsTest, AChangeWhileTheFileStaysOpenIsNotReadFromStaleNotes) {
  scanner.SetCheckpointInterval(1);
  UseFile(kPlainFile);
  GoToLast();
  scanner.RewindFiles(entry);
  scanner.LocateEntry(entry, 1, true, "", everyEntry);
  PlainScanner plain(files, fields, entryTypes, false);
  plain.scanner.LocateEntry(plain.entry, 1, true, "", everyEntry);
  // Another program rewrites the file in place under both open scans: a longer file now.
  std::string changed = kPlainFile;
  changed.insert(changed.find("@misc{a2"), "@misc{new1}\n@misc{new2, note = {inserted}}\n");
  dir.Write("refs1.bib", changed);
  const std::uint64_t jumpsBefore = scanner.CheckpointJumps();
  scanner.LocateEntry(entry, 6, true, "", everyEntry);
  plain.scanner.LocateEntry(plain.entry, 6, true, "", everyEntry);
  EXPECT_EQ(scanner.CheckpointJumps(), jumpsBefore);
  EXPECT_EQ(Now(), plain.Now());
  // Started again, the new text is noted and read.
  for (const std::uint32_t number : {7u, 3u}) {
    MoveTo(Move::kGotoNumber, number, true, everyEntry);
    EXPECT_EQ(Now(), plain.At(number, true, everyEntry));
  }
  EXPECT_EQ(entry.key, "new2");
}

TEST_F(ScannerOffsetsTest, NothingNotedIsUsedAfterTheFileWasClosedByOthers) {
  scanner.SetCheckpointInterval(1);
  UseFile(kPlainFile);
  GoToLast();
  const std::uint64_t jumpsBefore = scanner.CheckpointJumps();
  MoveTo(Move::kGotoNumber, 5, true, everyEntry);
  ASSERT_GT(scanner.CheckpointJumps(), jumpsBefore);
  // An update or a shell closes the file; whatever the stamps say, it may have changed.
  state.bibText.Close();
  const std::uint64_t jumpsAfterClose = scanner.CheckpointJumps();
  MoveTo(Move::kGotoNumber, 5, true, everyEntry);
  EXPECT_EQ(scanner.CheckpointJumps(), jumpsAfterClose);
  EXPECT_EQ(entry.key, "a5");
}

TEST_F(ScannerOffsetsTest, SwitchingFilesKeepsEachFilesNotesApart) {
  scanner.SetCheckpointInterval(1);
  UseFiles({kPlainFile, kSharedLines});
  const std::uint32_t firstLast = GoToLast();
  files.currentFile = 2;
  const std::uint32_t secondLast = GoToLast();
  ASSERT_EQ(secondLast, 11u);
  for (const int file : {1, 2}) {
    files.currentFile = file;
    PlainScanner plain(files, fields, entryTypes, false);
    const std::uint32_t last = file == 1 ? firstLast : secondLast;
    scanner.RewindFiles(entry);
    scanner.LocateEntry(entry, last, false, "", everyEntry);
    const std::uint64_t jumpsBefore = scanner.CheckpointJumps();
    for (std::uint32_t number = last - 1; number >= 1; --number) {
      SCOPED_TRACE("file " + std::to_string(file) + " number " + std::to_string(number));
      MoveTo(Move::kBack, number, true, everyEntry);
      ASSERT_EQ(Now(), plain.At(number, true, everyEntry));
    }
    EXPECT_GT(scanner.CheckpointJumps(), jumpsBefore);
  }
  // Another file put in the first place of the set is not read by the first file's notes.
  files.File(1).fileName = dir.Write("other.bib", kCrLf);
  files.currentFile = 1;
  PlainScanner plain(files, fields, entryTypes, false);
  scanner.RewindFiles(entry);
  for (const std::uint32_t number : {6u, 3u, 1u}) {
    MoveTo(Move::kGotoNumber, number, true, everyEntry);
    EXPECT_EQ(Now(), plain.At(number, true, everyEntry));
    EXPECT_EQ(entry.key, "c" + std::to_string(number));
  }
}

TEST_F(ScannerOffsetsTest, NotesTakenWhileLinkedServeTheFilesAlone) {
  scanner.SetCheckpointInterval(1);
  UseFiles(kThreeFiles, /*link=*/true);
  ASSERT_EQ(GoToLast(), 12u);
  // Unlinked, the second file numbers its own entries from 1.
  files.linkMode = false;
  files.linkOrder.clear();
  files.currentFile = 2;
  scanner.RewindFiles(entry);
  scanner.LocateEntry(entry, 4, true, "", everyEntry);
  PlainScanner plain(files, fields, entryTypes, false);
  const std::uint64_t jumpsBefore = scanner.CheckpointJumps();
  for (const std::uint32_t number : {3u, 2u, 4u, 1u}) {
    SCOPED_TRACE(number);
    MoveTo(Move::kGotoNumber, number, true, everyEntry);
    ASSERT_EQ(Now(), plain.At(number, true, everyEntry));
  }
  EXPECT_EQ(entry.key, "f2a");
  EXPECT_GT(scanner.CheckpointJumps(), jumpsBefore);
}

TEST_F(ScannerOffsetsTest, ARestoredPositionResumesWithoutNotingWrongCounts) {
  scanner.SetCheckpointInterval(1);
  UseFile(kSharedLines);
  scanner.LocateEntry(entry, 5, true, "", everyEntry);
  scanner.SavePosition(entry);
  ASSERT_TRUE(scanner.RestorePosition(entry, everyEntry));
  ASSERT_EQ(entry.key, "s5");
  // On from the restored entry and back again: nothing noted since the restore may be wrong.
  scanner.LocateEntry(entry, 11, true, "", everyEntry);
  PlainScanner plain(files, fields, entryTypes, false);
  ASSERT_EQ(Now(), plain.At(11, true, everyEntry));
  for (std::uint32_t number = 10; number >= 1; --number) {
    SCOPED_TRACE(number);
    MoveTo(Move::kBack, number, true, everyEntry);
    ASSERT_EQ(Now(), plain.At(number, true, everyEntry));
  }
}

}  // namespace
}  // namespace quarto::store

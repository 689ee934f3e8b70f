// The short cuts an update takes on a large file give what the long way gives: the entry found at
// the line offset the scan noted is the entry found by reading every line up to it; the raw-byte
// look for a name never misses a key the reader would take; the current entry after an update is
// where a fresh search from the start of the file puts it, and the entries the scanner still
// knows after the change are where a fresh scan finds them.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/text.h"
#include "platform/atomic_file.h"
#include "store/raw_text_search.h"
#include "store/writer.h"
#include "support/file_faults.h"
#include "support/recording_file_steps.h"
#include "update/update_fixture.h"
#include "update/update_placement.h"

namespace quarto::update {
namespace {

std::string WithCrLf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Files with the shapes that make finding an entry hard: text before and after entries, a header
// behind the previous entry's end, an indented header with a tab, a key on the line after its
// header, an entry in parentheses, an entry on the file's last line without a line end.
const std::vector<std::string> kShapes = {
    "% head\n@string{p = {P}}\n\n@book{one,\n  title = {First}\n}\n\n% between\n"
    "@article{two,\n  title = {Second}}\n@misc{three, title={Third}}\n",
    "@book{one, title={A}}@book{two, title={B}}\n@misc{three,\n title={C}} @book{four,\n"
    " title={D}}\n",
    "\t  @book{ind,\n title={x}}\n@book{\n  cont,\n title={y}}\n@misc(par, title={z})\n"
    "@article{last, title={end}}",
};

class UpdateFastPathsTest : public UpdateFixture {
 protected:
  // Where a scanner of its own, started afresh on the file as it is now, arrives: at the first
  // entry matching `label`, or (no label) at entry `position` numbered `number`.
  struct Found {
    store::Arrival arrival;
    std::string text;
  };
  Found PlainSearch(const std::string& label, std::uint32_t number, std::uint32_t position) {
    store::BibFileSet plainFiles;
    plainFiles.File(1).fileName = Path();
    plainFiles.currentFile = 1;
    plainFiles.BuildLinkOrder();
    store::ReadingState plainState;
    store::ReadContext plainContext{plainState, fields};
    testing::RecordingMessages plainMessages;
    store::Scanner plain{plainFiles, plainContext, entryTypes, plainMessages};
    store::Entry found;
    plain.RewindFiles(found);
    if (!label.empty()) {
      if (!plain.LocateEntry(found, 0, true, label, filter)) plain.RewindFiles(found);
    } else {
      plain.GoToPosition(found, filter, number, position);
      if (found.position != position) plain.RewindFiles(found);
    }
    return {{found.number, found.position, found.lineNumber, found.key, found.entryType, 1},
            found.number == 0 ? std::string() : Written(found)};
  }

  // Every entry of the file as a fresh scan steps to it.
  std::vector<store::Arrival> PlainWalk() {
    std::vector<store::Arrival> arrivals;
    for (std::uint32_t n = 1;; ++n) {
      const Found found = PlainSearch("", n, n);
      if (found.arrival.number != n) break;
      arrivals.push_back(found.arrival);
    }
    return arrivals;
  }

  // Every entry as this scanner reaches it in one move from the start, going on from what it
  // noted before; as many as `plain` lists. The farthest comes first: a note found wrong on the
  // way to a nearer entry would be dropped before a farther move could use it.
  std::vector<store::Arrival> Jumps(const std::vector<store::Arrival>& plain) {
    std::vector<store::Arrival> arrivals(plain.size());
    for (std::size_t n = plain.size(); n >= 1; --n) {
      scanner.RewindFiles(entry);
      scanner.LocateEntry(entry, static_cast<std::uint32_t>(n), false, "", everyEntry);
      arrivals[n - 1] = Here();
    }
    return arrivals;
  }

  // Only entries whose title holds `text` pass.
  void ActivatePattern(const std::string& text) {
    pattern.program[0] = 1;
    pattern.programLength = 1;
    pattern.termCount = 1;
    pattern.depth = 1;
    pattern.texts[0] = text;
    pattern.fieldCounts[0] = 1;
    pattern.fieldLists[0][0] = static_cast<std::uint8_t>(fields.Find("title"));
    pattern.active = true;
  }
};

// ---------------------------------------------------------------------------------------------
// Finding the changed entry where the scan saw it.

TEST_F(UpdateFastPathsTest, TheEntryAtItsNotedLineIsTheEntryFoundByReadingUpToIt) {
  for (const bool crLf : {false, true}) {
    for (const std::string& shape : kShapes) {
      SCOPED_TRACE(::testing::Message() << (crLf ? "CR LF " : "LF ") << shape);
      Open(crLf ? WithCrLf(shape) : shape);
      scanner.SetCheckpointInterval(1);
      // Each entry reached stepping forwards, then again going back from the last one, which
      // jumps to the noted entries.
      std::vector<std::uint32_t> order;
      const std::size_t count = Walk(true, filter).size();
      ASSERT_GE(count, 3u);
      for (std::uint32_t n = 1; n <= count; ++n)
        order.push_back(n);
      for (std::uint32_t n = static_cast<std::uint32_t>(count); n >= 1; --n)
        order.push_back(n);
      scanner.RewindFiles(entry);
      for (const std::uint32_t n : order) {
        ASSERT_TRUE(scanner.LocateEntry(entry, n, true, "", filter));
        const std::optional<store::Scanner::HeaderLinePlace> place =
            scanner.CurrentHeaderLinePlace();
        ASSERT_TRUE(place.has_value()) << n;
        EXPECT_EQ(place->line, entry.lineNumber) << n;
        const std::size_t tail = CurrentHeaderTail(scanner, entry);
        const std::optional<store::EntrySpan> read =
            FindEntrySpan(Path(), entryTypes, entry.lineNumber, tail, entry.key);
        ASSERT_TRUE(read.has_value()) << entry.key;
        EXPECT_EQ(
            FindEntrySpan(Path(), entryTypes, entry.lineNumber, tail, entry.key, place->lineOffset),
            read)
            << entry.key;
        EXPECT_EQ(FindEntryStart(Path(), entry.lineNumber, tail, entry.key, place->lineOffset),
                  read->begin)
            << entry.key;
      }
    }
  }
}

// Linked files: the noted line is that of the file the entry stands in, whichever it is.
TEST_F(UpdateFastPathsTest, InLinkedFilesTheNotedLineIsInTheEntrysOwnFile) {
  UseFiles({kShapes[1], WithCrLf(kShapes[0])}, /*link=*/true);
  std::size_t checked = 0;
  for (std::uint32_t n = 1; scanner.LocateEntry(entry, n, true, "", filter) && entry.number == n;
       ++n) {
    const std::string& path = files.Current().fileName;
    const std::optional<store::Scanner::HeaderLinePlace> place = scanner.CurrentHeaderLinePlace();
    ASSERT_TRUE(place.has_value()) << n;
    EXPECT_EQ(place->line, entry.lineNumber) << n;
    const std::size_t tail = CurrentHeaderTail(scanner, entry);
    const std::optional<store::EntrySpan> read =
        FindEntrySpan(path, entryTypes, entry.lineNumber, tail, entry.key);
    ASSERT_TRUE(read.has_value()) << entry.key;
    EXPECT_EQ(FindEntrySpan(path, entryTypes, entry.lineNumber, tail, entry.key, place->lineOffset),
              read)
        << entry.key;
    ++checked;
  }
  EXPECT_EQ(checked, 7u);
}

// ---------------------------------------------------------------------------------------------
// The look for a name in the raw bytes.

struct NameLook {
  const char* name;
  std::string content;
  std::string text;
  std::uint64_t end;  // how many bytes are looked at
  bool expected;
};

TEST_F(UpdateFastPathsTest, TheRawLookForANameFindsEveryFormAKeyMayTake) {
  const std::uint64_t all = UINT64_MAX;
  const std::vector<NameLook> cases = {
      {"OtherLetterCase", "@book{Key1,\n title={x}}\n", "kEY1", all, true},
      {"BlanksAndTabsInsideTheKey", "@book{ Ke y\t1 ,\n title={x}}\n", "key1", all, true},
      {"KeyOnTheNextLine", "@book{\n  key1,\n title={x}}\n", "key1", all, true},
      {"KeyRunningOnToTheNextLine", "@book{ke\r\n  y1,\n title={x}}\n", "key1", all, true},
      {"Parentheses", "@book(key1, title={x})\n", "KEY1", all, true},
      {"EntryWithoutFields", "@book{key1}\n", "key1", all, true},
      {"AtTheVeryEnd", "@book{key1", "key1", all, true},
      {"BeforeACtrlZ", "@book{key1\x1a", "key1", all, true},
      {"BlanksInTheNameLookedFor", "@book{key1,\n", " k ey1", all, true},
      {"ALongerKey", "@book{key12,\n title={key1 x}}\n", "key1", all, false},
      {"AKeyEndingAlike", "@book{xkey1,\n", "key1", all, false},
      {"NoDelimiterBefore", "@book{a, title = {about key1}}\n", "key1", all, false},
      {"OnlyTheBytesLookedAt", "@book{a,\n}\n@book{key1,\n}\n", "key1", 11, false},
      {"UpToTheBytesLookedAt", "@book{a,\n}\n@book{key1,\n}\n", "key1", 23, true},
      {"NothingToLookFor", "@book{a,\n}\n", " \t", all, true},
  };
  for (const NameLook& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Write("look.bib", c.content);
    EXPECT_EQ(store::MayHoldText(path, c.text, c.end), c.expected);
  }
  EXPECT_TRUE(store::MayHoldText((dir.Path() / "missing.bib").string(), "key1", all));
}

// The bytes are read in large pieces: a key is found wherever a piece ends around it.
TEST_F(UpdateFastPathsTest, TheRawLookFindsAKeyAcrossThePiecesItReads) {
  constexpr std::size_t kPiece = 1 << 20;
  for (std::size_t before = kPiece - 12; before <= kPiece + 2; ++before) {
    SCOPED_TRACE(before);
    std::string content(before, 'x');
    content += "@book{\n key1 ,\n}\n";
    const std::string path = dir.Write("pieces.bib", content);
    EXPECT_TRUE(store::MayHoldText(path, "KEY1", UINT64_MAX));
    EXPECT_FALSE(store::MayHoldText(path, "key2", UINT64_MAX));
  }
}

TEST_F(UpdateFastPathsTest, TheRawLookFindsTheKeyOfEveryEntryTheScannerReads) {
  for (const std::string& shape : kShapes) {
    SCOPED_TRACE(shape);
    Open(WithCrLf(shape));
    for (const store::Arrival& arrival : Walk(false, everyEntry)) {
      EXPECT_TRUE(store::MayHoldText(Path(), arrival.key, UINT64_MAX)) << arrival.key;
      EXPECT_TRUE(store::MayHoldText(Path(), text::Upper(arrival.key), UINT64_MAX)) << arrival.key;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Whole updates: the current entry afterwards and what the scanner still knows.

struct RepositionCase {
  const char* name;
  std::uint32_t standAt;  // the entry's number among those the pattern lets pass
  UpdateOperation operation;
  std::string newKey;       // replace and insert
  std::string pattern;      // a title text every current entry must hold; empty: none
  std::string expectedKey;  // the current entry afterwards; empty: none
};

TEST_F(UpdateFastPathsTest, TheCurrentEntryAfterAnUpdateIsWhereAFreshSearchPutsIt) {
  const std::string content =
      "% head\n@book{one, title={First}}\n\n@article{two,\n  title = {Second}\n}"
      " @misc{three, title={Third}}\n% between\n@string{s = {S}}\n@book{four,\n title={Fourth}}\n"
      "@book{five, title={Fifth}}\n@misc{six, title={Sixth}}";
  const std::vector<RepositionCase> cases = {
      {"ReplaceInTheMiddle", 4, UpdateOperation::kReplace, "four", "", "four"},
      {"ReplaceUnderANewName", 4, UpdateOperation::kReplace, "renamed", "", "renamed"},
      {"ReplaceTheFirst", 1, UpdateOperation::kReplace, "one", "", "one"},
      {"ReplaceTheLastOnALineWithoutEnd", 6, UpdateOperation::kReplace, "six", "", "six"},
      {"ReplaceAHeaderBehindAnEntryEnd", 3, UpdateOperation::kReplace, "three", "", "three"},
      {"InsertInTheMiddle", 5, UpdateOperation::kInsert, "new", "", "new"},
      // The search from the start stops at an earlier entry of that name in another case.
      {"InsertANameAnEarlierEntryBears", 5, UpdateOperation::kInsert, "TWO", "", "two"},
      {"ReplaceUnderAnEarlierEntrysName", 5, UpdateOperation::kReplace, "One", "", "one"},
      {"InsertANameALaterEntryBears", 2, UpdateOperation::kInsert, "FIVE", "", "FIVE"},
      // Only First, Fourth, Fifth and the stored Fifty hold an F.
      {"ReplaceWithAPatternActive", 2, UpdateOperation::kReplace, "four", "F", "four"},
      {"InsertWithAPatternActive", 3, UpdateOperation::kInsert, "new", "F", "new"},
      {"DeleteInTheMiddle", 3, UpdateOperation::kDelete, "", "", "four"},
      {"DeleteTheFirst", 1, UpdateOperation::kDelete, "", "", "two"},
      {"DeleteTheLast", 6, UpdateOperation::kDelete, "", "", ""},
      {"DeleteWithAPatternActive", 2, UpdateOperation::kDelete, "", "F", "five"},
  };
  for (const bool crLf : {false, true}) {
    for (const RepositionCase& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.name << (crLf ? " CR LF" : " LF"));
      Open(crLf ? WithCrLf(content) : content);
      files.Current().backupDone = true;
      pattern.active = false;
      scanner.SetCheckpointInterval(1);
      // The whole file has been passed, as after a Goto lAst: the scanner knows every entry.
      ASSERT_EQ(Walk(false, everyEntry).size(), 6u);
      if (!c.pattern.empty()) ActivatePattern(c.pattern);
      scanner.RewindFiles(entry);
      ASSERT_TRUE(scanner.LocateEntry(entry, c.standAt, true, "", filter));
      ASSERT_EQ(entry.number, c.standAt);
      const std::uint32_t number = entry.number;
      const std::uint32_t position = entry.position;
      const store::Entry stored = Make("book", c.newKey, {{"title", "Fifty"}});
      ASSERT_TRUE(Update(c.operation, c.newKey.empty() ? nullptr : &stored));

      const Found plain = c.operation == UpdateOperation::kDelete
                              ? PlainSearch("", number, position)
                              : PlainSearch("<" + c.newKey + ">", 0, 0);
      EXPECT_EQ(Here(), plain.arrival);
      EXPECT_EQ(entry.number == 0 ? std::string() : Written(entry), plain.text);
      EXPECT_EQ(entry.number == 0 ? std::string() : entry.key, c.expectedKey);
      // Every entry is where a fresh scan finds it, whatever the scanner kept of its notes.
      pattern.active = false;
      const std::vector<store::Arrival> plainWalk = PlainWalk();
      EXPECT_EQ(Jumps(plainWalk), plainWalk);
      EXPECT_EQ(Walk(false, everyEntry), plainWalk);
    }
  }
}

// Entries alike in every byte, one replaced by its written form of the same length on three
// lines: what the scanner noted beyond the change still looks right where it was noted (the same
// header at the same offset) but stands two lines further on now, and must not be used.
TEST_F(UpdateFastPathsTest, NotesBeyondTheChangeAreForgottenEvenWhereTheyStillLookRight) {
  std::string content;
  for (int i = 0; i < 8; ++i)
    content += "@book{same, title={AAAAAA}}\n";
  Open(content);
  files.Current().backupDone = true;
  scanner.SetCheckpointInterval(1);
  ASSERT_EQ(Walk(false, everyEntry).size(), 8u);
  StandAt(3);
  const store::Entry stored = Make("book", "same", {{"title", "A"}});
  ASSERT_TRUE(Update(UpdateOperation::kReplace, &stored));
  ASSERT_EQ(Text().size(), content.size());
  const std::vector<store::Arrival> plainWalk = PlainWalk();
  ASSERT_EQ(plainWalk.size(), 8u);
  EXPECT_EQ(plainWalk[3].lineNumber, 6);
  EXPECT_EQ(Jumps(plainWalk), plainWalk);
}

// ---------------------------------------------------------------------------------------------
// The duplicate-name test without listing the file's entries.

struct NameCase {
  const char* name;
  std::string content;
  std::string pasted;
  std::vector<std::string> errors;
  std::vector<Question> questions;
  bool changed;
};

// A paste into an unsorted file lists the file's entries only when the raw bytes hold something
// like the name: the test then asks exactly what a test of every entry asks.
TEST_F(UpdateFastPathsTest, APastedNameIsTestedAgainstEveryFormItMayTakeInTheFile) {
  const std::string exists = " The name \"two\" already exists! ";
  const std::vector<NameCase> cases = {
      {"NameNowhere", "@book{one, title={A}}\n@book{two, title={B}}\n", "new", {}, {}, true},
      {"NameInAValueOnly", "@book{one, title={about two}}\n", "two", {}, {}, true},
      {"SameName", "@book{one, title={A}}\n@book{two, title={B}}\n", "two", {exists}, {}, false},
      {"NameWithBlanksInTheHeader",
       "@book{one, title={A}}\n@book{ tw o ,\n title={B}}\n",
       "two",
       {exists},
       {},
       false},
      {"NameOnTheLineAfterItsHeader",
       "@book{one, title={A}}\n@book{\n  two,\n title={B}}\n",
       "two",
       {exists},
       {},
       false},
      {"NameInOtherCase",
       "@book{one, title={A}}\n@book{TWO, title={B}}\n",
       "two",
       {},
       {{" \"two\" is similar to \"TWO\"! ", "Accept", "Reject"}},
       true},
  };
  settings.CheckDuplicate = true;
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.content);
    files.Current().backupDone = true;
    messages.errors.clear();
    questions.clear();
    buttonAnswers = {true};
    StandAt(1);
    const store::Entry stored = Make("book", c.pasted, {{"title", "Pasted"}});
    EXPECT_EQ(Update(UpdateOperation::kInsert, &stored), c.changed);
    EXPECT_EQ(messages.errors, c.errors);
    EXPECT_EQ(questions, c.questions);
    EXPECT_EQ(Text().find("Pasted") != std::string::npos, c.changed);
  }
}

struct ReadCase {
  const char* name;
  UpdateOperation operation;  // at entry 2, "two"
  std::string key;            // of the entry stored
  std::deque<bool> answers;   // to the similar-name questions
  bool changed;
  int listings;  // how often the file's entries were listed
  int looks;     // how often its raw bytes were looked at
};

// Without sorting, a replace or a paste looks at the raw bytes once for its name, and lists the
// file's entries only when another entry may bear it: the entry replaced does not count, and the
// look that found the name nowhere also places the stored entry afterwards. The answers are those
// of a test against every entry.
TEST_F(UpdateFastPathsTest, AReplaceOrAPasteListsTheEntriesOnlyForAnotherEntryOfItsName) {
  const std::string content =
      "@book{one, title={A}}\n@book{two,\n  title={B}}\n@book{three, title={C}}\n";
  const std::vector<ReadCase> cases = {
      {"PasteANewName", UpdateOperation::kInsert, "new", {}, true, 0, 1},
      {"ReplaceUnderItsOwnName", UpdateOperation::kReplace, "two", {}, true, 0, 1},
      {"ReplaceUnderItsOwnNameInOtherCase", UpdateOperation::kReplace, "TWO", {}, true, 0, 1},
      {"ReplaceUnderANewName", UpdateOperation::kReplace, "four", {}, true, 0, 1},
      // Another entry bears the name, or one like it: the list, and the test's refusal or
      // question, as before; the stored entry is then placed by a look of its own.
      {"PasteAnotherEntrysName", UpdateOperation::kInsert, "one", {}, false, 1, 1},
      {"ReplaceUnderAnotherEntrysName", UpdateOperation::kReplace, "one", {}, false, 1, 1},
      {"ReplaceUnderANameLikeAnotherEntrys", UpdateOperation::kReplace, "ONE", {true}, true, 1, 2},
      {"PasteTheReplacedEntrysName", UpdateOperation::kInsert, "two", {}, false, 1, 1},
  };
  settings.CheckDuplicate = true;
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    Open(content);
    files.Current().backupDone = true;
    messages.errors.clear();
    questions.clear();
    buttonAnswers = c.answers;
    wholeFileReads = {};
    StandAt(2);
    const store::Entry stored = Make("book", c.key, {{"title", "Stored"}});
    EXPECT_EQ(Update(c.operation, &stored), c.changed);
    EXPECT_EQ(wholeFileReads.entryListings, c.listings);
    EXPECT_EQ(wholeFileReads.rawLooks, c.looks);
    EXPECT_EQ(Text().find("Stored") != std::string::npos, c.changed);
    const std::vector<std::string> refusal = {" The name \"" + c.key + "\" already exists! "};
    EXPECT_EQ(messages.errors, c.changed ? std::vector<std::string>() : refusal);
    EXPECT_TRUE(buttonAnswers.empty());
    // The current entry is where a search for the stored name from the start puts it.
    if (c.changed) {
      EXPECT_EQ(Here(), PlainSearch("<" + c.key + ">", 0, 0).arrival);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The copy of the unchanged bytes by the system.

// A cut, a paste and a replace write only the new entry themselves: the system copies every
// unchanged byte from the file into the new text, and, where the backup cannot be a link, the
// whole file into the backup. The new text is synced once.
TEST_F(UpdateFastPathsTest, TheUnchangedBytesAreCopiedByTheSystem) {
  std::string content;
  for (int i = 0; i < 400; ++i) {
    content += "@book{k" + std::to_string(i) + ",\n  title = {" + std::string(60, 't') + "}\n}\n";
  }
  const std::string removed = "@book{k299,\n  title = {" + std::string(60, 't') + "}\n}\n";
  const struct {
    const char* name;
    UpdateOperation operation;
    bool backupLinked;
  } cases[] = {
      {"Cut", UpdateOperation::kDelete, true},
      {"Paste", UpdateOperation::kInsert, true},
      {"Replace", UpdateOperation::kReplace, true},
      {"CutWithACopiedBackup", UpdateOperation::kDelete, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(content);
    std::filesystem::remove(platform::BackupNameFor(Path()));
    testing::RecordingFileSteps steps;
    if (!c.backupLinked) steps.Fail(testing::RecordingFileSteps::Step::kLink, 1, EPERM);
    fileSteps = &steps;
    StandAt(300);
    const store::Entry stored = Make("book", "new", {{"title", "Stored"}});
    const bool changed =
        Update(c.operation, c.operation == UpdateOperation::kDelete ? nullptr : &stored);
    fileSteps = &platform::SystemFileSteps();
    ASSERT_TRUE(changed);
    const std::uint64_t kept =
        content.size() - (c.operation == UpdateOperation::kInsert ? 0 : removed.size());
    const std::uint64_t backup = c.backupLinked ? 0 : content.size();
    EXPECT_EQ(steps.BytesCopied(), kept + backup);
    EXPECT_EQ(steps.BytesWritten(), Text().size() - kept);
    EXPECT_EQ(steps.BytesWritten() == 0, c.operation == UpdateOperation::kDelete);
    EXPECT_EQ(steps.Count(testing::RecordingFileSteps::Step::kSync), c.backupLinked ? 1 : 2);
  }
}

// A copy that fails half way (the file may grow no further) changes nothing, leaves no working
// file and puts the current entry back.
TEST_F(UpdateFastPathsTest, ACopyFailingHalfWayLeavesTheFileAsItWas) {
  std::string content;
  for (int i = 0; i < 400; ++i) {
    content += "@book{k" + std::to_string(i) + ",\n  title = {" + std::string(60, 't') + "}\n}\n";
  }
  for (const UpdateOperation operation : {UpdateOperation::kDelete, UpdateOperation::kReplace}) {
    SCOPED_TRACE(operation == UpdateOperation::kDelete ? "Delete" : "Replace");
    Open(content);
    files.Current().backupDone = true;
    messages.errors.clear();
    StandAt(300);
    const store::Entry stored = Make("book", "k299", {{"title", "Changed"}});
    bool changed = true;
    {
      const testing::FileSizeLimit limit(content.size() / 2);
      changed = Update(operation, operation == UpdateOperation::kDelete ? nullptr : &stored);
    }
    EXPECT_FALSE(changed);
    EXPECT_EQ(messages.errors,
              std::vector<std::string>{
                  " Error writing the new file contents - the file was not changed! "});
    EXPECT_EQ(Text(), content);
    EXPECT_EQ(entry.key, "k299");
    EXPECT_EQ(entry.number, 300u);
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(dir.Path()))
      names.push_back(item.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"refs1.bib"});
  }
}

}  // namespace
}  // namespace quarto::update

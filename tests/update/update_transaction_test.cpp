/*
 * Drives whole updates of a bibliography file through UpdateFixture and checks the bytes left on
 * disk, the current entry afterwards and what the user was told or asked. Each test opens a file
 * with Open, moves to an entry with StandAt, then calls Update with an operation, the entry to
 * store, whether it counts as equivalent to the current one, and a source of queued entries. The
 * fixture's answer lists (buttonAnswers, nameAnswers) and hooks (onQuestion, fileSteps) script
 * dialogs and file steps, while questions, messages and waits record what happened. The cases
 * cover the splice itself, backups and the working file, refusals, sorted placement, queued add
 * and import, duplicate names and progress reports.
 */
#include "update/update_transaction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/fatal.h"
#include "search/sort_environment_writer.h"
#include "store/writer.h"
#include "support/file_faults.h"
#include "support/recording_file_steps.h"
#include "update/update_fixture.h"

namespace quarto::update {
namespace {

namespace fs = std::filesystem;

// The text Written gives for NewEntry() with LF endings: the type in capitals, then one field per
// line.
const std::string kNew = "@BOOK{new,\n  title = {N}\n}\n";
const std::string kThree =
    "@book{one, title={First}}\n"
    "@article{two, title={Second}}\n"
    "@misc{three, title={Third}}\n";

// Adds the entry most cases store and a reader for the backup; the fixture's file is refs1.bib, so
// its backup sits beside it as refs1.bak.
class UpdateFileTest : public UpdateFixture {
 protected:
  store::Entry NewEntry(std::string key = "new", std::string title = "N") {
    return Make("book", std::move(key), {{"title", std::move(title)}});
  }
  std::string BackupText() const { return testing::TempDir::Read(dir.Path() / "refs1.bak"); }
};

// ---------------------------------------------------------------------------------------------
// What replace, delete and insert leave of the file.

struct SpliceCase {
  const char* name;
  std::string content;
  // Number of the entry to stand at before the update; 0 leaves nothing current.
  std::uint32_t standAt;
  UpdateOperation operation;
  std::string expected;
  std::string currentKey;  // the entry current afterwards; empty: none
};

TEST_F(UpdateFileTest, ChangesOnlyTheEntryAndKeepsEverythingAroundIt) {
  // Each case's name says what it checks. Among the rules shown: text sharing a line before a
  // header stays on its own line ahead of an inserted entry, a file whose last line has no end
  // gets one before an appended entry, and a deleted entry takes its own line end but no
  // neighbouring comment or @string line.
  const std::vector<SpliceCase> cases = {
      {"ReplaceInTheMiddleKeepsEveryOtherByte",
       "% head comment\n@string{pub = {P}}\n\n@book{one,\n  title = {First}\n}\n\n% between\n"
       "@article{two,\n    title = {Second},\n  year = 1999 }\n@comment{keep me}\n"
       "@misc{three, title={Third}}\n",
       2, UpdateOperation::kReplace,
       "% head comment\n@string{pub = {P}}\n\n@book{one,\n  title = {First}\n}\n\n% between\n" +
           kNew + "@comment{keep me}\n@misc{three, title={Third}}\n",
       "new"},
      {"ReplaceEntryEndingOnTheNextHeaderLine", "@book{one, title={A}\n} @book{two, title={B}}\n",
       1, UpdateOperation::kReplace, kNew + "@book{two, title={B}}\n", "new"},
      {"ReplaceOneLineEntryFollowedByAHeaderLine", "@book{one, title={A}}\n@book{two, title={B}}\n",
       1, UpdateOperation::kReplace, kNew + "@book{two, title={B}}\n", "new"},
      {"ReplaceSecondOfTwoEntriesOnOneLine", "@book{one, title={A}} @book{two, title={B}}\n", 2,
       UpdateOperation::kReplace, "@book{one, title={A}}\n" + kNew, "new"},
      {"DeleteTheOnlyEntryKeepsTheTextAroundIt",
       "% lead\n  @book{one, title={A}}\n% trailing comment\n", 1, UpdateOperation::kDelete,
       "% lead\n% trailing comment\n", ""},
      {"DeleteTheLastEntry", "@book{one, title={A}}\n@book{two,\n title={B}}\n", 2,
       UpdateOperation::kDelete, "@book{one, title={A}}\n", ""},
      {"CommentAndStringAfterADeletedEntrySurvive",
       "@book{one, title={A}}\n% note\n@string{x = {y}}\n@book{two, title={B}}\n", 1,
       UpdateOperation::kDelete, "% note\n@string{x = {y}}\n@book{two, title={B}}\n", "two"},
      {"DeleteFirstOfTwoEntriesOnOneLineKeepsTheSecond",
       "@book{one, title={A}} @book{two, title={B}}\n", 1, UpdateOperation::kDelete,
       "@book{two, title={B}}\n", "two"},
      {"DeleteSecondOfTwoEntriesOnOneLineKeepsTheFirst",
       "@book{one, title={A}} @book{two, title={B}}\n", 2, UpdateOperation::kDelete,
       "@book{one, title={A}}\n", ""},
      {"DeleteEntryStartingWhereThePreviousEnds",
       "@book{one,\n title={A}} @book{two,\n title={B}}\n@misc{three, title={C}}\n", 2,
       UpdateOperation::kDelete, "@book{one,\n title={A}}\n@misc{three, title={C}}\n", "three"},
      {"InsertBeforeAHeaderWithLeadingText", "@book{one, title={A}\n} @book{two, title={B}}\n", 2,
       UpdateOperation::kInsert, "@book{one, title={A}\n} \n" + kNew + "@book{two, title={B}}\n",
       "new"},
      {"InsertBeforeTheFirstEntry", "% top\n@book{one, title={A}}\n", 1, UpdateOperation::kInsert,
       "% top\n" + kNew + "@book{one, title={A}}\n", "new"},
      {"InsertWithNothingCurrentGoesToTheEnd", "% top\n@book{one, title={A}}\n% end", 0,
       UpdateOperation::kInsert, "% top\n@book{one, title={A}}\n% end\n" + kNew, "new"},
      // A UTF-8 byte-order mark stays at the file's start, directly before the first line.
      {"ReplaceTheEntryAfterAByteOrderMark",
       "\xEF\xBB\xBF@book{one, title={A}}\n@book{two, title={B}}\n", 1, UpdateOperation::kReplace,
       "\xEF\xBB\xBF@BOOK{new,\n  title = {N}\n}\n@book{two, title={B}}\n", "new"},
      {"DeleteTheEntryAfterAByteOrderMark",
       "\xEF\xBB\xBF@book{one, title={A}}\n@book{two, title={B}}\n", 1, UpdateOperation::kDelete,
       "\xEF\xBB\xBF@book{two, title={B}}\n", "two"},
      {"InsertBeforeTheEntryAfterAByteOrderMark", "\xEF\xBB\xBF@book{one, title={A}}\n", 1,
       UpdateOperation::kInsert,
       "\xEF\xBB\xBF@BOOK{new,\n  title = {N}\n}\n@book{one, title={A}}\n", "new"},
      // CR LF lines, entries one empty line apart: a cut takes one empty line with the entry, a
      // paste brings one, and every line keeps its CR LF.
      {"CutFromCrLfEntriesSeparatedByEmptyLines",
       "@book{one, title={A}}\r\n\r\n@book{two, title={B}}\r\n\r\n@book{three, title={C}}\r\n", 2,
       UpdateOperation::kDelete, "@book{one, title={A}}\r\n\r\n@book{three, title={C}}\r\n",
       "three"},
      {"CutTheFirstOfCrLfEntriesSeparatedByEmptyLines",
       "@book{one, title={A}}\r\n\r\n@book{two, title={B}}\r\n", 1, UpdateOperation::kDelete,
       "@book{two, title={B}}\r\n", "two"},
      {"PasteAmongCrLfEntriesSeparatedByEmptyLines",
       "@book{one, title={A}}\r\n\r\n@book{two, title={B}}\r\n", 2, UpdateOperation::kInsert,
       "@book{one, title={A}}\r\n\r\n@BOOK{new,\r\n  title = {N}\r\n}\r\n\r\n"
       "@book{two, title={B}}\r\n",
       "new"},
  };
  for (const SpliceCase& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.content);
    // Skipping StandAt leaves nothing current, the state in which an insert goes to the end of the
    // file.
    if (c.standAt > 0) StandAt(c.standAt);
    const store::Entry stored = NewEntry();
    ASSERT_TRUE(Update(c.operation, &stored));
    EXPECT_EQ(Text(), c.expected);
    EXPECT_TRUE(messages.errors.empty()) << messages.errors.front();
    // Current entry number 0 means nothing is current, as after deleting the last entry.
    EXPECT_EQ(entry.number == 0, c.currentKey.empty());
    if (!c.currentKey.empty()) {
      EXPECT_EQ(entry.key, c.currentKey);
    }
  }
}

TEST_F(UpdateFileTest, TheCurrentEntryStandsOnTheStoredOrTheFollowingEntry) {
  Open(kThree);
  StandAt(2);
  ASSERT_TRUE(Update(UpdateOperation::kDelete));
  EXPECT_EQ(entry.key, "three");
  EXPECT_EQ(entry.number, 2u);
  EXPECT_EQ(entry.lineNumber, 2);

  StandAt(1);
  const store::Entry stored = NewEntry("zz", "Stored");
  // An insert goes before the current entry, so the stored entry becomes number 1 and current,
  // with its stored title.
  ASSERT_TRUE(Update(UpdateOperation::kInsert, &stored));
  EXPECT_EQ(entry.key, "zz");
  EXPECT_EQ(entry.number, 1u);
  EXPECT_EQ(entry.Value(fields.Find("title")), "Stored");
}

// Lines of any length, CR LF endings, UTF-8 and a last line without its end, outside the
// changed entry, come back byte for byte; the new entry is written whole in the file's ending.
TEST_F(UpdateFileTest, LongLinesCrLfAndUtf8SurviveAReplaceElsewhere) {
  std::string longComment = "% ";
  while (longComment.size() < 1500)
    longComment += "Grüße, élan, ∑ über ";
  std::string longValue;
  while (longValue.size() < 2400)
    longValue += "Ünïcödé wörds ";
  // The entry being replaced sits between this text and after; every byte of both must come back
  // unchanged.
  const std::string before = longComment + "\r\n@book{one,\r\n  title = {" + longValue +
                             "}\r\n}\r\n\r\n" + std::string(1200, 'x') + "\r\n";
  const std::string replaced = "@book{two, title={B}}\r\n";
  const std::string after =
      "@misc{three,\r\n  note = {" + std::string(3000, 'n') + "}\r\n}\r\ntrailing free text ü";
  Open(before + replaced + after);
  StandAt(2);
  ASSERT_EQ(entry.key, "two");

  store::Entry stored = NewEntry("new", std::string(4000, 't'));
  // A slot named outside the field table must be written out and come back as the entry's second
  // slot.
  stored.slots.push_back({"zzextra", "kept beyond the numbered fields"});
  ASSERT_TRUE(Update(UpdateOperation::kReplace, &stored));
  // Written with "\r\n" renders the stored entry in the file's CR LF ending, the form the replace
  // must produce.
  EXPECT_EQ(Text(), before + Written(stored, "\r\n") + after);
  EXPECT_EQ(entry.Value(fields.Find("title")), std::string(4000, 't'));
  ASSERT_EQ(entry.slots.size(), 2u);
  EXPECT_EQ(entry.slots[1].value, "kept beyond the numbered fields");
}

// ---------------------------------------------------------------------------------------------
// Backups, the working file and the file's permissions.

TEST_F(UpdateFileTest, OneBackupPerRunHoldsTheOriginalText) {
  Open(kThree);
  // A freshly opened file has no backup yet; the flag marks that this run has already backed it
  // up.
  ASSERT_FALSE(files.Current().backupDone);
  StandAt(1);
  const store::Entry first = NewEntry("first");
  ASSERT_TRUE(Update(UpdateOperation::kReplace, &first));
  EXPECT_TRUE(files.Current().backupDone);
  EXPECT_EQ(BackupText(), kThree);

  // A second change in the same run must not overwrite the backup: it still holds the text from
  // before the first change.
  StandAt(2);
  ASSERT_TRUE(Update(UpdateOperation::kDelete));
  EXPECT_EQ(BackupText(), kThree);
  // After the delete, the first entry is the replacement and the second is gone.
  EXPECT_EQ(Text(), Written(first) + "@misc{three, title={Third}}\n");
  // Nothing but the file and its backup: no working file is left behind.
  int count = 0;
  // Two items expected: refs1.bib and refs1.bak.
  for ([[maybe_unused]] const auto& item : fs::directory_iterator(dir.Path()))
    ++count;
  EXPECT_EQ(count, 2);
}

TEST_F(UpdateFileTest, AFailedBackupAsksAndAbortLeavesTheFileAlone) {
  for (const bool abort : {true, false}) {
    SCOPED_TRACE(abort ? "Abort" : "Continue");
    Open(kThree);
    fs::create_directory(dir.Path() / "refs1.bak");  // a backup cannot take this name
    StandAt(2);
    questions.clear();
    // The scripted answer to the question: true picks Abort, false picks Continue.
    buttonAnswers = {abort};
    const store::Entry stored = NewEntry();
    EXPECT_EQ(Update(UpdateOperation::kReplace, &stored), !abort);
    EXPECT_EQ(
        questions,
        (std::vector<Question>{{" Backup failed - possible full disk. ", "Abort", "Continue"}}));
    // Neither answer marks the backup as done.
    EXPECT_FALSE(files.Current().backupDone);
    if (abort) {
      EXPECT_EQ(Text(), kThree);
      EXPECT_EQ(entry.key, "two");
      EXPECT_EQ(entry.number, 2u);
    } else {
      EXPECT_EQ(Text(), "@book{one, title={First}}\n" + kNew + "@misc{three, title={Third}}\n");
    }
    // The blocking directory is removed so the next pass starts without it.
    fs::remove(dir.Path() / "refs1.bak");
  }
}

TEST_F(UpdateFileTest, TheFileKeepsItsPermissionBits) {
  Open(kThree);
  // Owner read and write plus group read, a mode the file must still have once the update has
  // written it.
  fs::permissions(Path(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  StandAt(3);
  ASSERT_TRUE(Update(UpdateOperation::kDelete));
  EXPECT_EQ(fs::status(Path()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// The file's directory may not be written: the new text could not take the file's name there, so
// the file is read-only for the update.
TEST_F(UpdateFileTest, AnUnwritableDirectoryLeavesTheFileIntact) {
  Open(kThree);
  // Marking the backup done keeps the backup step out, so any refusal comes from putting the new
  // text in place.
  files.Current().backupDone = true;
  StandAt(2);
  testing::WriteLock lock(dir.Path());
  // Where the lock does not hold, the directory stays writable and the test cannot make its point.
  if (!lock.Holds()) GTEST_SKIP() << "this system lets the directory be written anyway";
  const store::Entry stored = NewEntry();
  const bool changed = Update(UpdateOperation::kReplace, &stored);
  // Released straight after the update so the rest of the test runs with a writable directory.
  lock.Release();
  EXPECT_FALSE(changed);
  EXPECT_EQ(messages.errors, std::vector<std::string>{" " + Path() + " is Read Only! "});
  EXPECT_EQ(Text(), kThree);
  EXPECT_EQ(entry.key, "two");
}

// The file is written by another program while the update runs (here: while it asks about the
// backup): the new text would lose that change, so it is not put in place.
TEST_F(UpdateFileTest, AFileChangedWhileTheUpdateRunsIsNotReplaced) {
  Open(kThree);
  fs::create_directory(dir.Path() / "refs1.bak");
  StandAt(2);
  const std::string changed = kThree + "% appended by another program\n";
  // onQuestion runs while the backup question is open, after the update has read the file and
  // before it puts the new text in place.
  onQuestion = [&] { dir.Write("refs1.bib", changed); };
  buttonAnswers = {false};  // Continue without a backup
  const store::Entry stored = NewEntry();
  EXPECT_FALSE(Update(UpdateOperation::kReplace, &stored));
  EXPECT_EQ(messages.errors,
            std::vector<std::string>{" File was changed by another program - nothing changed, "
                                     "please try again! "});
  EXPECT_EQ(Text(), changed);
  EXPECT_EQ(entry.key, "two");
  int count = 0;
  for ([[maybe_unused]] const auto& item : fs::directory_iterator(dir.Path()))
    ++count;
  // Two items expected: the file and the refs1.bak directory.
  EXPECT_EQ(count, 2) << "the working file was left behind";
}

// The new text cannot take the file's place (its rename fails): the file stays as it was, and the
// new text is kept for the user in the working file the message names. Continue goes on with the
// program; Abort ends it.
TEST_F(UpdateFileTest, AFailedTransferAsksAndKeepsTheFileIntact) {
  for (const bool abort : {false, true}) {
    SCOPED_TRACE(abort ? "Abort" : "Continue");
    // Each pass uses its own subdirectory, so the working file it leaves is counted apart from the
    // other pass's.
    const fs::path place = dir.Path() / (abort ? "abort" : "continue");
    fs::create_directory(place);
    const fs::path file = place / "refs.bib";
    dir.Write("seed.bib", kThree);
    // The file is written at the temporary directory's root and moved into the subdirectory.
    fs::rename(dir.Path() / "seed.bib", file);
    files.Current().fileName = file.string();
    files.Current().backupDone = true;
    // The file name changed, so the scanner is rewound before StandAt looks for entries.
    scanner.RewindFiles(entry);
    StandAt(2);
    questions.clear();
    messages.errors.clear();
    buttonAnswers = {abort};
    testing::RecordingFileSteps steps;
    // Only the first rename is set to fail, with EIO.
    steps.Fail(testing::RecordingFileSteps::Step::kRename, 1, EIO);
    fileSteps = &steps;
    const store::Entry stored = NewEntry();
    std::string fatal;
    // Abort ends the program by throwing Fatal; catching it lets both answers be checked the same
    // way.
    try {
      EXPECT_FALSE(Update(UpdateOperation::kReplace, &stored));
    } catch (const Fatal& ended) {
      fatal = ended.what();
    }
    // Put back before the checks, so nothing after this point runs on the recording steps.
    fileSteps = &platform::SystemFileSteps();
    EXPECT_EQ(
        questions,
        (std::vector<Question>{{" Error in copying AUX file to BIB file. ", "Abort", "Continue"}}));
    EXPECT_EQ(testing::TempDir::Read(file), kThree);
    std::vector<fs::path> working;
    for (const auto& item : fs::directory_iterator(place)) {
      if (item.path() != file) working.push_back(item.path());
    }
    // Exactly one other item in the subdirectory: the working file holding the new text.
    ASSERT_EQ(working.size(), 1u);
    const std::string named =
        " Latest BIB contents can be found in file " + working[0].string() + ". ";
    EXPECT_EQ(testing::TempDir::Read(working[0]),
              "@book{one, title={First}}\n" + kNew + "@misc{three, title={Third}}\n");
    if (abort) {
      EXPECT_EQ(fatal, named);
      EXPECT_TRUE(messages.errors.empty());
    } else {
      EXPECT_EQ(fatal, "");
      EXPECT_EQ(messages.errors, std::vector<std::string>{named});
      EXPECT_EQ(entry.key, "two");
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Refusals that change nothing.

TEST_F(UpdateFileTest, RefusesWithoutLinkModeOrAWorkingCopy) {
  // Each case breaks one condition: link mode on, an empty aux directory list, or an empty working
  // copy name; the last two give the same message.
  const struct {
    const char* name;
    bool link;
    std::string auxDir;
    std::string auxFile;
    std::string_view message;
  } cases[] = {
      {"LinkMode", true, "[bibdir]", "[xms]", " File changes disabled while in LINK mode! "},
      {"NoAuxDirList", false, "", "[xms]", " No valid aux file defined! "},
      {"NoWorkingCopy", false, "[bibdir]", "", " No valid aux file defined! "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(kThree);
    StandAt(1);
    files.linkMode = c.link;
    auxDir = c.auxDir;
    auxFileName = c.auxFile;
    messages.errors.clear();
    const store::Entry stored = NewEntry();
    EXPECT_FALSE(Update(UpdateOperation::kReplace, &stored));
    EXPECT_EQ(messages.errors, std::vector<std::string>{std::string(c.message)});
    EXPECT_EQ(Text(), kThree);
    // Link mode is switched back off so the next case tests only its own condition.
    files.linkMode = false;
  }
}

// ---------------------------------------------------------------------------------------------
// New files, sorted files and entry names.

TEST_F(UpdateFileTest, ANewFileGetsASortEnvironmentWhenTheSettingsAsk) {
  // Read as the table's comments give them: addToNewFiles 1 means every new file, 0 never, 2 only
  // sorted files; mode 0 is off, 1 on, 2 auto.
  const struct {
    int addToNewFiles;
    int mode;
    bool environment;
  } cases[] = {
      {1, 0, true},   // every new file
      {0, 1, false},  // never
      {2, 0, false},  // only sorted files, and the sort is off
      {2, 2, false},  // "auto": a file of fewer than two entries counts as unsorted
      {2, 1, true},   // "on": a file of fewer than two entries counts as sorted
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.addToNewFiles) + "/" + std::to_string(c.mode));
    // A file holding one empty line and no entry, so the insert creates its first entry.
    Open("\n");
    sortParameters = {};
    sortParameters.addToNewFiles = c.addToNewFiles;
    sortParameters.mode = c.mode;
    const store::Entry stored = NewEntry();
    ASSERT_TRUE(Update(UpdateOperation::kInsert, &stored));
    store::StringSink environment;
    // The expected environment is rendered by the same writer from the same settings, so the test
    // checks only whether it is written and where: after the existing empty line, before the
    // entry.
    ASSERT_TRUE(search::WriteSortEnvironment(environment, sortParameters));
    EXPECT_EQ(Text(), "\n" + (c.environment ? environment.Text() : "") + kNew);
  }
}

TEST_F(UpdateFileTest, AFileThatDoesNotExistYetIsCreatedWithTheEntry) {
  Open(kThree);
  // The current file now names a path where no file exists, and the backup counts as done.
  files.Current().fileName = (dir.Path() / "fresh.bib").string();
  files.Current().backupDone = true;
  scanner.RewindFiles(entry);
  const store::Entry stored = NewEntry();
  ASSERT_TRUE(Update(UpdateOperation::kInsert, &stored));
  // The created file holds the entry alone.
  EXPECT_EQ(Text(), kNew);
  EXPECT_EQ(entry.key, "new");
}

const std::string kSorted =
    "@book{alpha, title={A}}\n"
    "@book{charlie, title={C}}\n"
    "@book{echo, title={E}}\n";

TEST_F(UpdateFileTest, ASortedFileGetsTheEntryInItsSortedPlace) {
  const struct {
    const char* name;
    std::uint32_t standAt;
    UpdateOperation operation;
    std::string key;
    bool equivalent;
    std::string expected;
  } cases[] = {
      {"InsertInTheMiddle", 1, UpdateOperation::kInsert, "delta", false,
       "@book{alpha, title={A}}\n@book{charlie, title={C}}\n@BOOK{delta,\n  title = {N}\n}\n"
       "@book{echo, title={E}}\n"},
      {"InsertAfterAll", 1, UpdateOperation::kInsert, "zulu", false,
       kSorted + "@BOOK{zulu,\n  title = {N}\n}\n"},
      {"InsertBeforeAll", 3, UpdateOperation::kInsert, "aardvark", false,
       "@BOOK{aardvark,\n  title = {N}\n}\n" + kSorted},
      {"ReplaceUnderANewNameMovesIt", 1, UpdateOperation::kReplace, "foxtrot", false,
       "@book{charlie, title={C}}\n@book{echo, title={E}}\n@BOOK{foxtrot,\n  title = {N}\n}\n"},
      {"EquivalentReplaceStaysInPlace", 2, UpdateOperation::kReplace, "charlie", true,
       "@book{alpha, title={A}}\n@BOOK{charlie,\n  title = {N}\n}\n@book{echo, title={E}}\n"},
  };
  for (const auto& c : cases) {
    // kSorted is sorted, so on and auto give the same places; standAt decides only which entry a
    // replace removes, not where the stored one goes.
    for (const int mode : {search::kSortModeOn, search::kSortModeAuto}) {
      SCOPED_TRACE(std::string(c.name) + (mode == search::kSortModeOn ? " on" : " auto"));
      Open(kSorted);
      sortParameters = {};
      sortParameters.mode = mode;
      StandAt(c.standAt);
      const store::Entry stored = NewEntry(c.key);
      // The third argument marks the stored entry as equivalent to the current one; only the case
      // that keeps its place sets it.
      ASSERT_TRUE(Update(c.operation, &stored, c.equivalent));
      EXPECT_EQ(Text(), c.expected);
      EXPECT_EQ(entry.key, c.key);
    }
  }
}

// An entry without a name has no place in the order: a sorted file with one in between is still
// sorted, and a new entry goes where its name sorts among the named ones.
TEST_F(UpdateFileTest, AnEntryWithoutANameLeavesASortedFileSorted) {
  const std::string named = "@book{alpha, title={A}}\n@misc{, title={Unnamed}}\n";
  Open(named + "@book{echo, title={E}}\n");
  sortParameters.mode = search::kSortModeOn;
  StandAt(1);
  const store::Entry stored = NewEntry("charlie");
  ASSERT_TRUE(Update(UpdateOperation::kInsert, &stored));
  // charlie goes after the unnamed entry and before echo, and no unsorted error is reported.
  EXPECT_EQ(Text(), named + Written(stored) + "@book{echo, title={E}}\n");
  EXPECT_TRUE(messages.errors.empty());
}

const std::string kUnsorted =
    "@book{charlie, title={C}}\n"
    "@book{alpha, title={A}}\n"
    "@book{echo, title={E}}\n";

TEST_F(UpdateFileTest, SortModeOnRefusesAnUnsortedFile) {
  Open(kUnsorted);
  sortParameters.mode = search::kSortModeOn;
  StandAt(2);
  const store::Entry stored = NewEntry("delta");
  // Mode on refuses an unsorted file outright: nothing is written and the current entry stays
  // alpha, number 2.
  EXPECT_FALSE(Update(UpdateOperation::kInsert, &stored));
  EXPECT_EQ(messages.errors, std::vector<std::string>{" File is improperly sorted! "});
  EXPECT_EQ(Text(), kUnsorted);
  EXPECT_EQ(entry.key, "alpha");
  EXPECT_EQ(entry.number, 2u);
}

TEST_F(UpdateFileTest, SortModeAutoInsertsIntoAnUnsortedFileWhereTheUserStands) {
  Open(kUnsorted);
  sortParameters.mode = search::kSortModeAuto;
  // debugMessages is switched on; the notice that the file is unsorted is then what messages
  // holds.
  debugMessages = true;
  StandAt(2);
  const store::Entry stored = NewEntry("delta");
  ASSERT_TRUE(Update(UpdateOperation::kInsert, &stored));
  // The file stays unsorted and the entry goes before alpha, where the user stands.
  EXPECT_EQ(Text(),
            "@book{charlie, title={C}}\n@BOOK{delta,\n  title = {N}\n}\n"
            "@book{alpha, title={A}}\n@book{echo, title={E}}\n");
  EXPECT_EQ(messages.messages, std::vector<std::string>{std::string(kFileUnsorted)});
}

// What add and import hand over: several entries merged into a sorted file in one update.
class QueuedEntries : public NewEntrySource {
 public:
  explicit QueuedEntries(std::vector<store::Entry> entries) : entries_(std::move(entries)) {}
  // Counts how often the update asks where entries go and answers with a default insertion point.
  std::optional<InsertionPoint> ChooseInsertion() override {
    ++choices;
    return InsertionPoint{};
  }
  // Hands every entry to the queue in list order; unlike WatchingSource, it ignores Queue's
  // result.
  void QueueEntries(NewEntryQueue& queue) override {
    for (const store::Entry& queued : entries_)
      queue.Queue(queued);
  }
  int choices = 0;

 private:
  std::vector<store::Entry> entries_;
};

// Added and imported entries wait in a working file beside the working copy, not in memory; it
// is gone once the update ends, however it ends.
TEST_F(UpdateFileTest, QueuedEntriesWaitInAWorkingFileThatGoesWithTheUpdate) {
  // This lambda hides the fixture's files member inside this test; it lists the directory's file
  // names, sorted, leaving out the backup.
  const auto files = [this] {
    std::vector<std::string> names;
    for (const fs::directory_entry& file : fs::directory_iterator(dir.Path())) {
      // The backup comes with the first change and stays.
      if (file.path().extension() != ".bak") names.push_back(file.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  // Queues its entries, then looks at the directory or is ended there.
  class WatchingSource : public NewEntrySource {
   public:
    WatchingSource(std::vector<store::Entry> entries, std::function<void()> after)
        : entries_(std::move(entries)), after_(std::move(after)) {}
    std::optional<InsertionPoint> ChooseInsertion() override { return InsertionPoint{}; }
    void QueueEntries(NewEntryQueue& queue) override {
      for (const store::Entry& queued : entries_)
        ASSERT_TRUE(queue.Queue(queued));
      after_();
    }

   private:
    std::vector<store::Entry> entries_;
    std::function<void()> after_;
  };

  // This working copy name puts working files in the test's directory, where the lambda can see
  // them.
  auxFileName = (dir.Path() / "work.tmp").string();
  for (const UpdateOperation operation : {UpdateOperation::kAdd, UpdateOperation::kImport}) {
    Open(kThree);
    const std::vector<std::string> before = files();
    std::vector<std::string> during;
    WatchingSource source({NewEntry("four"), NewEntry("five")}, [&] { during = files(); });
    ASSERT_TRUE(Update(operation, nullptr, false, &source));
    // While entries wait, exactly one more file exists: the queue's working file.
    EXPECT_EQ(during.size(), before.size() + 1);
    EXPECT_EQ(Text(), kThree + Written(NewEntry("four")) + Written(NewEntry("five")));
    EXPECT_EQ(files(), before);

    Open(kThree);
    // An exception thrown from inside QueueEntries must still remove the working file and leave
    // the text unchanged.
    WatchingSource ended({NewEntry("four")}, [] { throw std::runtime_error("ended"); });
    EXPECT_THROW(Update(operation, nullptr, false, &ended), std::runtime_error);
    EXPECT_EQ(files(), before);
    EXPECT_EQ(Text(), kThree);
  }
}

TEST_F(UpdateFileTest, QueuedEntriesMergeIntoASortedFileEqualKeysInQueueOrder) {
  Open(kSorted);
  sortParameters.mode = search::kSortModeOn;
  // Two delta entries with different titles show the order equal names end up in.
  QueuedEntries source({NewEntry("zulu"), NewEntry("delta", "first"), NewEntry("bravo"),
                        NewEntry("yankee"), NewEntry("delta", "second")});
  ASSERT_TRUE(Update(UpdateOperation::kAdd, nullptr, false, &source));
  EXPECT_EQ(source.choices, 0);  // a sorted file needs no question where they go
  EXPECT_EQ(Text(), "@book{alpha, title={A}}\n" + Written(NewEntry("bravo")) +
                        "@book{charlie, title={C}}\n" + Written(NewEntry("delta", "first")) +
                        Written(NewEntry("delta", "second")) + "@book{echo, title={E}}\n" +
                        Written(NewEntry("yankee")) + Written(NewEntry("zulu")));
  // The merge writes in sorted order: the entry written last is the one that sorts last.
  EXPECT_EQ(entry.key, "zulu");
}

TEST_F(UpdateFileTest, QueuedEntriesGoWhereTheUserChoseInAnUnsortedFile) {
  Open(kUnsorted);
  QueuedEntries source({NewEntry("x"), NewEntry("y")});
  // An unsorted file makes the source choose once; the default point it returns puts both entries
  // after the last, in queue order.
  ASSERT_TRUE(Update(UpdateOperation::kImport, nullptr, false, &source));
  EXPECT_EQ(source.choices, 1);
  EXPECT_EQ(Text(), kUnsorted + Written(NewEntry("x")) + Written(NewEntry("y")));
  EXPECT_EQ(entry.key, "y");
}

TEST_F(UpdateFileTest, ADuplicateNameIsAskedAboutBeforeAnythingChanges) {
  // With CheckDuplicate on, storing a name the file already holds asks for another name before
  // anything is written.
  settings.CheckDuplicate = true;
  const std::string duplicate = " The name \"two\" already exists! ";
  // Another name typed: the entry is stored under it.
  Open(kThree);
  StandAt(1);
  // The scripted reply to the name question; namesAsked records which name the question was about.
  nameAnswers = {"four"};
  const store::Entry stored = NewEntry("two");
  ASSERT_TRUE(Update(UpdateOperation::kInsert, &stored));
  EXPECT_EQ(messages.errors, std::vector<std::string>{duplicate});
  EXPECT_EQ(namesAsked, std::vector<std::string>{"two"});
  EXPECT_EQ(Text(), Written(NewEntry("four")) + kThree);
  EXPECT_EQ(entry.key, "four");

  // No name given: nothing changes and the current entry is put back.
  Open(kThree);
  StandAt(3);
  messages.errors.clear();
  // No further name is scripted, so the question ends without one and the insert is refused.
  EXPECT_FALSE(Update(UpdateOperation::kInsert, &stored));
  EXPECT_EQ(messages.errors, std::vector<std::string>{duplicate});
  EXPECT_EQ(Text(), kThree);
  EXPECT_EQ(entry.key, "three");

  // An entry stored again under its own name is no duplicate of itself.
  Open(kThree);
  StandAt(2);
  messages.errors.clear();
  // Replacing "two" with an entry also named "two" raises no duplicate question and no error.
  ASSERT_TRUE(Update(UpdateOperation::kReplace, &stored));
  EXPECT_TRUE(messages.errors.empty());
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ(Text(),
            "@book{one, title={First}}\n" + Written(stored) + "@misc{three, title={Third}}\n");
}

// ---------------------------------------------------------------------------------------------
// What the user sees while it runs.

// A sort pattern file that cannot be read is told at the first update, not at every one after
// it; other sort settings tell it again.
TEST_F(UpdateFileTest, AnUnreadableSortPatternFileIsToldOnce) {
  Open(kThree);
  // A sort order and a pattern file whose text cannot be read as a pattern.
  sortParameters.sortTypeOrder = {3, 1, 0};
  sortParameters.patternFile = dir.Write("bad.ptn", "too short");
  settings.CheckDuplicate = true;
  const struct {
    const char* key;
    bool nameAscending;
    std::size_t told;  // errors so far
  } updates[] = {{"a1", true, 1}, {"a2", true, 1}, {"a3", true, 1}, {"a4", false, 2}};
  for (const auto& u : updates) {
    SCOPED_TRACE(u.key);
    sortParameters.nameAscending = u.nameAscending;
    StandAt(1);
    const store::Entry stored = NewEntry(u.key);
    ASSERT_TRUE(Update(UpdateOperation::kReplace, &stored));
    EXPECT_EQ(messages.errors.size(), u.told);
  }
  EXPECT_EQ(messages.errors.back(), " Couldn't open pattern file! ");
}

TEST_F(UpdateFileTest, ReportsEveryStepAtDebugLevelOne) {
  Open(kThree);
  settings.DebugLevel = 1;
  debugMessages = true;
  StandAt(2);
  const store::Entry stored = NewEntry();
  ASSERT_TRUE(Update(UpdateOperation::kReplace, &stored));
  // kEntriesNotEquivalent comes first because the replace is not marked equivalent; backup, aux
  // stream and head report before and after themselves, while new entries, tail and transfer
  // report only after.
  EXPECT_EQ(messages.messages,
            (std::vector<std::string>{std::string(kEntriesNotEquivalent), "Before Backup",
                                      "After Backup", "Before creating aux stream",
                                      "After creating aux stream", "Before writing head",
                                      "After writing head", "After writing new entries",
                                      "After writing tail", "After transferring to bib"}));
  // The wait indicator is switched on once, then off once.
  EXPECT_EQ(waits, (std::vector<bool>{true, false}));
}

TEST_F(UpdateFileTest, AStoredEntryOutsideThePatternSwitchesThePatternOff) {
  Open(kThree);
  // A pattern set by hand: one term on the title field with the text "Second".
  pattern.program[0] = 1;
  pattern.programLength = 1;
  pattern.termCount = 1;
  pattern.depth = 1;
  pattern.texts[0] = "Second";
  pattern.fieldCounts[0] = 1;
  pattern.fieldLists[0][0] = static_cast<std::uint8_t>(fields.Find("title"));
  pattern.active = true;
  StandAt(1);
  // With the pattern active, entry 1 is "two", the one entry whose title holds that text.
  ASSERT_EQ(entry.key, "two");
  const store::Entry stored = NewEntry("new", "Elsewhere");
  // The stored title does not hold it, so once the new entry is current the pattern is off; it
  // still goes before two, where the user stood.
  ASSERT_TRUE(Update(UpdateOperation::kInsert, &stored));
  EXPECT_FALSE(pattern.active);
  EXPECT_EQ(entry.key, "new");
  EXPECT_EQ(Text(), "@book{one, title={First}}\n" + Written(stored) +
                        "@article{two, title={Second}}\n@misc{three, title={Third}}\n");
}

}  // namespace
}  // namespace quarto::update

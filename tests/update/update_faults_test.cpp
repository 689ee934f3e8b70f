// An update meets a fault of the machine or of another program between reading the file and
// saving it: a full disk, a limit on file sizes, a file or directory that may not be written, a
// file changed or deleted meanwhile, an end asked for while a question waits, a kill. Each time
// the user is told in a box, the file (and its backup) stays whole, and no working file is left.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "screen/terminal.h"
#include "store/aux_location.h"
#include "store/writer.h"
#include "support/file_faults.h"
#include "support/recording_file_steps.h"
#include "update/update_faults_fixture.h"
#include "update/update_fixture.h"
#include "update/update_transaction.h"

namespace quarto::update {
namespace {

namespace fs = std::filesystem;
using testing::FileSizeLimit;
using testing::KillWhileRepeating;
using testing::Listed;
using testing::NamesIn;
using testing::SmallDisk;
using testing::TempDir;
using testing::WriteLock;

// ---------------------------------------------------------------------------------------------
// Too little room: a small disk, or a limit on the size of the files the process may write.

enum class BackupAfter { kNone, kOld, kOriginal };

struct RoomCase {
  const char* name;
  std::uint64_t leaveBytes;  // free on the disk, or the largest file the process may write
  bool backupDone;
  bool oldBackup;            // a backup of an earlier run lies beside the file
  std::deque<bool> answers;  // to the backup question: true = Abort
  std::vector<Question> asked;
  std::vector<std::string> errors;
  BackupAfter backup;
  // The backup may be a hard link, which needs no room; else it is a copy.
  bool linkable = false;
};

void ExpectBackup(const fs::path& directory, BackupAfter backup) {
  const fs::path name = directory / "refs.bak";
  switch (backup) {
    case BackupAfter::kNone:
      EXPECT_FALSE(fs::exists(name));
      break;
    case BackupAfter::kOld:
      EXPECT_EQ(TempDir::Read(name), kOldBackup) << "the earlier backup was not kept whole";
      break;
    case BackupAfter::kOriginal:
      EXPECT_TRUE(TempDir::Read(name) == kOriginal) << "the backup is not the whole original";
      break;
  }
}

TEST_F(UpdateFaultsTest, AFullDiskIsToldAndLeavesTheFileAndItsBackupWhole) {
  if (const SmallDisk probe(dir.Path() / "probe", 64 * 1024); !probe.Mounted()) {
    GTEST_SKIP() << "no full disk to be had: " << probe.Reason();
  }
  const std::uint64_t size = kOriginal.size();
  const std::vector<RoomCase> cases = {
      {"RoomForTheBackupButNotForTheNewText",
       size + size / 2,
       false,
       false,
       {},
       {},
       {kNewTextFailedBox},
       BackupAfter::kOriginal},
      {"NoRoomForTheBackupContinue",
       size / 2,
       false,
       true,
       {false},
       {kBackupQuestion},
       {kNewTextFailedBox},
       BackupAfter::kOld},
      {"NoRoomForTheBackupAbort",
       size / 2,
       false,
       true,
       {true},
       {kBackupQuestion},
       {},
       BackupAfter::kOld},
      {"BackupDoneNoRoomForTheNewText",
       size / 2,
       true,
       false,
       {},
       {},
       {kNewTextFailedBox},
       BackupAfter::kNone},
      {"NoRoomButTheBackupIsALink",
       size / 2,
       false,
       true,
       {},
       {},
       {kNewTextFailedBox},
       BackupAfter::kOriginal,
       true},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const RoomCase& c = cases[i];
    SCOPED_TRACE(c.name);
    fileSteps = c.linkable ? &platform::SystemFileSteps() : &noHardLinks;
    const SmallDisk disk(dir.Path() / ("disk" + std::to_string(i)), 1024 * 1024);
    ASSERT_TRUE(disk.Mounted()) << disk.Reason();
    OpenIn(disk.Path(), c.backupDone);
    if (c.oldBackup) WriteFile(disk.Path() / "refs.bak", kOldBackup);
    disk.FillLeaving(c.leaveBytes);
    ASSERT_LT(disk.FreeBytes(), c.leaveBytes + 8192);
    std::set<std::string> names = NamesIn(disk.Path());
    if (c.backup == BackupAfter::kOriginal) names.insert("refs.bak");
    buttonAnswers = c.answers;

    EXPECT_FALSE(Replace());
    ExpectRefused(c.errors, c.asked, disk.Path(), names);
    ExpectBackup(disk.Path(), c.backup);
  }
}

// The same shortage without privileges: a write beyond the limit fails with EFBIG, which the
// update treats like a full disk.
TEST_F(UpdateFaultsTest, AFileSizeLimitFailsTheWritesLikeAFullDisk) {
  const std::uint64_t half = kOriginal.size() / 2;
  const std::vector<RoomCase> cases = {
      {"BackupDoneNewTextTooLarge",
       half,
       true,
       false,
       {},
       {},
       {kNewTextFailedBox},
       BackupAfter::kNone},
      {"BackupTooLargeContinue",
       half,
       false,
       true,
       {false},
       {kBackupQuestion},
       {kNewTextFailedBox},
       BackupAfter::kOld},
      {"BackupTooLargeAbort",
       half,
       false,
       false,
       {true},
       {kBackupQuestion},
       {},
       BackupAfter::kNone},
      {"TheBackupIsALinkNewTextTooLarge",
       half,
       false,
       true,
       {},
       {},
       {kNewTextFailedBox},
       BackupAfter::kOriginal,
       true},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const RoomCase& c = cases[i];
    SCOPED_TRACE(c.name);
    fileSteps = c.linkable ? &platform::SystemFileSteps() : &noHardLinks;
    const fs::path directory = dir.Path() / ("limited" + std::to_string(i));
    OpenIn(directory, c.backupDone);
    if (c.oldBackup) WriteFile(directory / "refs.bak", kOldBackup);
    const std::set<std::string> names = NamesIn(directory);
    buttonAnswers = c.answers;
    bool changed = true;
    {
      const FileSizeLimit limit(c.leaveBytes);
      changed = Replace();
    }
    EXPECT_FALSE(changed);
    ExpectRefused(c.errors, c.asked, directory, names);
    ExpectBackup(directory, c.backup);
  }
}

// ---------------------------------------------------------------------------------------------
// Files and directories that may not be written.

// The user (or another program) made the file read-only after it was read, before the update or
// while it asked about the backup: the protection stands, and nothing is replaced.
TEST_F(UpdateFaultsTest, AFileMadeReadOnlyIsNotReplaced) {
  for (const bool whileAsking : {false, true}) {
    SCOPED_TRACE(whileAsking ? "WhileTheUpdateAsks" : "BeforeTheUpdate");
    const fs::path directory = dir.Path() / (whileAsking ? "asking" : "before");
    OpenIn(directory);
    std::optional<WriteLock> lock;
    std::vector<Question> asked;
    if (whileAsking) {
      fs::create_directory(directory / "refs.bak");  // the backup fails, so the update asks
      onQuestion = [&] { lock.emplace(Path()); };
      buttonAnswers = {false};
      asked = {kBackupQuestion};
    } else {
      lock.emplace(Path());
      if (!lock->Holds()) GTEST_SKIP() << "this system lets the file be written anyway";
    }
    const std::set<std::string> names = NamesIn(directory);

    EXPECT_FALSE(Replace());
    ASSERT_TRUE(lock.has_value());
    if (!lock->Holds()) GTEST_SKIP() << "this system lets the file be written anyway";
    ExpectRefused({ReadOnlyBox(Path())}, asked, directory, names);
    lock.reset();
    onQuestion = nullptr;
  }
}

// The directory of the file, where the new text must take the file's name, may not be written:
// the file is read-only for an update, which says so before it makes a backup or a new text.
TEST_F(UpdateFaultsTest, AnUnwritableDirectoryIsToldAsReadOnlyAndChangesNothing) {
  for (const bool backupDone : {true, false}) {
    SCOPED_TRACE(backupDone ? "BackupDone" : "BackupToMake");
    const fs::path directory = dir.Path() / (backupDone ? "done" : "tomake");
    OpenIn(directory, backupDone);
    const std::set<std::string> names = NamesIn(directory);
    WriteLock lock(directory);
    if (!lock.Holds()) GTEST_SKIP() << "this system lets the directory be written anyway";
    EXPECT_FALSE(Replace());
    lock.Release();
    ExpectRefused({ReadOnlyBox(Path())}, {}, directory, names);
  }
}

// The file is reached through a link, and the directory of the file it points to may not be
// written: the rename that replaces the file cannot be made there, so the file is read-only.
TEST_F(UpdateFaultsTest, ALinkIntoAnUnwritableDirectoryIsToldAsReadOnly) {
  OpenThroughLink();
  const fs::path real = Real();
  const fs::path link = Link();
  const std::set<std::string> names = NamesIn(dir.Path());
  WriteLock lock(real);
  if (!lock.Holds()) GTEST_SKIP() << "this system lets the directory be written anyway";
  EXPECT_FALSE(Replace());
  lock.Release();
  ExpectRefused({ReadOnlyBox(link.string())}, {}, dir.Path(), names);
  EXPECT_EQ(NamesIn(real), std::set<std::string>{"refs.bib"});
}

// The working-copy directory chosen at start-up (not the file's own) may not be written any
// more: the new text is made beside the file in any case, so the update goes through, and that
// directory holds only the working copy's name the session keeps until its end.
TEST_F(UpdateFaultsTest, AnUnwritableWorkingCopyDirectoryDoesNotStopTheUpdate) {
  const fs::path aux = dir.Path() / "aux";
  fs::create_directory(aux);
  auxDir = aux.string();
  auxFileName = store::CreateUniqueFile(aux.string() + "/");
  ASSERT_FALSE(auxFileName.empty());
  const fs::path directory = dir.Path() / "bib";
  OpenIn(directory);
  const std::set<std::string> auxNames = NamesIn(aux);
  WriteLock lock(aux);
  if (!lock.Holds()) GTEST_SKIP() << "this system lets the directory be written anyway";

  EXPECT_TRUE(Replace());
  lock.Release();
  EXPECT_TRUE(messages.errors.empty()) << messages.errors.front();
  EXPECT_TRUE(TempDir::Read(Path()) == Replaced()) << "not the new text";
  EXPECT_TRUE(TempDir::Read(directory / "refs.bak") == kOriginal) << "the backup is not whole";
  EXPECT_EQ(NamesIn(directory), (std::set<std::string>{"refs.bak", "refs.bib"}));
  EXPECT_EQ(NamesIn(aux), auxNames);
}

// A file reached through a link into another directory gets a copy of its new text there; the
// new text made beside the link is not needed afterwards and goes.
TEST_F(UpdateFaultsTest, AnUpdateThroughALinkLeavesNoWorkingFile) {
  OpenThroughLink();
  const fs::path real = Real();
  const fs::path link = Link();
  EXPECT_TRUE(Replace());
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(TempDir::Read(real / "refs.bib") == Replaced()) << "not the new text";
  EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"link.bak", "link.bib", "real"}));
  EXPECT_EQ(NamesIn(real), std::set<std::string>{"refs.bib"});
}

// ---------------------------------------------------------------------------------------------
// Another program at work on the same file.

struct OtherProgramCase {
  const char* name;
  UpdateOperation operation;
  bool whileAsking;  // during the backup question; otherwise after reading, before the command
  std::function<void(const fs::path& file)> change;
  std::string expected;  // what the file holds afterwards; empty: it does not exist
};

// Whatever the other program left stays exactly so: the update neither writes over it nor
// makes a deleted file again.
TEST_F(UpdateFaultsTest, AFileChangedOrDeletedByAnotherProgramIsNotWrittenOver) {
  const std::string moved = "% a line another program put first\n" + kOriginal;
  const std::string rewritten = "@book{other, title={Another program's file}}\n";
  const auto prepend = [&](const fs::path& file) { dir.Write(file.filename().string(), moved); };
  const auto remove = [](const fs::path& file) { fs::remove(file); };
  // As editors save: a new file renamed over the old one.
  const auto replace = [&](const fs::path& file) {
    fs::rename(dir.Write("other.tmp", rewritten), file);
  };
  // The entry itself rewritten in its place: its header line and key stay where they were.
  const std::string entryRewritten =
      kBefore + "@article{two, title={Second, as another program left it}}\n" + kAfter;
  const auto rewriteEntry = [&](const fs::path& file) {
    dir.Write(file.filename().string(), entryRewritten);
  };
  const std::vector<OtherProgramCase> cases = {
      {"EntryRewrittenBeforeAnEdit", UpdateOperation::kReplace, false, rewriteEntry,
       entryRewritten},
      {"EntryRewrittenBeforeACut", UpdateOperation::kDelete, false, rewriteEntry, entryRewritten},
      // A line put in above moves the entry without changing it: update_moved_entry_test.cpp.
      {"DeletedBeforeAnEdit", UpdateOperation::kReplace, false, remove, ""},
      {"DeletedBeforeACut", UpdateOperation::kDelete, false, remove, ""},
      {"DeletedWhileAnEditAsks", UpdateOperation::kReplace, true, remove, ""},
      {"ReplacedWhileAnEditAsks", UpdateOperation::kReplace, true, replace, rewritten},
      {"ChangedWhileAPasteAsks", UpdateOperation::kInsert, true, prepend, moved},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const OtherProgramCase& c = cases[i];
    SCOPED_TRACE(c.name);
    // The file lies directly in the test's directory, where the other program writes.
    OpenIn(dir.Path(), /*backupDone=*/!c.whileAsking);
    const fs::path file = Path();
    const fs::path backupBlocker = dir.Path() / "refs.bak";
    std::vector<Question> asked;
    if (c.whileAsking) {
      fs::create_directory(backupBlocker);
      onQuestion = [&] { c.change(file); };
      buttonAnswers = {false};
      asked = {kBackupQuestion};
    } else {
      c.change(file);
    }
    const store::Entry edited = Edited();
    EXPECT_FALSE(Update(c.operation, &edited));
    ASSERT_FALSE(messages.errors.empty());
    EXPECT_EQ(messages.errors.front(), kFileChangedBox);
    EXPECT_EQ(questions, asked);
    if (c.expected.empty()) {
      EXPECT_FALSE(fs::exists(file)) << "the deleted file was made again";
    } else {
      EXPECT_TRUE(TempDir::Read(file) == c.expected) << "not what the other program left";
    }
    std::set<std::string> names;
    if (!c.expected.empty()) names.insert("refs.bib");
    if (c.whileAsking) names.insert("refs.bak");
    EXPECT_EQ(NamesIn(dir.Path()), names);
    fs::remove_all(backupBlocker);
    fs::remove(file);
    onQuestion = nullptr;
  }
}

// Pasting with nothing current stores the entry at the end; the file went meanwhile. It is not
// made again holding the pasted entry alone.
TEST_F(UpdateFaultsTest, APasteIntoADeletedFileDoesNotMakeItAgain) {
  OpenIn(dir.Path(), /*backupDone=*/true);
  scanner.RewindFiles(entry);
  ASSERT_EQ(entry.number, 0u);
  fs::remove(Path());
  const store::Entry pasted = Edited();
  EXPECT_FALSE(Update(UpdateOperation::kInsert, &pasted));
  ASSERT_FALSE(messages.errors.empty());
  EXPECT_EQ(messages.errors.front(), kFileChangedBox);
  EXPECT_TRUE(NamesIn(dir.Path()).empty()) << Listed(NamesIn(dir.Path()));
}

// Another program added to the file without moving the entry: the update is made on the file as
// it now is, and both changes are kept.
TEST_F(UpdateFaultsTest, AChangeElsewhereByAnotherProgramIsKeptWithTheUpdate) {
  OpenIn(dir.Path());
  const std::string appended = "% appended by another program\n";
  std::ofstream(Path(), std::ios::app | std::ios::binary) << appended;
  EXPECT_TRUE(Replace());
  EXPECT_TRUE(messages.errors.empty()) << messages.errors.front();
  EXPECT_TRUE(TempDir::Read(Path()) == Replaced() + appended) << "a change was lost";
  EXPECT_TRUE(TempDir::Read(dir.Path() / "refs.bak") == kOriginal + appended)
      << "the backup is not the file as it was";
  EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"refs.bak", "refs.bib"}));
}

// ---------------------------------------------------------------------------------------------
// The end of the program, asked for or forced.

// SIGTERM or SIGHUP arrives while a question of the update waits for the user: the end request
// leaves the update, and the working file holding the new text goes with it.
TEST_F(UpdateFaultsTest, AnEndAskedForWhileAQuestionWaitsLeavesNoWorkingFile) {
  const struct {
    const char* name;
    bool unbalanced;  // the writer asks about the entry's braces while the new text is written
    std::vector<Question> asked;
  } cases[] = {
      {"WhileTheWriterAsks", true, {}},
      {"WhileTheCopyBackQuestionWaits", false, {kCopyBackQuestion}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path top = dir.Path() / (c.unbalanced ? "writer" : "copyback");
    OpenIn(top, /*backupDone=*/true);
    // The new text cannot take the file's name: its rename fails.
    testing::RecordingFileSteps steps;
    steps.Fail(testing::RecordingFileSteps::Step::kRename, 1, EIO);
    fileSteps = &steps;
    const std::set<std::string> names = NamesIn(top);
    onQuestion = [] { throw screen::TerminationRequested("SIGTERM"); };
    buttonAnswers = {false};
    const store::Entry stored =
        Make("article", "two", {{"title", c.unbalanced ? "{open" : "closed"}});
    EXPECT_THROW(Update(UpdateOperation::kReplace, &stored), screen::TerminationRequested);
    onQuestion = nullptr;
    fileSteps = &platform::SystemFileSteps();
    if (c.unbalanced) {
      ASSERT_EQ(questions.size(), 1u);
      EXPECT_EQ(questions[0].label1, "OK");
    } else {
      EXPECT_EQ(questions, c.asked);
    }
    EXPECT_TRUE(TempDir::Read(Path()) == kOriginal) << "the file changed";
    EXPECT_EQ(NamesIn(top), names) << "before: " << Listed(names);
  }
}

// Cut, Paste and Edit in turn, each killed outright at a random moment: the file is always one
// of the whole texts the commands produce, and a backup made on the way is the original text.
TEST_F(UpdateFaultsTest, AKilledCutPasteOrEditLeavesAWholeTextAndAWholeBackup) {
  constexpr std::uint32_t kTarget = 1500;
  std::string original;
  const std::string filler(300, 'f');
  for (std::uint32_t n = 1; n <= 2 * kTarget; ++n) {
    original += "% comment " + std::to_string(n) + "\n@article{key" + std::to_string(n) +
                ",\n  title = {Title " + std::to_string(n) + "},\n  note = {" + filler + "}\n}\n";
  }
  const store::Entry pasted = Make("book", "pasted", {{"title", "Pasted"}, {"note", filler}});
  const store::Entry edited = Make("book", "pasted", {{"title", "Edited"}});
  // One step of the cycle: Cut the entry, Paste the clipboard in its place, Edit what was pasted.
  const auto step = [&](long round) {
    switch (round % 3) {
      case 0:
        return Update(UpdateOperation::kDelete);
      case 1:
        return Update(UpdateOperation::kInsert, &pasted);
      default:
        return Update(UpdateOperation::kReplace, &edited);
    }
  };
  // A killed run may leave its working file: only the next run's own files count.
  const auto openOriginal = [&] {
    for (const std::string& name : NamesIn(dir.Path()))
      fs::remove_all(dir.Path() / name);
    Open(original);
    files.Current().backupDone = false;
    StandAt(kTarget);
  };

  // Every whole text the cycle passes through, and how long one step takes here.
  openOriginal();
  std::set<std::string> complete = {original};
  const auto start = std::chrono::steady_clock::now();
  for (long round = 0; round < 6; ++round) {
    ASSERT_TRUE(step(round)) << round;
    ASSERT_EQ(entry.number, kTarget);
    complete.insert(Text());
  }
  ASSERT_EQ(complete.size(), 4u);
  const auto cycle = std::chrono::duration_cast<std::chrono::microseconds>(
                         std::chrono::steady_clock::now() - start)
                         .count();

  std::mt19937 random(20261212);
  std::uniform_int_distribution<long> delay(0, cycle);
  std::set<std::string> reached;
  for (int run = 0; run < 30; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    openOriginal();
    ASSERT_TRUE(KillWhileRepeating(step, delay(random)));

    const std::string text = Text();
    EXPECT_EQ(complete.count(text), 1u) << "a file of " << text.size() << " bytes is no whole text";
    reached.insert(text);
    const fs::path backup = dir.Path() / "refs1.bak";
    if (fs::exists(backup)) {
      EXPECT_TRUE(TempDir::Read(backup) == original) << "the backup is not the original";
    }
  }
  // The kills fell inside the cycle, not only before its first step.
  EXPECT_GT(reached.size(), 1u);
}

}  // namespace
}  // namespace quarto::update

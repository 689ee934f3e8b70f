// What an update promises about the disk, seen through the steps it takes: the new text is
// written, synced and closed before it takes the file's name under a lock, and the directory is
// synced after. Any one step failing with EIO or ENOSPC leaves the file whole, keeps the user's
// new text where the message says, leaves no other working file and shows the right box. Two
// updates of the same file at once do not lose either change silently.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <deque>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/fatal.h"
#include "support/recording_file_steps.h"
#include "update/update_faults_fixture.h"

namespace quarto::update {
namespace {

namespace fs = std::filesystem;
using testing::NamesIn;
using testing::RecordingFileSteps;
using testing::TempDir;
using Step = RecordingFileSteps::Step;

class UpdateDurabilityTest : public UpdateFaultsTest {
 protected:
  // The names in the test's directory that are neither the file nor its backup.
  std::vector<std::string> Others() const {
    std::vector<std::string> others;
    for (const std::string& name : NamesIn(dir.Path())) {
      if (name != "refs.bib" && name != "refs.bak") others.push_back(name);
    }
    return others;
  }

  RecordingFileSteps steps;
};

TEST_F(UpdateDurabilityTest, TheNewTextReachesTheDiskBeforeItTakesTheNameUnderALock) {
  const std::vector<std::string> newText = {
      // The new text, written beside the file.
      "write .quarto-*", "fsync .quarto-*", "close .quarto-*",
      // Its place taken with the file locked from the last check to the rename: it took the
      // file's attributes before its sync, and needs no second one.
      "lock refs.bib", "close .quarto-*", "rename .quarto-* refs.bib", "fsync directory",
      "unlock refs.bib"};
  const struct {
    const char* name;
    bool links;
    std::vector<std::string> backup;
  } cases[] = {
      // A second name of the file that takes the backup's name.
      {"linked", true, {"link refs.bib .quarto-*", "rename .quarto-* refs.bak", "fsync directory"}},
      // Where no link can be made, a copy that reaches the disk, then takes the backup's name.
      {"copied",
       false,
       {"link refs.bib .quarto-*", "write .quarto-*", "fsync .quarto-*", "close .quarto-*",
        "rename .quarto-* refs.bak", "fsync directory"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& name : NamesIn(dir.Path()))
      fs::remove_all(dir.Path() / name);
    OpenIn(dir.Path());
    RecordingFileSteps recording;
    if (!c.links) recording.Fail(Step::kLink, 1, EPERM);
    fileSteps = &recording;
    ASSERT_TRUE(Replace());
    fileSteps = &platform::SystemFileSteps();
    EXPECT_TRUE(TempDir::Read(Path()) == Replaced());
    EXPECT_TRUE(TempDir::Read(dir.Path() / "refs.bak") == kOriginal);
    std::vector<std::string> expected = c.backup;
    expected.insert(expected.end(), newText.begin(), newText.end());
    EXPECT_EQ(recording.Calls(), expected);
  }
}

// The new text takes the file's permission bits before its one sync. Bits changed while the
// update ran are given at the rename, with a second sync; when that sync fails, the new text is
// kept in its working file, which the box names.
TEST_F(UpdateDurabilityTest, TheNewTextIsSyncedOnceUnlessTheFilesBitsChangeMeanwhile) {
  const struct {
    const char* name;
    bool changeBits;
    bool failSecondSync;
    std::vector<std::string> afterLock;
    fs::perms bits;
  } cases[] = {
      {"BitsKept",
       false,
       false,
       {"close .quarto-*", "rename .quarto-* refs.bib", "fsync directory", "unlock refs.bib"},
       fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read},
      {"BitsChanged",
       true,
       false,
       {"fsync .quarto-*", "close .quarto-*", "rename .quarto-* refs.bib", "fsync directory",
        "unlock refs.bib"},
       fs::perms::owner_read | fs::perms::owner_write},
      {"BitsChangedAndTheSyncFails",
       true,
       true,
       {"fsync .quarto-*", "unlock refs.bib"},
       fs::perms::owner_read | fs::perms::owner_write},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& name : NamesIn(dir.Path()))
      fs::remove_all(dir.Path() / name);
    OpenIn(dir.Path(), /*backupDone=*/true);
    fs::permissions(Path(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    RecordingFileSteps recording;
    if (c.changeBits) {
      recording.Before(Step::kLock, 1, [this] {
        fs::permissions(Path(), fs::perms::owner_read | fs::perms::owner_write);
      });
    }
    if (c.failSecondSync) recording.Fail(Step::kSync, 2, EIO);
    buttonAnswers = {false};  // Continue, when the copy back fails
    messages.errors.clear();
    questions.clear();
    fileSteps = &recording;
    const bool changed = Replace();
    fileSteps = &platform::SystemFileSteps();

    std::vector<std::string> expected = {"write .quarto-*", "fsync .quarto-*", "close .quarto-*",
                                         "lock refs.bib"};
    expected.insert(expected.end(), c.afterLock.begin(), c.afterLock.end());
    EXPECT_EQ(recording.Calls(), expected);
    EXPECT_EQ(fs::status(Path()).permissions(), c.bits);
    EXPECT_EQ(changed, !c.failSecondSync);
    if (c.failSecondSync) {
      EXPECT_TRUE(TempDir::Read(Path()) == kOriginal);
      EXPECT_EQ(questions, std::vector<Question>{kCopyBackQuestion});
      const std::vector<std::string> others = Others();
      ASSERT_EQ(others.size(), 1u);
      const std::string kept = (dir.Path() / others[0]).string();
      EXPECT_TRUE(TempDir::Read(kept) == Replaced());
      EXPECT_EQ(messages.errors, std::vector<std::string>{LatestContentsBox(kept)});
    } else {
      EXPECT_TRUE(TempDir::Read(Path()) == Replaced());
      EXPECT_TRUE(Others().empty());
    }
  }
}

// How an update that met a failing step ends.
enum class Ending {
  kRefused,   // nothing changed; the working file is gone, the edit is on the clipboard
  kKept,      // nothing changed; the new text is kept in a working file the box names
  kEnded,     // the program ends, naming the working file that keeps the new text
  kReplaced,  // the file holds the new text
};

struct StepFault {
  const char* name;
  Step step;
  int occurrence;  // which call of the step fails, from 1
  bool backupDone;
  std::deque<bool> answers;  // true: Abort
  std::vector<Question> asked;
  std::vector<std::string> errors;  // besides the box that names a kept working file
  Ending ending;
  bool backup;                       // refs.bak holds the original text afterwards
  std::vector<std::string> notes{};  // the message boxes
  bool links = false;                // the backup may be a link; else it is copied
};

// What a refusal adds to its box, or says in a box of its own, when it keeps the edit.
const std::string kOnClipboard = " Your entry is on the clipboard - Paste brings it back. ";
const std::string kNewTextFailedKept = kNewTextFailedBox + kOnClipboard;

TEST_F(UpdateDurabilityTest, AFailingStepKeepsTheFileWholeAndTheNewTextWhereTheBoxSays) {
  const std::vector<StepFault> cases = {
      {"WriteOfTheNewText",
       Step::kWrite,
       1,
       true,
       {},
       {},
       {kNewTextFailedKept},
       Ending::kRefused,
       false},
      {"SyncOfTheNewText",
       Step::kSync,
       1,
       true,
       {},
       {},
       {kNewTextFailedKept},
       Ending::kRefused,
       false},
      {"CloseOfTheNewText",
       Step::kClose,
       1,
       true,
       {},
       {},
       {kNewTextFailedKept},
       Ending::kRefused,
       false},
      {"CloseBeforeTheRenameContinue",
       Step::kClose,
       2,
       true,
       {false},
       {kCopyBackQuestion},
       {},
       Ending::kKept,
       false},
      {"RenameContinue",
       Step::kRename,
       1,
       true,
       {false},
       {kCopyBackQuestion},
       {},
       Ending::kKept,
       false},
      {"RenameAbort",
       Step::kRename,
       1,
       true,
       {true},
       {kCopyBackQuestion},
       {},
       Ending::kEnded,
       false},
      // The new text stands under the name by then: nothing is left to tell or to keep.
      {"SyncOfTheDirectory", Step::kSyncDirectory, 1, true, {}, {}, {}, Ending::kReplaced, false},
      {"WriteOfTheBackupContinue",
       Step::kWrite,
       1,
       false,
       {false},
       {kBackupQuestion},
       {},
       Ending::kReplaced,
       false},
      {"SyncOfTheBackupAbort",
       Step::kSync,
       1,
       false,
       {true},
       {kBackupQuestion},
       {},
       Ending::kRefused,
       false,
       {kOnClipboard}},
      {"RenameOfTheBackupAbort",
       Step::kRename,
       1,
       false,
       {true},
       {kBackupQuestion},
       {},
       Ending::kRefused,
       false,
       {kOnClipboard}},
      {"SyncOfTheBackupDirectory",
       Step::kSyncDirectory,
       1,
       false,
       {},
       {},
       {},
       Ending::kReplaced,
       true},
      {"WriteOfTheNewTextAfterTheBackup",
       Step::kWrite,
       2,
       false,
       {},
       {},
       {kNewTextFailedKept},
       Ending::kRefused,
       true},
      // A link that cannot be made or take the backup's name leaves a copy to be made instead.
      {"LinkOfTheBackup", Step::kLink, 1, false, {}, {}, {}, Ending::kReplaced, true, {}, true},
      {"RenameOfTheLinkedBackup",
       Step::kRename,
       1,
       false,
       {},
       {},
       {},
       Ending::kReplaced,
       true,
       {},
       true},
      {"SyncOfTheLinkedBackupDirectory",
       Step::kSyncDirectory,
       1,
       false,
       {},
       {},
       {},
       Ending::kReplaced,
       true,
       {},
       true},
      {"WriteOfTheNewTextAfterALinkedBackup",
       Step::kWrite,
       1,
       false,
       {},
       {},
       {kNewTextFailedKept},
       Ending::kRefused,
       true,
       {},
       true},
  };
  for (const StepFault& c : cases) {
    for (const int error : {EIO, ENOSPC}) {
      SCOPED_TRACE(std::string(c.name) + (error == EIO ? " EIO" : " ENOSPC"));
      for (const std::string& name : NamesIn(dir.Path()))
        fs::remove_all(dir.Path() / name);
      OpenIn(dir.Path(), c.backupDone);
      RecordingFileSteps failing;
      failing.Fail(c.step, c.occurrence, error);
      if (!c.links && c.step != Step::kLink) failing.Fail(Step::kLink, 1, EPERM);
      fileSteps = &failing;
      buttonAnswers = c.answers;
      keepTypedEntries = true;  // as Edit Entry asks
      kept.clear();
      messages.messages.clear();

      std::string ended;
      try {
        const bool changed = Replace();
        EXPECT_EQ(changed, c.ending == Ending::kReplaced);
      } catch (const Fatal& fatal) {
        ended = fatal.what();
      }
      fileSteps = &platform::SystemFileSteps();

      EXPECT_GE(failing.Count(c.step), c.occurrence) << "the step never came";
      EXPECT_EQ(questions, c.asked);
      const std::vector<std::string> others = Others();
      std::vector<std::string> errors = c.errors;
      if (c.ending == Ending::kKept || c.ending == Ending::kEnded) {
        ASSERT_EQ(others.size(), 1u) << "no working file keeps the new text";
        const std::string kept = (dir.Path() / others[0]).string();
        EXPECT_TRUE(TempDir::Read(kept) == Replaced()) << "the kept file is not the new text";
        if (c.ending == Ending::kKept) errors.push_back(LatestContentsBox(kept));
        EXPECT_EQ(ended, c.ending == Ending::kEnded ? LatestContentsBox(kept) : "");
      } else {
        EXPECT_TRUE(others.empty()) << "left: " << testing::Listed(NamesIn(dir.Path()));
        EXPECT_EQ(ended, "");
      }
      EXPECT_EQ(messages.errors, errors);
      EXPECT_EQ(messages.messages, c.notes);
      // A refused edit is on the clipboard; one kept in a working file, or saved, is not.
      ASSERT_EQ(kept.size(), c.ending == Ending::kRefused ? 1u : 0u);
      if (!kept.empty()) {
        EXPECT_EQ(kept[0].key, "two");
        EXPECT_EQ(Written(kept[0]), Written(Edited()));
      }
      EXPECT_TRUE(TempDir::Read(Path()) == (c.ending == Ending::kReplaced ? Replaced() : kOriginal))
          << "the file is not the whole old or new text";
      if (c.ending != Ending::kReplaced) {
        EXPECT_EQ(entry.key, "two");
      }
      EXPECT_EQ(fs::exists(dir.Path() / "refs.bak"), c.backup);
      if (c.backup) {
        EXPECT_TRUE(TempDir::Read(dir.Path() / "refs.bak") == kOriginal);
      }
    }
  }
}

// Another session of the program working on the same file.
class OtherSession : public UpdateFaultsTest {
 public:
  void TestBody() override {}
  // Opens `file` and stands on the entry "two", as the first session does.
  void Open(const std::string& file) {
    files.File(1).fileName = file;
    files.currentFile = 1;
    files.Current().backupDone = true;
    scanner.RewindFiles(entry);
    StandAt(2);
  }
  bool Save() {
    const store::Entry edited =
        Make("article", "two", {{"title", "Second, as the other session saved it"}});
    return Update(UpdateOperation::kReplace, &edited);
  }
  using UpdateFixture::fileSteps;
  using UpdateFixture::messages;
};

// Both sessions save the entry; the other one's save comes just before this one's new text
// takes the file's name. It waits for this one to finish, then finds the file changed and
// refuses, so the user there knows that the save did not happen.
TEST_F(UpdateDurabilityTest, ASecondSaveWhileTheFirstReplacesTheFileWaitsAndIsRefused) {
  OpenIn(dir.Path(), /*backupDone=*/true);
  OtherSession other;
  other.Open(Path());
  RecordingFileSteps otherSteps;
  otherSteps.PauseForReal();  // so that it waits for this session's rename, as a real one does
  other.fileSteps = &otherSteps;

  std::atomic<bool> otherDone = false;
  bool otherChanged = true;
  std::thread otherSave;
  steps.Before(Step::kRename, 1, [&] {
    otherSave = std::thread([&] {
      otherChanged = other.Save();
      otherDone = true;
    });
    // Until the other session waits for the lock, or is through without one.
    while (!otherDone && otherSteps.Count(Step::kLock) == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  fileSteps = &steps;
  EXPECT_TRUE(Replace());
  otherSave.join();

  EXPECT_TRUE(messages.errors.empty());
  EXPECT_FALSE(otherChanged) << "the other session saved over this one's change";
  EXPECT_EQ(other.messages.errors, std::vector<std::string>{kFileChangedBox});
  EXPECT_TRUE(TempDir::Read(Path()) == Replaced()) << "this session's change was lost";
  EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"refs.bib"});
}

// Another program holds the file's lock (a user's `flock refs.bib sleep 20`, say). The save tries
// the lock for a few seconds: once the lock is free it saves; while it stays held the save is
// refused, the file untouched and the edit on the clipboard.
TEST_F(UpdateDurabilityTest, ALockHeldByAnotherProgramIsWaitedForAWhileThenRefused) {
  const struct {
    const char* name;
    int releasedBeforeTry;  // 0: held throughout
  } cases[] = {{"HeldThroughout", 0}, {"ReleasedWhileTrying", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenIn(dir.Path(), /*backupDone=*/true);
    const int holder = ::open(Path().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    RecordingFileSteps locked;
    if (c.releasedBeforeTry > 0) {
      locked.Before(Step::kLock, c.releasedBeforeTry, [holder] { ::flock(holder, LOCK_UN); });
    }
    fileSteps = &locked;
    keepTypedEntries = true;
    kept.clear();

    const bool changed = Replace();
    fileSteps = &platform::SystemFileSteps();
    ::close(holder);

    EXPECT_GT(locked.Count(Step::kLock), 1) << "the lock was not tried again";
    EXPECT_TRUE(Others().empty()) << "left: " << testing::Listed(NamesIn(dir.Path()));
    if (c.releasedBeforeTry > 0) {
      EXPECT_TRUE(changed);
      EXPECT_TRUE(messages.errors.empty());
      EXPECT_TRUE(TempDir::Read(Path()) == Replaced());
    } else {
      EXPECT_FALSE(changed);
      EXPECT_EQ(messages.errors, std::vector<std::string>{kFileChangedBox + kOnClipboard});
      EXPECT_TRUE(TempDir::Read(Path()) == kOriginal) << "the file changed";
      EXPECT_EQ(entry.key, "two");
      ASSERT_EQ(kept.size(), 1u);
      EXPECT_EQ(Written(kept[0]), Written(Edited()));
    }
  }
}

// Another session cut the entry before this one while this one saved: the save is refused, and
// the entry the user worked on is current again, not the one that now has its number.
TEST_F(UpdateDurabilityTest, ARefusedSaveStandsAtTheEntryWhereTheOtherChangeMovedIt) {
  OpenIn(dir.Path(), /*backupDone=*/true);
  const std::string firstCut = kOriginal.substr(kOriginal.find('\n') + 1);
  steps.Before(Step::kLock, 1, [&] { dir.Write("refs.bib", firstCut); });
  fileSteps = &steps;

  EXPECT_FALSE(Replace());
  fileSteps = &platform::SystemFileSteps();

  EXPECT_EQ(messages.errors, std::vector<std::string>{kFileChangedBox});
  EXPECT_TRUE(TempDir::Read(Path()) == firstCut) << "the other session's cut was lost";
  EXPECT_EQ(entry.key, "two");
}

// The file has a second name: the update replaces the file under the name it was opened by, and
// the other name keeps the old text. The user is told once for the file, also when it gets
// another name again later (as snapshots made with hard links do).
TEST_F(UpdateDurabilityTest, OtherHardLinksAreToldOnceAndKeepTheOldText) {
  OpenIn(dir.Path(), /*backupDone=*/true);
  fs::create_hard_link(Path(), dir.Path() / "second.bib");
  ASSERT_TRUE(Replace());
  EXPECT_EQ(messages.errors,
            std::vector<std::string>{" File has other hard links - they keep the old text "});
  EXPECT_TRUE(TempDir::Read(dir.Path() / "second.bib") == kOriginal);

  fs::create_hard_link(Path(), dir.Path() / "third.bib");
  StandAt(2);
  const store::Entry again = Make("article", "two", {{"title", "Second, edited again"}});
  ASSERT_TRUE(Update(UpdateOperation::kReplace, &again));
  EXPECT_EQ(messages.errors.size(), 1u) << "told again";
  EXPECT_TRUE(TempDir::Read(Path()) == kBefore + Written(again) + kAfter);
  EXPECT_TRUE(TempDir::Read(dir.Path() / "third.bib") == Replaced());
}

// A backup made as a second name of the file is no other link to tell about; a name beyond it is.
TEST_F(UpdateDurabilityTest, ALinkedBackupIsNoOtherHardLink) {
  for (const bool secondName : {false, true}) {
    SCOPED_TRACE(secondName ? "and a second name" : "the backup alone");
    for (const std::string& name : NamesIn(dir.Path()))
      fs::remove_all(dir.Path() / name);
    OpenIn(dir.Path());
    if (secondName) fs::create_hard_link(Path(), dir.Path() / "second.bib");
    ASSERT_TRUE(Replace());
    EXPECT_TRUE(TempDir::Read(dir.Path() / "refs.bak") == kOriginal);
    EXPECT_EQ(messages.errors,
              secondName ? std::vector<std::string>{" File has other hard links - they keep the "
                                                    "old text "}
                         : std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace quarto::update

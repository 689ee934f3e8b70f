/*
 * Tests replacing a file with another file or with in-memory text, and making a ".bak" backup, so
 * that the file's name only ever holds the old text or the whole new one. Each test builds files
 * in TempDir directories, calls ReplaceFileAtomically, ReplaceFileWithText or MakeBackup, and
 * checks the bytes, the permission bits, the owner, the extended attributes and the directory
 * listing afterwards. Failures must report the step name and errno and leave the target and its
 * directory as they were. FileSizeLimit stands in for a full disk. FileSteps subclasses such as
 * FirstRenameFails, testing::NoHardLinks and RecordingFileSteps are passed in to force the
 * fallback paths or to count syncs.
 */
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/extended_attributes.h"
#include "support/file_faults.h"
#include "support/recording_file_steps.h"
#include "support/temp_dir.h"

namespace quarto::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::TempDir;

// The two texts differ in key and title, so reading the target tells which version it holds.
constexpr const char* kOldText = "@article{old,\n  title = {Old}\n}\n";
constexpr const char* kNewText = "@article{new,\n  title = {New}\n}\n";

// Not recursive: only the directory's own entries are listed. Comparing the result with the
// expected set catches a working copy or a backup left beside the target.
std::set<std::string> NamesIn(const fs::path& directory) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Masking with 07777 drops the file-type bits, so a regular file with st_mode 0100640 compares as
// 0640. A failed stat records a failure and returns 0 from the zeroed struct, so the caller's
// comparison fails as well.
mode_t ModeOf(const fs::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) ADD_FAILURE() << "cannot stat " << file;
  return info.st_mode & 07777;
}

// chmod ignores the umask, so the file gets exactly these bits.
void SetMode(const fs::path& file, mode_t mode) {
  ASSERT_EQ(::chmod(file.c_str(), mode), 0) << file;
}

// The umask of the test process for one test, put back afterwards.
class ScopedUmask {
 public:
  // umask returns the mask it replaces; the destructor puts that mask back so later tests run with
  // the process's own.
  explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(previous_); }

 private:
  mode_t previous_;
};

// Files of this process may not grow beyond `bytes` while it lives: a write past the limit fails
// with EFBIG (SIGXFSZ is ignored meanwhile), as it would on a full disk.
class FileSizeLimit {
 public:
  // SIGXFSZ is ignored before the limit drops; otherwise a write past the limit would kill the
  // test process instead of returning EFBIG. Only the soft limit changes, so the destructor may
  // raise it again.
  explicit FileSizeLimit(rlim_t bytes) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &previousAction_);
    getrlimit(RLIMIT_FSIZE, &previousLimit_);
    struct rlimit limit = previousLimit_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit is lifted before the signal action is restored, so the low limit is never in force
  // while SIGXFSZ has its default action.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previousLimit_);
    sigaction(SIGXFSZ, &previousAction_, nullptr);
  }

 private:
  struct sigaction previousAction_ {};
  struct rlimit previousLimit_ {};
};

// `mode` is the target's starting bits. `sourceInTargetDirectory` chooses between a working copy
// beside the target and one in another directory.
struct ModeCase {
  mode_t mode;
  bool sourceInTargetDirectory;
};

class ReplaceKeepsModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ReplaceKeepsModeTest, NewTextTakesTheOldNameAndPermissionBits) {
  // The source is set to 0600, unlike every target mode but one, so matching bits afterwards come
  // from the replace and not from the source.
  const ModeCase& test = GetParam();
  TempDir bibDir;
  TempDir elsewhere;
  const std::string target = bibDir.Write("refs.bib", kOldText);
  SetMode(target, test.mode);
  // A working copy as the program makes them: mode 0600, hidden name.
  const std::string source =
      (test.sourceInTargetDirectory ? bibDir : elsewhere).Write(".quarto-AbC123", kNewText);
  SetMode(source, 0600);

  const FileStepResult result = ReplaceFileAtomically(target, source);

  ASSERT_TRUE(result.Succeeded()) << result.step << ": " << result.error;
  EXPECT_EQ(TempDir::Read(target), kNewText);
  EXPECT_EQ(ModeOf(target), test.mode);
  // Nothing else is left in the bibliography's directory; a source elsewhere stays (its owner
  // disposes of it), one in the same directory has become the file.
  EXPECT_EQ(NamesIn(bibDir.Path()), std::set<std::string>{"refs.bib"});
  // A source beside the target has taken the target's name and is gone; one elsewhere still
  // exists.
  EXPECT_EQ(fs::exists(source), !test.sourceInTargetDirectory);
}

// The 0444 case shows that a target without write bits is replaced too, and keeps those bits.
INSTANTIATE_TEST_SUITE_P(Modes, ReplaceKeepsModeTest,
                         ::testing::Values(ModeCase{0640, true}, ModeCase{0640, false},
                                           ModeCase{0644, true}, ModeCase{0600, false},
                                           ModeCase{0664, false}, ModeCase{0444, true}));

TEST(ReplaceFileAtomicallyTest, SourceInAnotherDirectoryIsCopiedWholeWithEveryByte) {
  TempDir bibDir;
  TempDir auxDir;
  const std::string target = bibDir.Write("refs.bib", kOldText);
  std::string text = "@book{b,\r\n  note = {" + std::string(70000, 'x') + "}\r\n}\r\n";
  // The s suffix makes a std::string that keeps the embedded zero byte; a plain literal would end
  // there. CRLF endings, the control and non-ASCII bytes, and the missing final line end would all
  // show any change made on the way.
  text += "\0\x1a\xc3\xa9 end without a line end"s;
  const std::string source = auxDir.Write("work.tmp", text);

  const FileStepResult result = ReplaceFileAtomically(target, source);

  ASSERT_TRUE(result.Succeeded()) << result.step << ": " << result.error;
  EXPECT_EQ(TempDir::Read(target), text);
  // A source from another directory is copied, not moved, and stays byte for byte as it was.
  EXPECT_EQ(TempDir::Read(source), text);
  EXPECT_EQ(NamesIn(bibDir.Path()), std::set<std::string>{"refs.bib"});
}

// Both names are bare relative names. The working directory is restored right after the call,
// before any ASSERT can return early and leave it changed.
TEST(ReplaceFileAtomicallyTest, RelativeNamesInTheCurrentDirectoryAreRenamed) {
  TempDir dir;
  const fs::path previous = fs::current_path();
  fs::current_path(dir.Path());
  dir.Write("refs.bib", kOldText);
  dir.Write("work", kNewText);

  const FileStepResult result = ReplaceFileAtomically("refs.bib", "work");
  fs::current_path(previous);

  ASSERT_TRUE(result.Succeeded()) << result.step << ": " << result.error;
  EXPECT_EQ(TempDir::Read(dir.Path() / "refs.bib"), kNewText);
  EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"refs.bib"});
}

TEST(ReplaceFileAtomicallyTest, OwnerAndGroupAreKeptWhereTheProcessMaySetThem) {
  // Only a privileged process can chown to ids that are not its own, so others skip the test.
  if (::geteuid() != 0) GTEST_SKIP() << "only a privileged process may give a file away";
  TempDir bibDir;
  TempDir auxDir;
  const std::string target = bibDir.Write("refs.bib", kOldText);
  ASSERT_EQ(::chown(target.c_str(), 4242, 4343), 0);
  SetMode(target, 0640);

  // One source lies in another directory and one beside the target under a hidden name, so both
  // ways of making the file must keep the owner, the group and 0640. The second source's text is
  // not checked.
  for (const std::string& source :
       {auxDir.Write("elsewhere", kNewText), bibDir.Write(".quarto-same", kOldText)}) {
    const FileStepResult result = ReplaceFileAtomically(target, source);
    ASSERT_TRUE(result.Succeeded()) << source << " " << result.step << ": " << result.error;
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 4242u) << source;
    EXPECT_EQ(info.st_gid, 4343u) << source;
    EXPECT_EQ(info.st_mode & 07777, 0640u) << source;
  }
}

// The target name is a link into another directory. The replace must write the file the link
// names, keeping its 0640, and leave the link pointing at the same path.
TEST(ReplaceFileAtomicallyTest, SymbolicLinkStaysALinkToTheReplacedFile) {
  TempDir linkDir;
  TempDir realDir;
  TempDir auxDir;
  const std::string real = realDir.Write("refs.bib", kOldText);
  SetMode(real, 0640);
  const fs::path link = linkDir.Path() / "refs.bib";
  fs::create_symlink(real, link);
  const std::string source = auxDir.Write("work", kNewText);

  const FileStepResult result = ReplaceFileAtomically(link.string(), source);

  ASSERT_TRUE(result.Succeeded()) << result.step << ": " << result.error;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), fs::path(real));
  EXPECT_EQ(TempDir::Read(real), kNewText);
  EXPECT_EQ(ModeOf(real), 0640u);
  EXPECT_EQ(NamesIn(realDir.Path()), std::set<std::string>{"refs.bib"});
}

// A source its writer synced after it took the target's attributes takes the name without a
// second sync; one that lacks them, or was not synced, gets them and a sync.
TEST(ReplaceFileAtomicallyTest, ASyncedSourceWithTheTargetsAttributesIsNotSyncedAgain) {
  const struct {
    const char* name;
    bool given;
    bool synced;
    int syncs;
  } cases[] = {
      {"GivenAndSynced", true, true, 0},
      {"SyncedWithoutThem", false, true, 1},
      {"GivenButNotSynced", true, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string target = dir.Write("refs.bib", kOldText);
    SetMode(target, 0640);
    const std::string source = dir.Write("work", kNewText);
    SetMode(source, 0600);
    // GiveTargetAttributes puts the target's bits on the source, as the 0640 check on the next
    // line shows.
    if (c.given) GiveTargetAttributes(target, source);
    EXPECT_EQ(ModeOf(source), c.given ? 0640u : 0600u);
    testing::RecordingFileSteps steps;
    // The last argument tells the replace that the source was already synced.
    const FileStepResult result = ReplaceFileAtomically(target, source, steps, c.synced);
    ASSERT_TRUE(result.Succeeded()) << result.step << ": " << result.error;
    // A sync is skipped only when the source was both given the attributes and synced: 0 syncs in
    // the first case, 1 in each of the others.
    EXPECT_EQ(steps.Count(testing::RecordingFileSteps::Step::kSync), c.syncs);
    EXPECT_EQ(TempDir::Read(target), kNewText);
    EXPECT_EQ(ModeOf(target), 0640u);
  }
}

TEST(ReplaceFileAtomicallyTest, MissingTargetIsCreatedWithTheBitsOfANewFile) {
  // New files take 0666 minus the umask: 0666 & ~027 = 0640, the bits checked below.
  const ScopedUmask mask(027);
  TempDir bibDir;
  TempDir auxDir;
  const std::string target = (bibDir.Path() / "new.bib").string();
  const std::string source = auxDir.Write("work", kNewText);

  const FileStepResult result = ReplaceFileAtomically(target, source);

  ASSERT_TRUE(result.Succeeded()) << result.step << ": " << result.error;
  EXPECT_EQ(TempDir::Read(target), kNewText);
  EXPECT_EQ(ModeOf(target), 0640u);
}

// Every failure leaves the target as it was and nothing new beside it.
struct FailureCase {
  std::string name;
  // A source that is empty here is never created, so the path "missing" names nothing.
  std::string source;  // "" = none; "<dir>" = a directory; otherwise a file name
  bool sourceInTargetDirectory;
  bool targetIsDirectory;
  // `step` is the step name the result must report, and `error` the errno.
  std::string step;
  int error;
};

class ReplaceFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ReplaceFailureTest, TargetStaysUntouched) {
  const FailureCase& test = GetParam();
  TempDir bibDir;
  TempDir auxDir;
  std::string target = bibDir.Write("refs.bib", kOldText);
  SetMode(target, 0640);
  if (test.targetIsDirectory) {
    // refs.bib stays in the directory as a regular file, so the checks below still find it
    // unchanged when the target is a directory.
    target = (bibDir.Path() / "folder.bib").string();
    fs::create_directory(target);
  }
  const TempDir& sourceDir = test.sourceInTargetDirectory ? bibDir : auxDir;
  std::string source = (sourceDir.Path() / "missing").string();
  if (test.source == "<dir>") {
    source = (sourceDir.Path() / "adir").string();
    fs::create_directory(source);
  } else if (!test.source.empty()) {
    source = sourceDir.Write(test.source, kNewText);
  }
  // The listing is taken after setup, so only names the call adds or removes make a difference.
  const std::set<std::string> before = NamesIn(bibDir.Path());

  const FileStepResult result = ReplaceFileAtomically(target, source);

  EXPECT_FALSE(result.Succeeded());
  EXPECT_EQ(result.step, test.step);
  EXPECT_EQ(result.error, test.error);
  EXPECT_EQ(TempDir::Read(bibDir.Path() / "refs.bib"), kOldText);
  EXPECT_EQ(ModeOf(bibDir.Path() / "refs.bib"), 0640u);
  EXPECT_EQ(NamesIn(bibDir.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ReplaceFailureTest,
    ::testing::Values(
        FailureCase{"MissingSourceElsewhere", "", false, false, "open source", ENOENT},
        FailureCase{"MissingSourceBeside", "", true, false, "open source", ENOENT},
        FailureCase{"SourceIsADirectory", "<dir>", false, false, "open source", EISDIR},
        FailureCase{"SourceBesideIsADirectory", "<dir>", true, false, "open source", EISDIR},
        FailureCase{"TargetIsADirectory", ".quarto-w", true, true, "stat target", EISDIR}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST(ReplaceFileAtomicallyTest, FailedWriteRemovesTheHalfCopyAndKeepsTheTarget) {
  TempDir bibDir;
  TempDir auxDir;
  const std::string target = bibDir.Write("refs.bib", kOldText);
  const std::string bigText(200000, 'n');
  const std::string source = auxDir.Write("work", bigText);
  FileStepResult fromFile;
  FileStepResult fromMemory;
  {
    // 4096 bytes is far below the 200000-byte text, so both calls fail while writing. The results
    // are copied out of the block, so the limit ends before any checks run.
    const FileSizeLimit limit(4096);
    fromFile = ReplaceFileAtomically(target, source);
    fromMemory = ReplaceFileWithText(target, bigText);
  }

  for (const FileStepResult& result : {fromFile, fromMemory}) {
    EXPECT_FALSE(result.Succeeded());
    EXPECT_EQ(result.step, "write");
    EXPECT_EQ(result.error, EFBIG);
  }
  EXPECT_EQ(TempDir::Read(target), kOldText);
  // Only refs.bib is listed, so each half-written working copy has been removed.
  EXPECT_EQ(NamesIn(bibDir.Path()), std::set<std::string>{"refs.bib"});
}

TEST(ReplaceFileAtomicallyTest, LinkBesideTheTargetIsCopiedNotMoved) {
  TempDir bibDir;
  TempDir elsewhere;
  const std::string target = bibDir.Write("refs.bib", kOldText);
  const std::string real = elsewhere.Write("work", kNewText);
  const fs::path link = bibDir.Path() / "link-to-work";
  fs::create_symlink(real, link);

  // The source is a link beside the target. The test expects a regular file under the target name,
  // and both the link and the file it names left unchanged.
  const FileStepResult result = ReplaceFileAtomically(target, link.string());

  ASSERT_TRUE(result.Succeeded()) << result.step << ": " << result.error;
  EXPECT_FALSE(fs::is_symlink(target));
  EXPECT_EQ(TempDir::Read(target), kNewText);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(TempDir::Read(real), kNewText);
}

TEST(ReplaceFileWithTextTest, TextFromMemoryTakesTheOldNameAndBits) {
  TempDir bibDir;
  const std::string target = bibDir.Write("refs.bib", kOldText);
  SetMode(target, 0640);
  // The s suffix keeps the embedded zero byte, so the whole text reaches the write.
  const std::string text = "@misc{m,\r\n  note = {\0 and \xe9}\r\n}\r\n"s;

  const FileStepResult result = ReplaceFileWithText(target, text);

  ASSERT_TRUE(result.Succeeded()) << result.step << ": " << result.error;
  EXPECT_EQ(TempDir::Read(target), text);
  EXPECT_EQ(ModeOf(target), 0640u);
  EXPECT_EQ(NamesIn(bibDir.Path()), std::set<std::string>{"refs.bib"});
}

TEST(ReplaceFileAtomicallyTest, UnwritableTargetDirectoryFailsBeforeAnythingChanges) {
  TempDir bibDir;
  TempDir auxDir;
  const std::string target = bibDir.Write("refs.bib", kOldText);
  const std::string source = auxDir.Write("work", kNewText);
  // If the lock cannot be held the test skips. It is released before the checks so that TempDir
  // can clean up.
  testing::WriteLock lock(bibDir.Path());
  if (!lock.Holds()) GTEST_SKIP() << "this system lets the directory be written anyway";

  const FileStepResult result = ReplaceFileAtomically(target, source);
  lock.Release();

  EXPECT_FALSE(result.Succeeded());
  // Creating the working file in the directory fails, so the target and the listing stay as they
  // were.
  EXPECT_EQ(result.step, "create");
  // Refused by the missing write bits, or for root by the directory's immutable mark.
  EXPECT_TRUE(result.error == EACCES || result.error == EPERM) << result.error;
  EXPECT_EQ(TempDir::Read(target), kOldText);
  EXPECT_EQ(NamesIn(bibDir.Path()), std::set<std::string>{"refs.bib"});
}

// A POSIX ACL as the system keeps it in "system.posix_acl_access": the owner, the user
// nobody and the mask may read and write, the group may read, others nothing.
std::string AclLettingNobodyWrite() {
  std::string acl;
  // Appends the `bytes` low bytes of `value`, least significant byte first: put(2, 4) adds the
  // bytes 02 00 00 00.
  const auto put = [&acl](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
      acl.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
  };
  constexpr std::uint32_t kUndefinedId = 0xffffffff;
  // Layout: a four-byte version, then for each entry a two-byte tag, two bytes of permissions and
  // a four-byte id.
  put(2, 4);  // the version
  const struct {
    std::uint16_t tag;
    std::uint16_t permissions;
    std::uint32_t id;
  } entries[] = {{0x01, 6, kUndefinedId},
                 {0x02, 6, 65534},
                 {0x04, 4, kUndefinedId},
                 {0x10, 6, kUndefinedId},
                 {0x20, 0, kUndefinedId}};
  for (const auto& entry : entries) {
    put(entry.tag, 2);
    put(entry.permissions, 2);
    put(entry.id, 4);
  }
  return acl;
}

// Whatever makes the new file, it takes the old one's extended attributes, its ACL among them,
// and its permission bits stay those of the old file.
TEST(ReplaceFileAtomicallyTest, ExtendedAttributesAndTheAclAreKept) {
  const struct {
    const char* name;
    std::function<FileStepResult(const std::string& target, const std::string& source)> replace;
    const char* result;  // the file that must carry the attributes afterwards
  } cases[] = {
      {"RenamedFromBeside",
       [](const std::string& target, const std::string& source) {
         return ReplaceFileAtomically(target, source);
       },
       "refs.bib"},
      {"TextFromMemory",
       [](const std::string& target, const std::string&) {
         return ReplaceFileWithText(target, kNewText);
       },
       "refs.bib"},
      {"Backup",
       [](const std::string& target, const std::string&) { return MakeBackup(target).result; },
       "refs.bak"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string target = dir.Write("refs.bib", kOldText);
    const std::string source = dir.Write("work", kNewText);
    SetMode(target, 0640);
    const std::string comment = "checked by the librarian";
    if (::setxattr(target.c_str(), "user.comment", comment.data(), comment.size(), 0) != 0) {
      GTEST_SKIP() << "this file system keeps no extended attributes: " << std::strerror(errno);
    }
    const std::string acl = AclLettingNobodyWrite();
    // Setting an access ACL also rewrites the file's permission bits, so the mode is read only
    // afterwards.
    if (::setxattr(target.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) {
      GTEST_SKIP() << "this file system keeps no ACLs: " << std::strerror(errno);
    }
    const mode_t mode = ModeOf(target);
    const std::vector<ExtendedAttribute> before = ReadExtendedAttributes(target);
    // Both attributes set above must be visible before the comparison means anything.
    ASSERT_GE(before.size(), 2u);

    const FileStepResult result = c.replace(target, source);

    ASSERT_TRUE(result.Succeeded()) << result.step << ": " << result.error;
    const fs::path replaced = dir.Path() / c.result;
    EXPECT_EQ(ReadExtendedAttributes(replaced), before);
    EXPECT_EQ(ModeOf(replaced), mode);
  }
}

// Only the last component's extension counts. "papers.d/notes" gets ".bak" appended, as do a bare
// name and a dot name like ".bibrc". A trailing dot or an upper-case extension becomes ".bak", and
// "refs.bak" maps to itself.
TEST(BackupNameForTest, ExtensionOfTheLastComponentBecomesBak) {
  const struct {
    std::string file;
    std::string backup;
  } cases[] = {
      {"refs.bib", "refs.bak"},
      {"/home/u/refs.2024.bib", "/home/u/refs.2024.bak"},
      {"notes", "notes.bak"},
      {"papers.d/notes", "papers.d/notes.bak"},
      {"/data/.bibrc", "/data/.bibrc.bak"},
      {".hidden.bib", ".hidden.bak"},
      {"refs.", "refs.bak"},
      {"refs.BIB", "refs.bak"},
      {"refs.bak", "refs.bak"},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(BackupNameFor(test.file), test.backup) << test.file;
  }
}

// The system's steps, except that the first rename fails.
class FirstRenameFails : public FileSteps {
 public:
  int Rename(const char* from, const char* to) override {
    // The post-increment makes only the first call fail, with EACCES. Every later rename goes to
    // the system's step.
    if (renames_++ == 0) {
      errno = EACCES;
      return -1;
    }
    return FileSteps::Rename(from, to);
  }

 private:
  int renames_ = 0;
};

// Equal device and inode mean two names of one file, as a hard-linked backup is. The result is
// false if either stat fails.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Linked or copied, the backup holds every byte with the file's bits, replaces an older one, and
// stays the old text when the file takes its new text; nothing else is left in the directory.
TEST(MakeBackupTest, BackupHoldsEveryByteAndTheFilesBits) {
  std::string text = "% " + std::string(300, 'a') + "\r\n";
  text += "@misc{long,\r\n  note = {" + std::string(5000, 'b') + "}\r\n}\r\n";
  text += "\n\n@comment{lf only}\n";
  text += "caf\xc3\xa9 \x1a after ctrl-z\0nul"s;  // no line end at the end
  testing::NoHardLinks noLinks(EPERM);
  testing::NoHardLinks otherFileSystem(EXDEV);
  FirstRenameFails renameFails;
  const struct {
    const char* name;
    FileSteps& steps;
    bool linked;
  } cases[] = {
      {"linked", SystemFileSteps(), true},
      {"no links on this file system", noLinks, false},
      {"backup name on another file system", otherFileSystem, false},
      {"the link cannot take the name", renameFails, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string file = dir.Write("refs.bib", text);
    SetMode(file, 0640);
    const std::string older =
        dir.Write("refs.bak", "an older backup that is much longer than nothing");

    const BackupResult backup = MakeBackup(file, c.steps);

    ASSERT_TRUE(backup.result.Succeeded()) << backup.result.step << ": " << backup.result.error;
    // MakeBackup reports the name it used: refs.bak, the older backup's path, which is replaced.
    EXPECT_EQ(backup.name, older);
    EXPECT_EQ(SameFile(older, file), c.linked);
    EXPECT_EQ(TempDir::Read(older), text);
    EXPECT_EQ(ModeOf(older), 0640u);
    EXPECT_EQ(TempDir::Read(file), text);
    EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"refs.bak", "refs.bib"}));

    ASSERT_TRUE(ReplaceFileWithText(file, kNewText).Succeeded());
    // Even when the backup is a hard link of the file, it keeps the old text. This shows that
    // ReplaceFileWithText puts a new file under the name rather than writing into the shared one.
    EXPECT_EQ(TempDir::Read(older), text);
    EXPECT_EQ(TempDir::Read(file), kNewText);
    EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"refs.bak", "refs.bib"}));
  }
}

// A backup that is already a second name of the file (a change refused after the backup was
// made) is left as it is.
TEST(MakeBackupTest, ABackupThatIsTheFileItselfStays) {
  TempDir dir;
  const std::string file = dir.Write("refs.bib", kOldText);
  // On this system the first backup is a second name of the file, as the SameFile check below
  // requires.
  ASSERT_TRUE(MakeBackup(file).result.Succeeded());
  const BackupResult again = MakeBackup(file);
  ASSERT_TRUE(again.result.Succeeded()) << again.result.step << ": " << again.result.error;
  EXPECT_TRUE(SameFile(again.name, file));
  EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"refs.bak", "refs.bib"}));
}

TEST(MakeBackupTest, NameWithoutExtensionGetsBakAppended) {
  TempDir dir;
  const std::string file = dir.Write("library", kOldText);

  const BackupResult backup = MakeBackup(file);

  ASSERT_TRUE(backup.result.Succeeded()) << backup.result.step << ": " << backup.result.error;
  EXPECT_EQ(backup.name, file + ".bak");
  EXPECT_EQ(TempDir::Read(file + ".bak"), kOldText);
}

TEST(MakeBackupTest, MissingFileFailsAndCreatesNothing) {
  TempDir dir;
  const std::string file = (dir.Path() / "gone.bib").string();

  const BackupResult backup = MakeBackup(file);

  EXPECT_FALSE(backup.result.Succeeded());
  EXPECT_EQ(backup.result.step, "open source");
  EXPECT_EQ(backup.result.error, ENOENT);
  // The backup name is reported even on failure, and nothing is created.
  EXPECT_EQ(backup.name, (dir.Path() / "gone.bak").string());
  EXPECT_TRUE(NamesIn(dir.Path()).empty());
}

// A link under the backup name (planted by someone else in a shared directory, say) is replaced
// by the backup; whatever it pointed to stays as it was.
TEST(MakeBackupTest, LinkUnderTheBackupNameIsReplacedNotFollowed) {
  // The link under refs.bak points to a file beside it, to nothing, or to a file in another
  // directory. Whichever it is, the backup must replace the link itself and leave the file it
  // names unchanged.
  const struct {
    const char* name;
    bool targetInOtherDirectory;
    bool targetExists;
  } cases[] = {
      {"LinkToAFileBeside", false, true},
      {"DanglingLink", false, false},
      {"LinkToAFileElsewhere", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    TempDir elsewhere;
    const std::string file = dir.Write("refs.bib", kOldText);
    const TempDir& targetDir = c.targetInOtherDirectory ? elsewhere : dir;
    const fs::path target = targetDir.Path() / "notes.txt";
    if (c.targetExists) targetDir.Write("notes.txt", "precious notes");
    const fs::path link = dir.Path() / "refs.bak";
    fs::create_symlink(target, link);

    const BackupResult backup = MakeBackup(file);

    ASSERT_TRUE(backup.result.Succeeded()) << backup.result.step << ": " << backup.result.error;
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_regular_file(link));
    EXPECT_EQ(TempDir::Read(link), kOldText);
    if (c.targetExists) {
      EXPECT_EQ(TempDir::Read(target), "precious notes");
    } else {
      EXPECT_FALSE(fs::exists(target));
    }
  }
}

TEST(MakeBackupTest, FailedWriteKeepsTheOlderBackupWhole) {
  TempDir dir;
  const std::string file = dir.Write("refs.bib", std::string(100000, 'z'));
  const std::string older = dir.Write("refs.bak", kOldText);
  BackupResult backup;
  {
    // A limit of 8192 bytes against 100000 makes the copy fail. NoHardLinks forces copying, since
    // a link would write no bytes and so never reach the limit.
    const FileSizeLimit limit(8192);
    testing::NoHardLinks noLinks;
    backup = MakeBackup(file, noLinks);
  }

  EXPECT_FALSE(backup.result.Succeeded());
  EXPECT_EQ(backup.result.step, "write");
  EXPECT_EQ(TempDir::Read(older), kOldText);
  // The older backup keeps its text, and no partial copy is left beside it.
  EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"refs.bak", "refs.bib"}));
}

}  // namespace
}  // namespace quarto::platform

/*
 * Tests the path helpers of store/file_names.h against a POSIX file system: which bytes and names
 * are allowed, how a path splits into directory, name and extension, and how it is expanded.
 * Filesystem tests build their files in a TempDir, and tests that use relative names first enter
 * it through a CurrentDirectory object. The tests check which DosError codes failures give, and
 * that a failed rename or directory change leaves files and the working directory as they were.
 * Cases that need an unwritable file or directory take a WriteLock and skip when the system still
 * allows writing.
 */
#include "store/file_names.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "support/current_directory.h"
#include "support/file_faults.h"
#include "support/temp_dir.h"

namespace quarto::store {
namespace {

namespace fs = std::filesystem;
using testing::CurrentDirectory;
using testing::TempDir;

TEST(FileNamesTest, PathCharsAreThePosixSet) {
  const std::string inside =
      "!#$%&'()+,-./0123456789:=@ABCDEFGHIJKLMNOPQRSTUVWXYZ_`abcdefghijklmnopqrstuvwxyz{}~";
  for (int code = 0; code < 256; ++code) {
    // The expectation is taken from the int code, not from c, because c is negative for bytes from
    // 128 up wherever char is signed.
    const char c = static_cast<char>(code);
    // Every byte of a character beyond ASCII belongs to a name too.
    EXPECT_EQ(IsPathChar(c), code >= 128 || inside.find(c) != std::string::npos) << "code " << code;
  }
}

// One input with its expected answer from IsValidPath and from IsValidFileName.
struct NameCase {
  std::string text;
  bool validPath;
  bool validFileName;
};

// Prints only the quoted text, so a failing parameter shows the name it was given.
void PrintTo(const NameCase& c, std::ostream* os) {
  *os << '"' << c.text << '"';
}

class FileNameValidityTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNameValidityTest, ClassifiesLikeAPosixSystem) {
  const NameCase& c = GetParam();
  EXPECT_EQ(IsValidPath(c.text), c.validPath) << '"' << c.text << '"';
  EXPECT_EQ(IsValidFileName(c.text), c.validFileName) << '"' << c.text << '"';
}

// A file name must also be non-empty and must not end in "/" or in a "." or ".." component. A
// component of 256 bytes fails both checks: "d/" plus 251 'a' plus ".bib" ends in 255 bytes and
// passes, but 252 'a' gives 256 and fails, even in a directory part. The whole text fails at 4096
// bytes, as the two runs of slashes show.
INSTANTIATE_TEST_SUITE_P(
    Names, FileNameValidityTest,
    ::testing::Values(
        // text, IsValidPath, IsValidFileName
        NameCase{"", true, false}, NameCase{"refs.bib", true, true},
        NameCase{"refs.2024.bib", true, true}, NameCase{"Refs.BIB", true, true},
        NameCase{"/home/user/bib/refs.bib", true, true}, NameCase{"../refs", true, true},
        NameCase{".hidden", true, true}, NameCase{"dir/.hidden.bib", true, true},
        NameCase{"refs.", true, true}, NameCase{"refs..", true, true},
        NameCase{"c++,v=2.bib", true, true}, NameCase{"a:b.bib", true, true},
        NameCase{"dir/", true, false}, NameCase{"/", true, false}, NameCase{".", true, false},
        NameCase{"..", true, false}, NameCase{"dir/..", true, false},
        NameCase{"my refs.bib", false, false}, NameCase{"refs*.bib", false, false},
        NameCase{"refs.b?b", false, false}, NameCase{"[refs].bib", false, false},
        NameCase{"refs;old.bib", false, false}, NameCase{"dir\\refs.bib", false, false},
        NameCase{"my dir/refs.bib", false, false}, NameCase{"caf\xc3\xa9.bib", true, true},
        NameCase{"tab\t.bib", false, false}, NameCase{std::string(255, 'a'), true, true},
        NameCase{std::string(256, 'a'), false, false},
        NameCase{"d/" + std::string(251, 'a') + ".bib", true, true},
        NameCase{"d/" + std::string(252, 'a') + ".bib", false, false},
        NameCase{std::string(256, 'd') + "/refs.bib", false, false},
        NameCase{std::string(4095, '/'), true, false},
        NameCase{std::string(4096, '/'), false, false}));

struct SplitCase {
  std::string path;
  SplitName expected;
};

void PrintTo(const SplitCase& c, std::ostream* os) {
  *os << '"' << c.path << '"';
}

class SplitFileNameTest : public ::testing::TestWithParam<SplitCase> {};

// The directory keeps its trailing slash, and the extension keeps its dot. Dots in the directory
// never count, and a leading dot belongs to the name, so ".hidden" has no extension. Only the
// first character is spared: "..bib" splits into name "." and extension ".bib".
TEST_P(SplitFileNameTest, SplitsAtTheLastSlashAndTheLastDot) {
  const SplitCase& c = GetParam();
  const SplitName parts = SplitFileName(c.path);
  EXPECT_EQ(parts.directory, c.expected.directory) << c.path;
  EXPECT_EQ(parts.name, c.expected.name) << c.path;
  EXPECT_EQ(parts.extension, c.expected.extension) << c.path;
}

INSTANTIATE_TEST_SUITE_P(
    Names, SplitFileNameTest,
    ::testing::Values(SplitCase{"", {"", "", ""}}, SplitCase{"refs.bib", {"", "refs", ".bib"}},
                      SplitCase{"/a/B/Refs.2024.BIB", {"/a/B/", "Refs.2024", ".BIB"}},
                      SplitCase{".hidden", {"", ".hidden", ""}},
                      SplitCase{"dir/.hidden.bib", {"dir/", ".hidden", ".bib"}},
                      SplitCase{"dir.d/refs", {"dir.d/", "refs", ""}},
                      SplitCase{"refs.", {"", "refs", "."}}, SplitCase{"dir/", {"dir/", "", ""}},
                      SplitCase{"/", {"/", "", ""}}, SplitCase{"..bib", {"", ".", ".bib"}}));

// Relative paths are joined to the working directory, and "." and ".." are removed by text alone.
// A trailing slash stays, so "." gives cwd + "/".
TEST(ExpandPathTest, MakesAbsoluteAndNormalisesWithoutResolvingLinks) {
  TempDir temp;
  fs::create_directories(temp.Path() / "Real" / "Sub");
  fs::create_directory_symlink(temp.Path() / "Real" / "Sub", temp.Path() / "link");
  CurrentDirectory inTemp(temp.Path());
  // The expected strings start from fs::current_path() after entering the directory, the form the
  // working directory is reported in.
  const std::string cwd = fs::current_path().string();

  EXPECT_EQ(ExpandPath("Real/./x/../Sub"), cwd + "/Real/Sub");
  EXPECT_EQ(ExpandPath("Real/Sub/"), cwd + "/Real/Sub/");
  EXPECT_EQ(ExpandPath("."), cwd + "/");
  // Doubled slashes collapse, and none of these names needs to exist.
  EXPECT_EQ(ExpandPath("/x//y/../Z"), "/x/Z");
  // "link/.." is the directory holding the link, not the parent of its target.
  EXPECT_EQ(ExpandPath("link/../Real"), cwd + "/Real");
  EXPECT_EQ(ExpandPath("link/refs.bib"), cwd + "/link/refs.bib");
}

// Directories count as existing, and an empty name does not.
TEST(FileExistsTest, KnowsFilesAndDirectories) {
  TempDir temp;
  const std::string file = temp.Write("refs.bib", "@misc{a}\n");
  EXPECT_TRUE(FileExists(file));
  EXPECT_TRUE(FileExists(temp.Path().string()));
  EXPECT_FALSE(FileExists(file + ".old"));
  EXPECT_FALSE(FileExists(""));
}

// One file by any of its names; a copy is another file; a name not yet made is judged by its
// expanded form.
TEST(SameFileTest, TellsFilesByDeviceAndInode) {
  testing::TempDir dir;
  const std::filesystem::path data = dir.Path() / "data";
  std::filesystem::create_directory(data);
  const std::string file = dir.Write("data/x.bib", "@book{a,}\n");
  const std::string copy = dir.Write("data/copy.bib", "@book{a,}\n");
  std::filesystem::create_hard_link(file, dir.Path() / "hard.bib");
  std::filesystem::create_symlink(file, dir.Path() / "soft.bib");
  // The directory link lets link/x.bib reach x.bib under another directory name, which SameFile
  // must still treat as the same file.
  std::filesystem::create_directory_symlink(data, dir.Path() / "link");
  const std::string base = dir.Path().string() + "/";
  const struct {
    const char* name;
    std::string other;
    bool same;
  } cases[] = {
      {"itself", file, true},
      {"hard link", base + "hard.bib", true},
      {"symbolic link to the file", base + "soft.bib", true},
      {"through a linked directory", base + "link/x.bib", true},
      {"a copy", copy, false},
      {"missing, another name", base + "data/new.bib", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SameFile(file, c.other), c.same);
  }
  EXPECT_TRUE(SameFile(base + "data/../new.bib", base + "new.bib"));
}

// Every name that is not a regular file gives -1: missing, a directory, empty, a wildcard, or a
// path through a file. A symbolic link gives the size of its target: refs.bib holds "@misc{a}\n",
// 9 bytes, and so does link.bib.
TEST(FileSizeOfTest, SizesOfRegularFilesOnly) {
  TempDir temp;
  temp.Write("empty.bib", "");
  temp.Write("refs.bib", "@misc{a}\n");
  temp.Write(".hidden.bib", "12345");
  fs::create_directory(temp.Path() / "dir.bib");
  fs::create_symlink(temp.Path() / "refs.bib", temp.Path() / "link.bib");
  CurrentDirectory inTemp(temp.Path());

  const struct {
    std::string name;
    std::int64_t size;
  } cases[] = {
      {"missing.bib", -1},      {"empty.bib", 0}, {"refs.bib", 9},
      {".hidden.bib", 5},       {"dir.bib", -1},  {"", -1},
      {"REFS.BIB", -1},         {"link.bib", 9},  {"*.bib", -1},
      {"dir.bib/refs.bib", -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FileSizeOf(c.name), c.size) << '"' << c.name << '"';
}

TEST(FileSizeOfTest, SizesBeyondTwoGigabytesAreExact) {
  TempDir temp;
  const std::string big = temp.Write("big.bib", "");
  // A sparse file: the size is set without writing the bytes.
  constexpr std::int64_t kSize = 5'000'000'123;
  // 5,000,000,123 is beyond 32 bits, so a size held in 32 bits would come out wrong.
  fs::resize_file(big, static_cast<std::uintmax_t>(kSize));
  EXPECT_EQ(FileSizeOf(big), kSize);
}

class RenameFileTest : public ::testing::Test {
 protected:
  // The full path of name inside this test's temporary directory.
  std::string In(const std::string& name) const { return (temp_.Path() / name).string(); }

  TempDir temp_;
};

TEST_F(RenameFileTest, MovesTheFileAndReplacesAnExistingTarget) {
  const std::string from = temp_.Write("new.bib", "new text\n");
  const std::string to = temp_.Write("refs.bib", "old text\n");

  // The existing target refs.bib is replaced, not reported as an error.
  EXPECT_EQ(RenameFile(from, to), DosError::kNone);
  EXPECT_FALSE(FileExists(from));
  EXPECT_EQ(TempDir::Read(to), "new text\n");

  // Writing keep.bib makes the sub directory exist before the file is moved into it under a new
  // name and case.
  temp_.Write("sub/keep.bib", "kept\n");
  EXPECT_EQ(RenameFile(to, In("sub/Refs.BIB")), DosError::kNone);
  EXPECT_EQ(TempDir::Read(In("sub/Refs.BIB")), "new text\n");
}

// A missing file gives kFileNotFound. A missing directory, or a component that is a regular file,
// gives kPathNotFound on either the old or the new side.
TEST_F(RenameFileTest, FailuresGiveTheDosCodes) {
  const std::string file = temp_.Write("refs.bib", "text\n");
  const struct {
    std::string from;
    std::string to;
    DosError error;
  } cases[] = {
      {In("missing.bib"), In("other.bib"), DosError::kFileNotFound},     // no such file
      {In("nodir/refs.bib"), In("other.bib"), DosError::kPathNotFound},  // its directory is missing
      {file, In("nodir/refs.bib"), DosError::kPathNotFound},  // the new name's directory is missing
      {In("refs.bib/x.bib"), In("other.bib"), DosError::kPathNotFound},  // a file, not a directory
      {file, In("refs.bib/x.bib"), DosError::kPathNotFound},  // the same on the new name's side
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RenameFile(c.from, c.to), c.error) << c.from << " -> " << c.to;
  }
  // None of the failed renames touched the source.
  EXPECT_EQ(TempDir::Read(file), "text\n");
}

TEST_F(RenameFileTest, AProtectedDirectoryDeniesAccess) {
  const std::string file = temp_.Write("locked/refs.bib", "text\n");
  testing::WriteLock locked(temp_.Path() / "locked");
  // The lock must really hold, or the expected denial cannot be tested.
  if (!locked.Holds()) GTEST_SKIP() << "this system lets the directory be written anyway";
  const DosError error = RenameFile(file, In("refs.bib"));
  // Released as soon as the call returns, so the rest of the test runs with the directory writable
  // again.
  locked.Release();

  EXPECT_EQ(error, DosError::kAccessDenied);
  EXPECT_EQ(TempDir::Read(file), "text\n");
}

class ChangeDirectoryTest : public ::testing::Test {
 protected:
  // Every test starts with work/Sub, and the capital S is what the lower-case "sub" case relies
  // on.
  ChangeDirectoryTest() { fs::create_directories(temp_.Path() / "work" / "Sub"); }

  TempDir temp_;
};

TEST_F(ChangeDirectoryTest, ChangesToAValidExistingDirectory) {
  CurrentDirectory inWork(temp_.Path() / "work");
  const fs::path work = fs::current_path();

  // Relative names, "..", and an absolute path with a trailing slash all reach the same
  // directories.
  EXPECT_EQ(ChangeDirectory("Sub"), DosError::kNone);
  EXPECT_EQ(fs::current_path(), work / "Sub");
  EXPECT_EQ(ChangeDirectory(".."), DosError::kNone);
  EXPECT_EQ(fs::current_path(), work);
  EXPECT_EQ(ChangeDirectory((work / "Sub/").string()), DosError::kNone);
  EXPECT_EQ(fs::current_path(), work / "Sub");
}

TEST_F(ChangeDirectoryTest, TheCurrentDirectoryItselfSucceedsAtOnce) {
  CurrentDirectory inWork(temp_.Path() / "work");
  const fs::path work = fs::current_path();
  // Each of these spellings names the working directory itself, so each returns kNone and leaves
  // it where it is.
  for (const std::string& path : {std::string(), std::string("."), std::string("./"), work.string(),
                                  work.string() + "/", std::string("Sub/..")}) {
    EXPECT_EQ(ChangeDirectory(path), DosError::kNone) << '"' << path << '"';
    EXPECT_EQ(fs::current_path(), work) << '"' << path << '"';
  }
}

// Bad characters (space, '*', backslash) give kInvalidName before any lookup. Missing paths, wrong
// case, and files used as directories give kPathNotFound.
TEST_F(ChangeDirectoryTest, FailuresLeaveTheCurrentDirectory) {
  temp_.Write("work/refs.bib", "text\n");
  CurrentDirectory inWork(temp_.Path() / "work");
  const fs::path work = fs::current_path();
  const struct {
    std::string path;
    DosError error;
  } cases[] = {
      {"my dir", DosError::kInvalidName},      {"Sub*", DosError::kInvalidName},
      {"a\\b", DosError::kInvalidName},        {"missing", DosError::kPathNotFound},
      {"sub", DosError::kPathNotFound},        {"refs.bib", DosError::kPathNotFound},
      {"refs.bib/x", DosError::kPathNotFound}, {"missing/Sub", DosError::kPathNotFound},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChangeDirectory(c.path), c.error) << '"' << c.path << '"';
    EXPECT_EQ(fs::current_path(), work) << '"' << c.path << '"';
  }
}

// A working directory and two list directories; each test puts the file where it needs it.
class SearchFileTest : public ::testing::Test {
 protected:
  // The constructor creates work, one and two for each test.
  SearchFileTest() {
    fs::create_directories(temp_.Path() / "work");
    fs::create_directories(temp_.Path() / "one");
    fs::create_directories(temp_.Path() / "two");
  }
  std::string Dir(const std::string& name) const { return (temp_.Path() / name).string(); }
  // Writes name under dir and returns the path TempDir reports for it.
  std::string Put(const std::string& dir, const std::string& name) const {
    return temp_.Write(dir + "/" + name, "text\n");
  }

  TempDir temp_;
};

TEST_F(SearchFileTest, CurrentDirectoryComesFirst) {
  Put("work", "quarto.cfg");
  const std::string inOne = Put("one", "quarto.cfg");
  CurrentDirectory inWork(Dir("work"));
  const std::string cwd = fs::current_path().string();

  // The current directory is searched before the list, and a hit comes back as an absolute path.
  EXPECT_EQ(SearchFile("quarto.cfg", Dir("one")), cwd + "/quarto.cfg");
  // Removed relative to work, so the second search can only find the copy in one.
  fs::remove("quarto.cfg");
  EXPECT_EQ(SearchFile("quarto.cfg", Dir("one")), inOne);
}

TEST_F(SearchFileTest, ItemsAreSearchedInOrderSkippingEmptyOnes) {
  Put("one", "a.ptn");
  const std::string bInTwo = Put("two", "b.ptn");
  const std::string aInTwo = Put("two", "a.ptn");
  CurrentDirectory inWork(Dir("work"));
  // Items are split at ';'. The empty items at the front and the end are skipped, and the trailing
  // '/' of the first item does not double the slash in the result.
  const std::string list = ";;" + Dir("one") + "/;" + Dir("two") + ";";

  EXPECT_EQ(SearchFile("a.ptn", list), Dir("one") + "/a.ptn");
  EXPECT_EQ(SearchFile("b.ptn", list), bInTwo);
  // The order of the list decides which a.ptn is found.
  EXPECT_EQ(SearchFile("a.ptn", Dir("two") + ";" + Dir("one")), aInTwo);
  // A missing file, an empty list, or an empty name each give "".
  EXPECT_EQ(SearchFile("c.ptn", list), "");
  EXPECT_EQ(SearchFile("a.ptn", ""), "");
  EXPECT_EQ(SearchFile("", list), "");
}

TEST_F(SearchFileTest, OnlyRegularFilesMatch) {
  fs::create_directory(temp_.Path() / "work" / "refs.bib");
  fs::create_directory(temp_.Path() / "one" / "refs.bib");
  const std::string inTwo = Put("two", "refs.bib");
  CurrentDirectory inWork(Dir("work"));

  // The directories named refs.bib in work and in one are passed over.
  EXPECT_EQ(SearchFile("refs.bib", Dir("one") + ";" + Dir("two")), inTwo);
}

TEST_F(SearchFileTest, RelativeItemsAndNamesGiveFullPaths) {
  Put("one", "Help.hlp");
  Put("work", "sub/Local.hlp");
  CurrentDirectory inWork(Dir("work"));
  const std::string cwd = fs::current_path().string();

  // A relative item is taken from the working directory, and the result is normalised.
  EXPECT_EQ(SearchFile("Help.hlp", "../one"),
            fs::path(cwd).parent_path().string() + "/one/Help.hlp");
  // An empty list still finds the file in the current directory, with the ".." in the name
  // removed.
  EXPECT_EQ(SearchFile("sub/../sub/Local.hlp", ""), cwd + "/sub/Local.hlp");
  // Case matters on this file system.
  EXPECT_EQ(SearchFile("help.hlp", "../one"), "");
}

TEST(IsReadOnlyFileTest, WritableFilesAndDirectories) {
  TempDir temp;
  const std::string file = temp.Write("refs.bib", "@book{a,}\n");
  EXPECT_FALSE(IsReadOnlyFile(file));
  // A file not yet there is judged by its directory.
  EXPECT_FALSE(IsReadOnlyFile((temp.Path() / "new.bib").string()));
  // An empty name is not reported read-only.
  EXPECT_FALSE(IsReadOnlyFile(""));
  // A relative name is taken from the current directory.
  CurrentDirectory inTemp(temp.Path());
  EXPECT_FALSE(IsReadOnlyFile("refs.bib"));
}

TEST(IsReadOnlyFileTest, UnwritableFileOrDirectory) {
  TempDir temp;
  const std::string locked = temp.Write("locked.bib", "x\n");
  fs::create_directory(temp.Path() / "closed");
  const std::string inClosed = temp.Write("closed/refs.bib", "x\n");
  const fs::path link = temp.Path() / "link.bib";
  fs::create_symlink(inClosed, link);
  // Checked before the locks are taken, so the later true answer for the same link comes from the
  // locked directory.
  EXPECT_FALSE(IsReadOnlyFile(link.string()));
  const testing::WriteLock lockedFile(locked);
  const testing::WriteLock closed(temp.Path() / "closed");
  if (!lockedFile.Holds() || !closed.Holds()) {
    GTEST_SKIP() << "this system lets the file or the directory be written anyway";
  }

  EXPECT_TRUE(IsReadOnlyFile(locked));
  // The file itself may be written, but its replacement cannot be created beside it.
  EXPECT_TRUE(IsReadOnlyFile(inClosed));
  EXPECT_TRUE(IsReadOnlyFile((temp.Path() / "closed" / "new.bib").string()));
  // Reached through a link from a directory that may be written: the replacement is still made
  // where the file itself lies.
  EXPECT_TRUE(IsReadOnlyFile(link.string()));
}

}  // namespace
}  // namespace quarto::store

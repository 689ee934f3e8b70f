#include "store/file_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "support/current_directory.h"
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
    const char c = static_cast<char>(code);
    EXPECT_EQ(IsPathChar(c), inside.find(c) != std::string::npos) << "code " << code;
  }
}

struct NameCase {
  std::string text;
  bool validPath;
  bool validFileName;
};

void PrintTo(const NameCase& c, std::ostream* os) {
  *os << '"' << c.text << '"';
}

class FileNameValidityTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNameValidityTest, ClassifiesLikeAPosixSystem) {
  const NameCase& c = GetParam();
  EXPECT_EQ(IsValidPath(c.text), c.validPath) << '"' << c.text << '"';
  EXPECT_EQ(IsValidFileName(c.text), c.validFileName) << '"' << c.text << '"';
}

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
        NameCase{"my dir/refs.bib", false, false}, NameCase{"caf\xc3\xa9.bib", false, false},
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

TEST(ExpandPathTest, MakesAbsoluteAndNormalisesWithoutResolvingLinks) {
  TempDir temp;
  fs::create_directories(temp.Path() / "Real" / "Sub");
  fs::create_directory_symlink(temp.Path() / "Real" / "Sub", temp.Path() / "link");
  CurrentDirectory inTemp(temp.Path());
  const std::string cwd = fs::current_path().string();

  EXPECT_EQ(ExpandPath("Real/./x/../Sub"), cwd + "/Real/Sub");
  EXPECT_EQ(ExpandPath("Real/Sub/"), cwd + "/Real/Sub/");
  EXPECT_EQ(ExpandPath("."), cwd + "/");
  EXPECT_EQ(ExpandPath("/x//y/../Z"), "/x/Z");
  // "link/.." is the directory holding the link, not the parent of its target.
  EXPECT_EQ(ExpandPath("link/../Real"), cwd + "/Real");
  EXPECT_EQ(ExpandPath("link/refs.bib"), cwd + "/link/refs.bib");
}

TEST(FileExistsTest, KnowsFilesAndDirectories) {
  TempDir temp;
  const std::string file = temp.Write("refs.bib", "@misc{a}\n");
  EXPECT_TRUE(FileExists(file));
  EXPECT_TRUE(FileExists(temp.Path().string()));
  EXPECT_FALSE(FileExists(file + ".old"));
  EXPECT_FALSE(FileExists(""));
}

// A working directory and two list directories; each test puts the file where it needs it.
class SearchFileTest : public ::testing::Test {
 protected:
  SearchFileTest() {
    fs::create_directories(temp_.Path() / "work");
    fs::create_directories(temp_.Path() / "one");
    fs::create_directories(temp_.Path() / "two");
  }
  std::string Dir(const std::string& name) const { return (temp_.Path() / name).string(); }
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

  EXPECT_EQ(SearchFile("quarto.cfg", Dir("one")), cwd + "/quarto.cfg");
  fs::remove("quarto.cfg");
  EXPECT_EQ(SearchFile("quarto.cfg", Dir("one")), inOne);
}

TEST_F(SearchFileTest, ItemsAreSearchedInOrderSkippingEmptyOnes) {
  Put("one", "a.ptn");
  const std::string bInTwo = Put("two", "b.ptn");
  const std::string aInTwo = Put("two", "a.ptn");
  CurrentDirectory inWork(Dir("work"));
  const std::string list = ";;" + Dir("one") + "/;" + Dir("two") + ";";

  EXPECT_EQ(SearchFile("a.ptn", list), Dir("one") + "/a.ptn");
  EXPECT_EQ(SearchFile("b.ptn", list), bInTwo);
  EXPECT_EQ(SearchFile("a.ptn", Dir("two") + ";" + Dir("one")), aInTwo);
  EXPECT_EQ(SearchFile("c.ptn", list), "");
  EXPECT_EQ(SearchFile("a.ptn", ""), "");
  EXPECT_EQ(SearchFile("", list), "");
}

TEST_F(SearchFileTest, OnlyRegularFilesMatch) {
  fs::create_directory(temp_.Path() / "work" / "refs.bib");
  fs::create_directory(temp_.Path() / "one" / "refs.bib");
  const std::string inTwo = Put("two", "refs.bib");
  CurrentDirectory inWork(Dir("work"));

  EXPECT_EQ(SearchFile("refs.bib", Dir("one") + ";" + Dir("two")), inTwo);
}

TEST_F(SearchFileTest, RelativeItemsAndNamesGiveFullPaths) {
  Put("one", "Help.hlp");
  Put("work", "sub/Local.hlp");
  CurrentDirectory inWork(Dir("work"));
  const std::string cwd = fs::current_path().string();

  EXPECT_EQ(SearchFile("Help.hlp", "../one"),
            fs::path(cwd).parent_path().string() + "/one/Help.hlp");
  EXPECT_EQ(SearchFile("sub/../sub/Local.hlp", ""), cwd + "/sub/Local.hlp");
  // Case matters on this file system.
  EXPECT_EQ(SearchFile("help.hlp", "../one"), "");
}

}  // namespace
}  // namespace quarto::store

/*
 * Checks that NormalizeDirList turns a directory list, as written, into its canonical form. Items
 * are split at ";", at parentheses, and at blanks or ":" inside a variable's value, with %NAME
 * expanded from the given Environment. Relative names become absolute, each directory ends in "/"
 * and appears once, and bracketed items are lower-cased. Invalid items are dropped with an error
 * naming the list. Each case runs in a fresh temporary directory made current, and WithCwd
 * replaces "@" in the expected strings with that directory.
 */
#include "store/dir_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/current_directory.h"
#include "support/recording_messages.h"
#include "support/temp_dir.h"

namespace quarto::store {
namespace {

namespace fs = std::filesystem;

// One case: the label names the generated test, and listName is the list named in error messages,
// with "" meaning invalid items are dropped silently.
struct DirListCase {
  std::string label;
  std::string input;
  std::string listName;
  std::string expected;             // "@" stands for the current directory, without its "/"
  std::vector<std::string> errors;  // likewise
};

// Replaces every "@" with cwd and resumes after the inserted text, so an "@" inside cwd is not
// replaced again; "@/sub/" with cwd "/tmp/x" gives "/tmp/x/sub/".
std::string WithCwd(std::string text, const std::string& cwd) {
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
    text.replace(at, 1, cwd);
    at += cwd.size();
  }
  return text;
}

// gtest prints a failing parameter with this, so only the label appears instead of the raw bytes.
void PrintTo(const DirListCase& c, std::ostream* os) {
  *os << c.label;
}

class NormalizeDirListTest : public ::testing::TestWithParam<DirListCase> {};

TEST_P(NormalizeDirListTest, GivesTheCanonicalList) {
  const DirListCase& c = GetParam();
  testing::TempDir temp;
  testing::CurrentDirectory inTemp(temp.Path());
  const std::string cwd = fs::current_path().string();
  // BIBS mixes ":" and ";" and repeats /Data/Bib, SPACED holds blanks and empty items, and
  // BIBPLACE holds a bracketed item, so a variable's value is held to the same splitting,
  // duplicate and bracket rules as the list itself.
  const Environment environment({{"TMPDIR", "/var/tmp"},
                                 {"BIBS", "/Data/Bib:/srv/bib/;/Data/Bib/"},
                                 {"SPACED", " /a  /b;;"},
                                 {"BIBPLACE", "[BIBDIR]"}});
  testing::RecordingMessages messages;

  EXPECT_EQ(NormalizeDirList(c.input, c.listName, environment, messages), WithCwd(c.expected, cwd));
  std::vector<std::string> expectedErrors;
  for (const std::string& error : c.errors)
    expectedErrors.push_back(WithCwd(error, cwd));
  EXPECT_EQ(messages.errors, expectedErrors);
  // Only errors are expected; a case produces no plain messages.
  EXPECT_TRUE(messages.messages.empty());
}

// The last argument names each generated test after its label, so every label must be unique and a
// valid test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, NormalizeDirListTest,
    ::testing::Values(
        DirListCase{"Empty", "", "AuxDir", "", {}},
        DirListCase{"OnlyBlanks", "   ", "AuxDir", "", {}},
        DirListCase{"ShippedAuxDir", "[bibdir];%TMPDIR", "auxdir", "[bibdir];/var/tmp/", {}},
        DirListCase{"PseudoItemsLowerCased",
                    "[XMS]; [Ems] ;[BibDir]",
                    "AuxDir",
                    "[xms];[ems];[bibdir]",
                    {}},
        DirListCase{"PseudoItemForOtherList",
                    "[XMS];/tmp",
                    "SwapDir",
                    "/tmp/",
                    {" SwapDir: \"[XMS]\" not a valid directory name! "}},
        DirListCase{"PseudoItemWithPathBelow",
                    "[BibDir]Old;[bibdir]/",
                    "MyAuxDirs",
                    "[bibdir]Old/;[bibdir]",
                    {}},
        DirListCase{"RelativeItemsExpanded", "sub;./Sub/;.", "TexInputs", "@/sub/;@/Sub/;@/", {}},
        DirListCase{
            "SamePlaceWrittenTwice", "sub;./sub/;sub/x/..;sub//", "TexInputs", "@/sub/", {}},
        DirListCase{"NamedTwiceOnceThroughVariable",
                    "/Data/Bib;%BIBS",
                    "AuxDir",
                    "/Data/Bib/;/srv/bib/",
                    {}},
        DirListCase{"VariableSplitAtBlanksToo", "%SPACED", "AuxDir", "/a/;/b/", {}},
        DirListCase{"VariableNamingAPseudoItem", "%BIBPLACE", "AuxDir", "[bibdir]", {}},
        DirListCase{"UnsetVariableGivesNothing", "%NOSUCH;/x", "AuxDir", "/x/", {}},
        DirListCase{"ParenthesesSeparate", "(/a)(/b);/c", "TexInputs", "/a/;/b/;/c/", {}},
        DirListCase{"BlanksInsideNamesRemoved", " / my / dir ", "TexInputs", "/my/dir/", {}},
        DirListCase{"DoubledSlashesReduced", "//a///b", "TexInputs", "/a/b/", {}},
        DirListCase{"InvalidItemsReported",
                    "/ok;a*b;/x|y;[bibdir]Old*",
                    "AuxDir",
                    "/ok/",
                    {" AuxDir: \"a*b\" not a valid directory name! ",
                     " AuxDir: \"/x|y\" not a valid directory name! ",
                     " AuxDir: \"[bibdir]Old*\" not a valid directory name! "}},
        DirListCase{"InvalidItemsSilentWithoutListName", "a*b;[xms];/ok", "", "/ok/", {}},
        DirListCase{"EightBitNamesKept", "/caf\xc3\xa9", "TexInputs", "/caf\xc3\xa9/", {}}),
    [](const ::testing::TestParamInfo<DirListCase>& info) { return info.param.label; });

// Gives 105 items and expects only the first 100, joined with no trailing ";"; the extra five are
// dropped without an error.
TEST(NormalizeDirListLimitTest, KeepsTheFirstHundredItems) {
  std::string input;
  std::string expected;
  for (int i = 0; i < 105; ++i) {
    input += "/d" + std::to_string(i) + ";";
    if (i < 100) expected += (i == 0 ? "" : ";") + std::string("/d") + std::to_string(i) + "/";
  }
  testing::RecordingMessages messages;
  EXPECT_EQ(NormalizeDirList(input, "AuxDir", Environment(), messages), expected);
  EXPECT_TRUE(messages.errors.empty());
}

}  // namespace
}  // namespace quarto::store

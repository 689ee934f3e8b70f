/*
 * Tests how a typed name is turned into a file path. MatchesWildcard matches a name against a
 * pattern. ResolveFileName rewrites the name in place, trying the default extension ".bib" and a
 * list of directories. Each fixture test runs inside a fresh "work" directory with sibling
 * directories "one" and "two". Wildcard names go to a scripted pick list that records every page
 * it is offered and returns prepared answers. Refused names are reported through RecordingMessages
 * and left unchanged.
 */
#include "store/resolve_file_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/current_directory.h"
#include "support/recording_messages.h"
#include "support/temp_dir.h"

namespace quarto::store {
namespace {

namespace fs = std::filesystem;
using testing::CurrentDirectory;
using testing::RecordingMessages;
using testing::TempDir;

// '*' matches any run of characters, the empty one included, and '?' matches exactly one. Matching
// is case-sensitive and must cover the whole name. In the last case a '*' in the name is an
// ordinary character, which '?' can match. In "*b*b" against "bib", the first star takes nothing,
// the second takes "i".
TEST(MatchesWildcardTest, StarAndQuestionMarkLikeAShell) {
  const struct {
    std::string pattern;
    std::string name;
    bool matches;
  } cases[] = {
      {"*", "", true},
      {"*", "refs.bib", true},
      {"*.bib", ".hidden.bib", true},
      {"*.bib", "refs.bib.old", false},
      {"r?fs.bib", "rafs.bib", true},
      {"r?fs.bib", "rfs.bib", false},
      {"?", "", false},
      {"*?", "", false},
      {"a*c", "abc", true},
      {"a*c", "abcd", false},
      {"a*b*c", "aXbYbZc", true},
      {"*b*b", "bib", true},
      {"**", "x", true},
      {"refs.b*", "refs.b", true},
      {"refs.bib", "refs.bib", true},
      {"refs.bib", "Refs.bib", false},
      {"ab", "a", false},
      {"a", "ab", false},
      {"a?", "a*", true},
  };
  for (const auto& c : cases) {
    // The message names the pattern and name, so a failing case among many can be found.
    EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.matches)
        << '"' << c.pattern << "\" against \"" << c.name << '"';
  }
}

// One record per page offered: the page's paths, its number counted from 1, and whether a next
// page can be asked for.
struct ChooserCall {
  std::vector<std::string> page;
  int pageNumber;
  bool morePages;
};

// A pick list that gives scripted answers and keeps every page it was offered.
class ScriptedChooser {
 public:
  explicit ScriptedChooser(std::vector<ChooserAnswer> answers) : answers_(std::move(answers)) {}

  // The lambda captures this, so the ScriptedChooser must outlive every call of the returned
  // function. The page is recorded before answering, so unexpected extra offers still show in
  // calls.
  FileChooser Function() {
    return [this](const std::vector<std::string>& page, int pageNumber, bool morePages) {
      calls.push_back({page, pageNumber, morePages});
      if (next_ < answers_.size()) return answers_[next_++];
      // Once the answers run out, the test fails and the pick ends with Escape, so a resolve that
      // keeps paging cannot loop forever.
      ADD_FAILURE() << "the pick list was offered more pages than the test expected";
      return ChooserAnswer::Escape();
    };
  }

  std::vector<ChooserCall> calls;

 private:
  std::vector<ChooserAnswer> answers_;
  std::size_t next_ = 0;
};

// The current directory "work" and two list directories "one" and "two"; each test puts its files
// where it needs them.
class ResolveFileNameTest : public ::testing::Test {
 protected:
  // The directories must exist before the fixture moves into "work". cwd_ is read after that move,
  // so it is the "work" path as the process sees it, and it prefixes every result found there.
  ResolveFileNameTest() {
    for (const char* dir : {"work", "one", "two"})
      fs::create_directories(temp_.Path() / dir);
    inWork_.emplace(temp_.Path() / "work");
    cwd_ = fs::current_path().string();
  }

  std::string Dir(const std::string& name) const { return (temp_.Path() / name).string(); }
  std::string Put(const std::string& dir, const std::string& name) const {
    return temp_.Write(dir + "/" + name, "text\n");
  }
  // The name is taken by value because ResolveFileName rewrites it in place. The rewritten copy is
  // the result. An empty chooser means wildcard names are never offered.
  std::string Resolve(std::string name, std::string_view list, const FileChooser& chooser = {},
                      FileAccess access = FileAccess::kRead) {
    ResolveFileName(name, ".bib", list, access, messages_, chooser);
    return name;
  }

  // Declared before inWork_, so the temporary directory is built before it and destroyed after it.
  TempDir temp_;
  // Optional, so it can be emplaced in the constructor body after the directories are created.
  std::optional<CurrentDirectory> inWork_;
  std::string cwd_;
  RecordingMessages messages_;
};

TEST_F(ResolveFileNameTest, FindsTheNameWithTheDefaultExtensionInAListedDirectory) {
  const std::string inOne = Put("one", "refs.bib");
  Put("two", "refs.bib");

  // The first listed directory holding "refs.bib" wins, and a trailing slash on a list item
  // changes nothing.
  EXPECT_EQ(Resolve("refs", Dir("one") + ";" + Dir("two")), inOne);
  EXPECT_EQ(Resolve("refs", Dir("one") + "/"), inOne);
  EXPECT_EQ(Resolve("refs", Dir("two") + ";" + Dir("one")), Dir("two") + "/refs.bib");
  EXPECT_TRUE(messages_.errors.empty());
}

TEST_F(ResolveFileNameTest, TheCurrentDirectoryWins) {
  Put("work", "refs.bib");
  Put("one", "refs.bib");

  // The current directory is searched before the list, even when the list is empty, and a hit
  // comes back as an absolute path.
  EXPECT_EQ(Resolve("refs", Dir("one")), cwd_ + "/refs.bib");
  EXPECT_EQ(Resolve("refs", ""), cwd_ + "/refs.bib");
}

TEST_F(ResolveFileNameTest, AListNamingTheCurrentDirectoryKeepsItsOrder) {
  Put("work", "refs.bib");
  const std::string inTwo = Put("two", "refs.bib");

  // All four items name "work" (".", absolute, with a trailing slash, relative). Such an item
  // moves the current directory to its place in the list, so "two" is searched first.
  for (const std::string& list : {Dir("two") + ";.", Dir("two") + ";" + cwd_,
                                  Dir("two") + " " + cwd_ + "/", Dir("two") + ";../work"}) {
    EXPECT_EQ(Resolve("refs", list), inTwo) << list;
  }
}

TEST_F(ResolveFileNameTest, ListItemsAreSplitAtSemicolonsAndBlanks) {
  const std::string inTwo = Put("two", "refs.bib");

  // Empty items between semicolons and blanks are skipped. Relative items are taken from "work",
  // and "../one" holds no "refs.bib", so "two" wins.
  EXPECT_EQ(Resolve("refs", " ;; ../one ; ;" + Dir("two") + "  "), inTwo);
  EXPECT_EQ(Resolve("refs", "../one ../two"), inTwo);
}

// ".bib" is added only when the typed name has no extension. A trailing dot is dropped instead,
// and a leading dot does not start an extension. "Refs" misses "refs.bib" because lookup is
// case-sensitive.
TEST_F(ResolveFileNameTest, NamesFoundNowhereComeBackAsTypedWithTheirExtension) {
  Put("one", "refs.bib");
  const struct {
    std::string typed;
    std::string result;
  } cases[] = {
      {"missing", "missing.bib"},         {"Missing.BIB", "Missing.BIB"},
      {"refs.2024", "refs.2024"},         {"missing.", "missing"},
      {".hidden", ".hidden.bib"},         {"sub/refs", "sub/refs.bib"},
      {"../two/refs", "../two/refs.bib"}, {"Refs", "Refs.bib"},
      {"refs.BIB", "refs.BIB"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Resolve(c.typed, Dir("one")), c.result) << c.typed;
  }
  EXPECT_TRUE(messages_.errors.empty());
}

TEST_F(ResolveFileNameTest, ANameWithADirectoryIsLookedForThereAlone) {
  Put("work", "refs.bib");
  Put("one", "refs.bib");

  // With a directory part, only that directory is searched. A miss keeps the typed directory, a
  // hit returns the absolute path, and "../two" is resolved from "work".
  EXPECT_EQ(Resolve(Dir("two") + "/refs", Dir("one")), Dir("two") + "/refs.bib");
  EXPECT_EQ(Resolve("../two/refs", Dir("one")), "../two/refs.bib");
  Put("two", "refs.bib");
  EXPECT_EQ(Resolve(Dir("two") + "/refs", Dir("one")), Dir("two") + "/refs.bib");
  EXPECT_EQ(Resolve("../two/refs", Dir("one")),
            fs::path(cwd_).parent_path().string() + "/two/refs.bib");
  EXPECT_EQ(Resolve("./refs", Dir("one")), cwd_ + "/refs.bib");
}

TEST_F(ResolveFileNameTest, CaseIsKept) {
  Put("work", "refs.bib");
  const std::string upper = Put("one", "Refs.BIB");

  EXPECT_EQ(Resolve("Refs.BIB", Dir("one")), upper);
  EXPECT_EQ(Resolve("REFS", Dir("one")), "REFS.bib");
  fs::create_directories(temp_.Path() / "Upper");
  const std::string inUpper = Put("Upper", "Mixed.bib");
  EXPECT_EQ(Resolve("Mixed", Dir("Upper")), inUpper);
}

TEST_F(ResolveFileNameTest, OnlyRegularFilesCountHiddenOnesIncluded) {
  // A directory named "refs.bib" in "work" is not a match, so the search goes on to "one".
  fs::create_directory(temp_.Path() / "work" / "refs.bib");
  const std::string inOne = Put("one", "refs.bib");
  const std::string hidden = Put("two", ".hidden.bib");

  for (const FileAccess access : {FileAccess::kRead, FileAccess::kWrite}) {
    EXPECT_EQ(Resolve("refs", Dir("one"), {}, access), inOne);
    EXPECT_EQ(Resolve(".hidden", Dir("two"), {}, access), hidden);
  }
  // "work" holds only the directory "refs.bib" and no "refs", so the trailing dot is dropped and
  // nothing is added.
  EXPECT_EQ(Resolve("refs.", ""), "refs");
  const std::string noExtension = Put("one", "refs");
  EXPECT_EQ(Resolve("refs.", Dir("one")), noExtension);
}

// Each case ends with one error and the name unchanged, and the pick list is never offered. Path
// errors quote the directory part with its slash. File-name errors quote the name without its
// extension: "refs;old.bib" reports "refs;old", and ".." reports ".".
TEST_F(ResolveFileNameTest, RefusedNamesAreReportedAndLeftUnchanged) {
  const struct {
    std::string typed;
    std::string message;
  } cases[] = {
      {"my dir/refs", " Illegal path \"my dir/\"! "},
      {"b*/refs", " Illegal path \"b*/\"! "},
      {"a\\b/*", " Illegal path \"a\\b/\"! "},
      {"*x", " Unallowed DOS wildcard! "},
      {"*refs.bib", " Unallowed DOS wildcard! "},
      {"refs.*ib", " Unallowed DOS wildcard! "},
      {"dir/*x.b?b", " Unallowed DOS wildcard! "},
      {"my refs", " Illegal file name \"my refs\"! "},
      {"refs;old.bib", " Illegal file name \"refs;old\"! "},
      {"[a-c]", " Illegal file name \"[a-c]\"! "},
      {"dir/", " Illegal file name \"\"! "},
      {"", " Illegal file name \"\"! "},
      {"..", " Illegal file name \".\"! "},
  };
  ScriptedChooser chooser({});
  for (const auto& c : cases) {
    // Cleared per case, so the comparison below sees only this case's error.
    messages_.errors.clear();
    EXPECT_EQ(Resolve(c.typed, Dir("one"), chooser.Function()), c.typed);
    EXPECT_EQ(messages_.errors, std::vector<std::string>{c.message}) << c.typed;
  }
  EXPECT_TRUE(chooser.calls.empty());
  EXPECT_TRUE(messages_.messages.empty());
}

// Offers are sorted by name, so ".hidden.bib" comes before "rafs.bib". A pattern without an
// extension gets ".bib", which is why "*" leaves out other.txt. The directory dir.bib is never
// offered.
TEST_F(ResolveFileNameTest, WildcardNamesOfferTheirMatches) {
  for (const char* name : {"refs.bib", "rafs.bib", "refs.bak", "other.txt", ".hidden.bib"}) {
    Put("work", name);
  }
  fs::create_directory(temp_.Path() / "work" / "dir.bib");
  const struct {
    std::string typed;
    std::vector<std::string> offered;
  } cases[] = {
      {"*", {".hidden.bib", "rafs.bib", "refs.bib"}},
      {"r*", {"rafs.bib", "refs.bib"}},
      {"r?fs", {"rafs.bib", "refs.bib"}},
      {"refs.b*", {"refs.bak", "refs.bib"}},
      {"refs.*", {"refs.bak", "refs.bib"}},
      {"r*s.b?k", {"refs.bak"}},
      {"*.txt", {"other.txt"}},
      {"R*", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> offered;
    for (const std::string& name : c.offered)
      offered.push_back(cwd_ + "/" + name);
    ScriptedChooser chooser({ChooserAnswer::Chosen(0)});

    const std::string result = Resolve(c.typed, "", chooser.Function());

    // With no match the pick list is skipped and the name gets ".bib" like any name found nowhere.
    if (offered.empty()) {
      EXPECT_TRUE(chooser.calls.empty()) << c.typed;
      EXPECT_EQ(result, c.typed + ".bib");
      continue;
    }
    ASSERT_EQ(chooser.calls.size(), 1u) << c.typed;
    EXPECT_EQ(chooser.calls[0].page, offered) << c.typed;
    EXPECT_EQ(result, offered[0]) << c.typed;
  }
  EXPECT_TRUE(messages_.errors.empty());
}

TEST_F(ResolveFileNameTest, ThreeMatchesMakeOnePageAndEscGivesTheTypedName) {
  const std::string a = Put("one", "a.bib");
  const std::string b = Put("one", "b.bib");
  const std::string c = Put("one", "c.bib");
  Put("one", "d.txt");

  ScriptedChooser escape({ChooserAnswer::Escape()});
  // Escape keeps the typed name with its extension added. The three matches fit one page, number
  // 1, with no next page.
  EXPECT_EQ(Resolve("*", Dir("one"), escape.Function()), "*.bib");
  ASSERT_EQ(escape.calls.size(), 1u);
  EXPECT_EQ(escape.calls[0].page, (std::vector<std::string>{a, b, c}));
  EXPECT_EQ(escape.calls[0].pageNumber, 1);
  EXPECT_FALSE(escape.calls[0].morePages);

  ScriptedChooser pick({ChooserAnswer::Chosen(2)});
  EXPECT_EQ(Resolve("?", Dir("one"), pick.Function()), c);
  // A position outside the page is no pick.
  ScriptedChooser outside({ChooserAnswer::Chosen(3)});
  // Chosen(3) on a three-entry page picks nothing, so the name stays as typed.
  EXPECT_EQ(Resolve("?", Dir("one"), outside.Function()), "?.bib");
}

TEST_F(ResolveFileNameTest, MatchesOfAllDirectoriesShareAPage) {
  const std::string inWork = Put("work", "b.bib");
  const std::string inOne = Put("one", "a.bib");
  const std::string inTwo = Put("two", "c.bib");
  Put("two", "x.bib");

  ScriptedChooser chooser({ChooserAnswer::Chosen(1)});
  EXPECT_EQ(Resolve("?", Dir("one") + ";" + Dir("two"), chooser.Function()), inOne);
  ASSERT_EQ(chooser.calls.size(), 1u);
  // Current-directory matches come first, then each listed directory's in list order, all on one
  // page.
  EXPECT_EQ(chooser.calls[0].page,
            (std::vector<std::string>{inWork, inOne, inTwo, Dir("two") + "/x.bib"}));
  EXPECT_FALSE(chooser.calls[0].morePages);
}

TEST_F(ResolveFileNameTest, AListNamingTheCurrentDirectoryOffersItsFilesOnce) {
  const std::string inWork = Put("work", "a.bib");
  const std::string inOne = Put("one", "b.bib");

  ScriptedChooser chooser({ChooserAnswer::Escape()});
  Resolve("*", Dir("one") + ";.", chooser.Function());
  ASSERT_EQ(chooser.calls.size(), 1u);
  // "." in the list places "work" after "one", and its files appear once, not also at the front.
  EXPECT_EQ(chooser.calls[0].page, (std::vector<std::string>{inOne, inWork}));
}

TEST_F(ResolveFileNameTest, ManyMatchesComeInPagesOfForty) {
  std::vector<std::string> inOne;
  for (int i = 0; i < 45; ++i)
    inOne.push_back(Put("one", "f" + std::to_string(100 + i) + ".bib"));
  const std::string inTwo = Put("two", "g.bib");

  ScriptedChooser chooser({ChooserAnswer::NextPage(), ChooserAnswer::Chosen(5)});
  // Page 1 takes f100 to f139. Page 2 takes the five left in "one" plus g.bib from "two", so
  // Chosen(5) is g.bib.
  EXPECT_EQ(Resolve("*", Dir("one") + ";" + Dir("two"), chooser.Function()), inTwo);

  ASSERT_EQ(chooser.calls.size(), 2u);
  EXPECT_EQ(chooser.calls[0].page, std::vector<std::string>(inOne.begin(), inOne.begin() + 40));
  EXPECT_EQ(chooser.calls[0].pageNumber, 1);
  EXPECT_TRUE(chooser.calls[0].morePages);
  std::vector<std::string> rest(inOne.begin() + 40, inOne.end());
  rest.push_back(inTwo);
  EXPECT_EQ(chooser.calls[1].page, rest);
  EXPECT_EQ(chooser.calls[1].pageNumber, 2);
  EXPECT_FALSE(chooser.calls[1].morePages);
}

// A directory with more matches than a page offers a next page while it has more, the last of
// the list too; a page that takes its last match has none.
TEST_F(ResolveFileNameTest, TheLastDirectoryOffersANextPageWhileItHasMore) {
  std::vector<std::string> inOne;
  for (int i = 0; i < 41; ++i)
    inOne.push_back(Put("one", "f" + std::to_string(100 + i) + ".bib"));

  ScriptedChooser chooser({ChooserAnswer::NextPage(), ChooserAnswer::Chosen(0)});
  // 41 matches: page 1 holds 40 and offers more, page 2 holds the last one.
  EXPECT_EQ(Resolve("f*", Dir("one"), chooser.Function()), inOne.back());
  ASSERT_EQ(chooser.calls.size(), 2u);
  EXPECT_EQ(chooser.calls[0].page, std::vector<std::string>(inOne.begin(), inOne.begin() + 40));
  EXPECT_TRUE(chooser.calls[0].morePages);
  EXPECT_EQ(chooser.calls[1].page, std::vector<std::string>{inOne.back()});
  EXPECT_EQ(chooser.calls[1].pageNumber, 2);
  EXPECT_FALSE(chooser.calls[1].morePages);

  // Forty matches fill one page exactly: nothing more to offer.
  fs::remove(inOne.back());
  ScriptedChooser exact({ChooserAnswer::Escape()});
  // With exactly 40 matches, page 1 offers no next page.
  EXPECT_EQ(Resolve("f*", Dir("one"), exact.Function()), "f*.bib");
  ASSERT_EQ(exact.calls.size(), 1u);
  EXPECT_EQ(exact.calls[0].page.size(), 40u);
  EXPECT_FALSE(exact.calls[0].morePages);
}

TEST_F(ResolveFileNameTest, NextPageAfterTheLastMatchStartsOverOnceThenEnds) {
  std::vector<std::string> inOne;
  for (int i = 0; i < 40; ++i)
    inOne.push_back(Put("one", "f" + std::to_string(100 + i) + ".bib"));

  // "two" has nothing more: the walk starts over at the first directory, and after the second
  // walk the search ends whatever the answers.
  ScriptedChooser chooser({ChooserAnswer::NextPage(), ChooserAnswer::NextPage()});
  // Page 1 offers more because "two" is still unsearched. "two" adds nothing, so the walk restarts
  // and repeats page 1. After that second walk the pick ends and the typed name comes back.
  EXPECT_EQ(Resolve("f*", Dir("one") + ";" + Dir("two"), chooser.Function()), "f*.bib");

  ASSERT_EQ(chooser.calls.size(), 2u);
  for (const ChooserCall& call : chooser.calls) {
    EXPECT_EQ(call.page, inOne);
    EXPECT_EQ(call.pageNumber, 1);
    EXPECT_TRUE(call.morePages);
  }
}

TEST_F(ResolveFileNameTest, AWildcardWithADirectoryLooksThereAlone) {
  Put("work", "a.bib");
  const std::string inTwo = Put("two", "b.bib");

  ScriptedChooser chooser({ChooserAnswer::Chosen(0)});
  // The wildcard's directory alone is searched, so a.bib in "work" is not offered.
  EXPECT_EQ(Resolve("../two/*", Dir("one"), chooser.Function()), inTwo);
  ASSERT_EQ(chooser.calls.size(), 1u);
  EXPECT_EQ(chooser.calls[0].page, std::vector<std::string>{inTwo});
}

TEST_F(ResolveFileNameTest, WithoutAChooserAWildcardNameStaysAsTyped) {
  Put("work", "a.bib");
  // Without a chooser the wildcard name gets ".bib" and no error is raised.
  EXPECT_EQ(Resolve("*", ""), "*.bib");
  EXPECT_TRUE(messages_.errors.empty());
}

}  // namespace
}  // namespace quarto::store

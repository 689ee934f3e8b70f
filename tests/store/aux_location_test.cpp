/*
 * Checks how ChooseAuxLocation picks the aux working file from a semicolon-separated directory
 * list. Items are tried in order, and any it cannot use is reported and passed over. The first
 * usable item gets a fresh, empty, owner-only file, whose full name lands in `location_`. The
 * fixture holds the list, bibliography name, environment and recording message sink, and each test
 * reads the list, location and messages back from those members after Choose. When every item
 * fails, the context's prompt is asked for a new list; CreateUniqueFile is also tested on its own
 * at the end.
 */
#include "store/aux_location.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "support/current_directory.h"
#include "support/file_faults.h"
#include "support/recording_messages.h"
#include "support/temp_dir.h"

namespace quarto::store {
namespace {

namespace fs = std::filesystem;
using testing::CurrentDirectory;
using testing::RecordingMessages;
using testing::TempDir;

// The largest 64-bit byte count, far more than any disk offers, so every item fails the free-space
// check.
constexpr std::uint64_t kTooMuch = std::numeric_limits<std::uint64_t>::max();

// Lists one directory's entries in iterator order, so a test can show that a chosen or failed
// location left no stray files behind.
std::vector<fs::path> FilesIn(const fs::path& directory) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(directory))
    files.push_back(entry.path());
  return files;
}

// One bibliography file in a directory of its own, a spare directory, and the state
// ChooseAuxLocation works on. Every typed list the prompt is asked for comes from `typed`.
class AuxLocationTest : public ::testing::Test {
 protected:
  AuxLocationTest() {
    fs::create_directory(temp_.Path() / "bib");
    fs::create_directory(temp_.Path() / "spare");
    bibFile_ = temp_.Write("bib/refs.bib", "@book{a,}\n");
  }

  // Full name of a directory under the temporary root with a trailing "/", the form that list
  // items and expected messages use; "spare" gives "<root>/spare/".
  std::string Dir(const std::string& name) const { return (temp_.Path() / name).string() + "/"; }

  // Builds a new context on each call, so debug and the prompt apply per call, while the list,
  // location and messages carry over between calls in the fixture. The prompt records the list it
  // was shown and returns the next typed list, or "" once `typed_` is used up; that empty answer
  // ends the search.
  void Choose(const AuxLocationRequest& request, bool debug = true) {
    AuxLocationContext context{auxDir_, bibFile_, debug, environment_, messages_, nullptr};
    context.prompt = [this](const std::string& current) {
      promptedWith_.push_back(current);
      if (typed_.empty()) return std::string();
      std::string next = typed_.front();
      typed_.erase(typed_.begin());
      return next;
    };
    ChooseAuxLocation(location_, request, context);
  }

  TempDir temp_;
  std::string bibFile_;
  // The directory list handed to ChooseAuxLocation; the tests expect it to be replaced by a typed
  // list or cleared when the prompt answers.
  std::string auxDir_;
  // Chosen file, or "" when none was found; a name left here by an earlier call is the old file
  // that the next call removes unless keepOld is set.
  std::string location_;
  Environment environment_;
  RecordingMessages messages_;
  // Answers for the prompt, taken from the front one at a time.
  std::vector<std::string> typed_;
  std::vector<std::string> promptedWith_;
};

// With [bibdir] first, the file goes beside refs.bib and the search stops there, so spare stays
// empty; with debug on, the only message names the file.
TEST_F(AuxLocationTest, BibDirPutsTheWorkingFileBesideTheBibliography) {
  auxDir_ = "[bibdir];" + Dir("spare");
  Choose({.requiredBytes = 1});

  ASSERT_FALSE(location_.empty());
  EXPECT_EQ(fs::path(location_).parent_path(), temp_.Path() / "bib");
  // The file exists, empty and private, and nothing else was left behind.
  EXPECT_EQ(fs::file_size(location_), 0u);
  // Masking with perms::all drops the special bits, so only exactly owner read and write passes.
  EXPECT_EQ(fs::status(location_).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(FilesIn(temp_.Path() / "spare").empty());
  EXPECT_EQ(messages_.messages, std::vector<std::string>{" Aux file is \"" + location_ + "\" "});
  EXPECT_TRUE(messages_.errors.empty());
  EXPECT_TRUE(promptedWith_.empty());
}

TEST_F(AuxLocationTest, BibDirWorksForDirectoryNamesWithBlanksAndCapitals) {
  fs::create_directory(temp_.Path() / "My Papers");
  bibFile_ = temp_.Write("My Papers/Refs.bib", "");
  auxDir_ = "[BibDir]";
  Choose({.requiredBytes = 1});

  ASSERT_FALSE(location_.empty());
  EXPECT_EQ(fs::path(location_).parent_path(), temp_.Path() / "My Papers");
}

// [xms] and [EMS], in either letter case, are never usable here; each gets a "Couldn't write"
// message and the search moves on to spare.
TEST_F(AuxLocationTest, MemoryItemsArePassedOver) {
  auxDir_ = "[xms];[EMS];" + Dir("spare");
  Choose({.requiredBytes = 1});

  EXPECT_EQ(fs::path(location_).parent_path(), temp_.Path() / "spare");
  EXPECT_EQ(messages_.messages, (std::vector<std::string>{" Auxdir: Couldn't write to \"[xms]\". ",
                                                          " Auxdir: Couldn't write to \"[EMS]\". ",
                                                          " Aux file is \"" + location_ + "\" "}));
}

// The "*" item is rejected as a name before any write is tried, while the missing directory fails
// at the write, so the two get different wordings.
TEST_F(AuxLocationTest, InvalidAndMissingItemsArePassedOver) {
  auxDir_ = Dir("bad*name") + ";" + Dir("missing") + ";" + Dir("spare");
  Choose({.requiredBytes = 1});

  EXPECT_EQ(fs::path(location_).parent_path(), temp_.Path() / "spare");
  EXPECT_EQ(
      messages_.messages,
      (std::vector<std::string>{" Auxdir: \"" + Dir("bad*name") + "\" is not a valid path string. ",
                                " Auxdir: Couldn't write to \"" + Dir("missing") + "\". ",
                                " Aux file is \"" + location_ + "\" "}));
}

// Without debug the same skips are silent, and even the final "Aux file is" message is left out.
TEST_F(AuxLocationTest, DebugMessagesOnlyWithTheDebugSwitch) {
  auxDir_ = Dir("bad*name") + ";[xms];" + Dir("spare");
  Choose({.requiredBytes = 1}, /*debug=*/false);

  EXPECT_EQ(fs::path(location_).parent_path(), temp_.Path() / "spare");
  EXPECT_TRUE(messages_.messages.empty());
}

// CurrentDirectory switches into spare for this test, so "." resolves there and the result must be
// an absolute name.
TEST_F(AuxLocationTest, DotIsTheCurrentDirectory) {
  CurrentDirectory inSpare(temp_.Path() / "spare");
  auxDir_ = ".";
  Choose({.requiredBytes = 1});

  // The name comes back in full even though the item was relative.
  EXPECT_EQ(fs::path(location_).parent_path(), fs::current_path());
}

TEST_F(AuxLocationTest, UnwritableDirectoryIsSkipped) {
  fs::create_directory(temp_.Path() / "closed");
  testing::WriteLock closed(temp_.Path() / "closed");
  // Where the lock cannot stop writes, for example for a user allowed to write anywhere, there is
  // nothing to test and the case is skipped.
  if (!closed.Holds()) GTEST_SKIP() << "this system lets the directory be written anyway";
  auxDir_ = Dir("closed") + ";" + Dir("spare");
  Choose({.requiredBytes = 1});
  closed.Release();

  EXPECT_EQ(fs::path(location_).parent_path(), temp_.Path() / "spare");
  EXPECT_EQ(messages_.messages.front(), " Auxdir: Couldn't write to \"" + Dir("closed") + "\". ");
}

// A maximal byte requirement makes both items fail the space check; neither directory may keep a
// trial file, the last message shows an empty name, and one error is raised.
TEST_F(AuxLocationTest, TooLittleSpaceIsPassedOverAndLeavesNoFile) {
  auxDir_ = "[bibdir];" + Dir("spare");
  Choose({.requiredBytes = kTooMuch});

  EXPECT_EQ(location_, "");
  EXPECT_EQ(FilesIn(temp_.Path() / "bib"), std::vector<fs::path>{bibFile_});
  EXPECT_TRUE(FilesIn(temp_.Path() / "spare").empty());
  EXPECT_EQ(messages_.messages, (std::vector<std::string>{
                                    " Auxdir: Not enough free space in \"[bibdir]\". ",
                                    " Auxdir: Not enough free space in \"" + Dir("spare") + "\". ",
                                    " Aux file is \"\" "}));
  EXPECT_EQ(messages_.errors, std::vector<std::string>{" Can't find a good aux directory! "});
}

// After the only item fails, the prompt is shown the current list; its empty answer clears auxDir_
// and ends with no file and one error.
TEST_F(AuxLocationTest, AnEmptyTypedListEndsTheSearch) {
  auxDir_ = Dir("missing");
  Choose({.requiredBytes = 1});

  EXPECT_EQ(location_, "");
  EXPECT_EQ(auxDir_, "");
  EXPECT_EQ(promptedWith_, std::vector<std::string>{Dir("missing")});
  EXPECT_EQ(messages_.errors, std::vector<std::string>{" Can't find a good aux directory! "});
}

// Each failed round raises an error and prompts again: the first typed list, "[xms]", fails too
// and is what the second prompt shows; the second, %SPARE, is expanded through the environment and
// kept in auxDir_ in expanded form.
TEST_F(AuxLocationTest, ATypedListReplacesTheOldOne) {
  auxDir_ = Dir("missing");
  environment_.Set("SPARE", Dir("spare"));
  typed_ = {"[xms]", "%SPARE"};
  Choose({.requiredBytes = 1});

  // "[xms]" is not allowed here, so the user is asked a second time.
  EXPECT_EQ(promptedWith_, (std::vector<std::string>{Dir("missing"), "[xms]"}));
  EXPECT_EQ(auxDir_, Dir("spare"));
  EXPECT_EQ(fs::path(location_).parent_path(), temp_.Path() / "spare");
  EXPECT_EQ(messages_.errors, (std::vector<std::string>{" Can't find a good aux directory! ",
                                                        " Can't find a good aux directory! "}));
}

// With a null prompt nobody is asked: the list stays unchanged and the search ends empty after one
// error.
TEST_F(AuxLocationTest, WithoutPromptTheSearchEndsEmpty) {
  auxDir_ = Dir("missing");
  AuxLocationContext context{auxDir_, bibFile_, false, environment_, messages_, nullptr};
  ChooseAuxLocation(location_, {.requiredBytes = 1}, context);

  EXPECT_EQ(location_, "");
  EXPECT_EQ(auxDir_, Dir("missing"));
  EXPECT_EQ(messages_.errors, std::vector<std::string>{" Can't find a good aux directory! "});
}

// Each call makes a new file with a different name; keepOld keeps the first, and the third call,
// without keepOld, removes the second. Clearing the list afterwards leads to no prompt at all, yet
// the last file is still deleted.
TEST_F(AuxLocationTest, PreviousFileIsDeletedUnlessKept) {
  auxDir_ = Dir("spare");
  Choose({.requiredBytes = 1});
  const std::string first = location_;

  Choose({.requiredBytes = 1, .keepOld = true});
  const std::string second = location_;
  EXPECT_NE(second, first);
  EXPECT_TRUE(fs::exists(first));

  Choose({.requiredBytes = 1});
  EXPECT_FALSE(fs::exists(second));
  EXPECT_TRUE(fs::exists(location_));

  // An empty list gives nothing, and the file of the old location does not stay behind.
  const std::string third = location_;
  auxDir_.clear();
  Choose({.requiredBytes = 1});
  EXPECT_EQ(location_, "");
  EXPECT_FALSE(fs::exists(third));
  EXPECT_TRUE(promptedWith_.empty());
}

// Two calls in one directory give distinct names, whether or not the directory ends in "/", each
// owner-only; a directory that does not exist gives "".
TEST(CreateUniqueFileTest, MakesANewPrivateFileEachTime) {
  TempDir temp;
  const std::string first = CreateUniqueFile(temp.Path().string());
  const std::string second = CreateUniqueFile(temp.Path().string() + "/");
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(first, second);
  EXPECT_EQ(fs::path(first).parent_path(), temp.Path());
  EXPECT_EQ(fs::status(second).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  EXPECT_EQ(CreateUniqueFile((temp.Path() / "missing").string()), "");
}

}  // namespace
}  // namespace quarto::store

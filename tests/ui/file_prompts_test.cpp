/*
 * Tests the prompts that settle the bibliography file and the dump file. Each helper scripts keys
 * into the world, calls AskBibFile or AskDumpFile, and fails when keys are left over. `mark_`
 * records the index of the first screen of the latest run, so Showed, Prompted and ScreensShown
 * see only what that run presented. The fixture works in the temporary directory, so bare names
 * such as "refs" resolve there. Results are checked against full paths, the read-only flag, the
 * dump file name and the files on disk.
 */
#include "ui/file_prompts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/browse_world.h"
#include "support/current_directory.h"
#include "support/file_faults.h"

namespace quarto::ui {
namespace {

namespace fs = std::filesystem;

// A world whose current directory is its temporary directory, so typed names land there.
class FilePromptsTest : public ::testing::Test {
 protected:
  // Expected names are absolute paths in the temporary directory with ".bib" added, so every case
  // compares against this form whatever the user typed.
  std::string Full(const std::string& name) const { return (world_.dir.Path() / name).string(); }

  // Runs AskBibFile with `keys`; fails the test when keys are left over.
  std::string AskBib(std::string name, const AskBibFileOptions& options, std::string_view keys) {
    // Script returns the index the next presented screen will take; keeping it lets the checks
    // below ignore screens from earlier runs in the same test.
    mark_ = world_.Script(keys);
    // The name is passed by reference and rewritten in place, and readOnly_ is filled through the
    // last argument; the helper returns the rewritten name.
    AskBibFile(world_.context, name, options, readOnly_);
    EXPECT_EQ(world_.terminal.Remaining(), 0u) << world_.ScreensSince(mark_);
    return name;
  }

  void AskDump(bool promptFirst, const std::string& bibFile, std::string_view keys) {
    mark_ = world_.Script(keys);
    // The two 10s are the row and column that test NewNamePromptsInTheBox also gives the bib box,
    // so Prompted finds either prompt at the same row and column.
    AskDumpFile(world_.context, promptFirst, 10, 10, bibFile);
    EXPECT_EQ(world_.terminal.Remaining(), 0u) << world_.ScreensSince(mark_);
  }

  bool Showed(std::string_view text) const { return world_.Showed(mark_, text); }
  bool Prompted(std::string_view prompt) const {
    // The prompt stands on the box's interior row, from its first interior column.
    for (std::size_t i = mark_; i < world_.terminal.Presented().size(); ++i) {
      // Row 11 and column 10 are where the prompt text starts for a box placed at row 10, column
      // 10; only the prompt's own length is compared, so text typed after it does not matter.
      if (world_.terminal.Presented()[i].RowText(11).substr(10, prompt.size()) == prompt)
        return true;
    }
    return false;
  }
  // Zero means the call finished without presenting any screen, which is how "accepted without
  // questions" is checked.
  std::size_t ScreensShown() const { return world_.terminal.Presented().size() - mark_; }

  testing::BrowseWorld world_;
  // Members are built in declaration order, so world_ and its directory exist before the working
  // directory is switched to it.
  testing::CurrentDirectory inDir_{world_.dir.Path()};
  std::size_t mark_ = 0;
  // Tests set this to the opposite of the answer they expect before each call, so a call that
  // never writes it fails the check.
  bool readOnly_ = true;  // every run must settle it
};

// With three buttons the missing-file box is driven by cursor keys: Enter on the first button asks
// for a new name, one Right then Enter creates the file, two Rights then Enter aborts. Without
// them, letters such as C and N choose.
constexpr AskBibFileOptions kStartUp{.promptFirst = false, .checkMode = true, .threeButtons = true};
constexpr AskBibFileOptions kTwoButtons{.promptFirst = false, .checkMode = true};

TEST_F(FilePromptsTest, ExistingFileIsAcceptedWithoutQuestions) {
  world_.dir.Write("refs.bib", "@book{a,}\n");
  world_.dir.Write("Mixed.Case.bib", "");
  const struct {
    const char* given;
    std::string expected;
  } cases[] = {
      {"refs", Full("refs.bib")},
      {"./refs.bib", Full("refs.bib")},
      {"Mixed.Case.bib", Full("Mixed.Case.bib")},  // letter case and inner dots kept
      {"sub/../refs.bib", Full("refs.bib")},
  };
  // The directory must exist for "sub/../refs.bib" to lead back to refs.bib.
  fs::create_directory(world_.dir.Path() / "sub");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    readOnly_ = true;
    EXPECT_EQ(AskBib(c.given, kStartUp, ""), c.expected);
    EXPECT_FALSE(readOnly_);
    // No screens at all: an existing readable file raises no box.
    EXPECT_EQ(ScreensShown(), 0u);
  }
  // The full name itself passes unchanged.
  EXPECT_EQ(AskBib(Full("refs.bib"), kStartUp, ""), Full("refs.bib"));
}

TEST_F(FilePromptsTest, MissingFileAnswers) {
  const struct {
    const char* label;
    AskBibFileOptions options;
    const char* keys;
    std::string expected;
    bool created;
  } cases[] = {
      {"three buttons, Abort", kStartUp, "<Right><Right><Enter>", "", false},
      {"three buttons, Create", kStartUp, "<Right><Enter>", Full("new.bib"), true},
      {"two buttons, Create", kTwoButtons, "C", Full("new.bib"), true},
      {"three buttons, New name", kStartUp, "<Enter><Esc>other<Enter>", Full("other.bib"), false},
      {"two buttons, New Name", kTwoButtons, "N<Esc>other<Enter>", Full("other.bib"), false},
  };
  // The new-name cases end on this existing file, so they finish instead of meeting the
  // missing-file box again.
  world_.dir.Write("other.bib", "");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::error_code ignored;
    // The error_code overload keeps a missing file from throwing; removal keeps an earlier Create
    // case from changing a later one.
    fs::remove(Full("new.bib"), ignored);
    readOnly_ = true;

    EXPECT_EQ(AskBib("new", c.options, c.keys), c.expected);
    EXPECT_TRUE(Showed("new.bib does not exist.")) << world_.ScreensSince(mark_);
    EXPECT_EQ(fs::exists(Full("new.bib")), c.created);
    if (c.created) {
      EXPECT_EQ(fs::file_size(Full("new.bib")), 0u);
    }
    // After Abort the name is empty and readOnly_ carries no answer, so it is checked only when a
    // file was settled.
    if (!c.expected.empty()) {
      EXPECT_FALSE(readOnly_);
    }
  }
}

TEST_F(FilePromptsTest, NewNamePromptsInTheBoxAndAnEmptyAnswerGivesUp) {
  // Enter takes the new-name button, Esc empties the offered name, and Enter on the empty line
  // gives up with an empty result.
  EXPECT_EQ(AskBib("new", {.checkMode = true, .threeButtons = true, .row = 10, .column = 10},
                   "<Enter><Esc><Enter>"),
            "");
  EXPECT_TRUE(Prompted(" Bib File: ")) << world_.ScreensSince(mark_);
  EXPECT_FALSE(fs::exists(Full("new.bib")));
}

TEST_F(FilePromptsTest, WithoutCheckModeAMissingFileIsTaken) {
  // Without checkMode the name is completed but the file is neither looked for nor created, and no
  // screen is shown.
  EXPECT_EQ(AskBib("later", {.checkMode = false}, ""), Full("later.bib"));
  EXPECT_FALSE(fs::exists(Full("later.bib")));
  EXPECT_EQ(ScreensShown(), 0u);
}

TEST_F(FilePromptsTest, RefusedNamesAskAgain) {
  world_.dir.Write("good.bib", "");
  fs::create_directory(world_.dir.Path() / "folder.bib");
  const struct {
    const char* given;
    const char* error;
  } cases[] = {
      {"*x", " Unallowed DOS wildcard! "},
      {"folder.bib", "Can't read file"},  // a directory has no text to read
      {"my dir/refs", " Illegal path \"my dir/\"! "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    // Enter dismisses the error, Esc empties the offered name and "good" names the existing
    // good.bib.
    EXPECT_EQ(AskBib(c.given, kStartUp, "<Enter><Esc>good<Enter>"), Full("good.bib"));
    EXPECT_TRUE(Showed(c.error)) << world_.ScreensSince(mark_);
    EXPECT_TRUE(Prompted(" Bib File: "));
  }
}

TEST_F(FilePromptsTest, PromptFirstOffersTheNameForEditing) {
  world_.dir.Write("refs.bib", "");
  world_.dir.Write("refs2.bib", "");
  // The prompt opens holding "refs"; End moves past it so "2" is appended, giving refs2.bib.
  EXPECT_EQ(AskBib("refs", {.promptFirst = true}, "<End>2<Enter>"), Full("refs2.bib"));
  EXPECT_TRUE(Prompted(" Bib File: refs"));
}

TEST_F(FilePromptsTest, WildcardNameOffersItsMatches) {
  world_.dir.Write("thesis.bib", "");
  // The only match is listed and Enter takes it.
  EXPECT_EQ(AskBib("th*", kStartUp, "<Enter>"), Full("thesis.bib"));
  EXPECT_TRUE(Showed("thesis.bib")) << world_.ScreensSince(mark_);
}

TEST_F(FilePromptsTest, ReadOnlyFlagFollowsTheFile) {
  const std::string locked = world_.dir.Write("locked.bib", "");
  const testing::WriteLock lock(locked);
  // If the lock cannot make the file unwritable here, the read-only answer cannot be observed.
  if (!lock.Holds()) GTEST_SKIP() << "this system lets the file be written anyway";
  readOnly_ = false;
  EXPECT_EQ(AskBib("locked", kStartUp, ""), locked);
  EXPECT_TRUE(readOnly_);
}

TEST_F(FilePromptsTest, CheckedBibFileTestsTheDumpFileAgain) {
  const std::string refs = world_.dir.Write("refs.bib", "");
  // Settling the bib file checks the dump file against it; the empty answer to the dump prompt
  // clears dumpFile.
  world_.dumpFile = refs;
  EXPECT_EQ(AskBib("refs", kStartUp, "<Enter><Esc><Enter>"), refs);
  EXPECT_TRUE(Showed(" BIB file and dump file are the same! "));
  EXPECT_TRUE(Prompted(" Dump File: "));
  EXPECT_EQ(world_.dumpFile, "");
}

TEST_F(FilePromptsTest, DumpFileSameAsBibFileIsRefusedAndAskedAgain) {
  const std::string refs = world_.dir.Write("refs.bib", "");
  world_.dumpFile = "out";
  // Esc empties the offered "out", "refs" is refused, Enter dismisses the error, and "dump" is
  // accepted.
  AskDump(true, "refs.bib", "<Esc>refs<Enter><Enter><Esc>dump<Enter>");
  EXPECT_TRUE(Showed(" BIB file and dump file are the same! ")) << world_.ScreensSince(mark_);
  EXPECT_EQ(world_.dumpFile, Full("dump.bib"));
}

// Another name for the bibliography file itself is refused too: the file is told by its device
// and inode, not by its name.
TEST_F(FilePromptsTest, DumpFileReachingTheBibFileByAnotherNameIsRefused) {
  const fs::path data = world_.dir.Path() / "data";
  fs::create_directory(data);
  const std::string bib = world_.dir.Write("data/x.bib", "@book{a,}\n");
  // A hard link, a link to the file and a link to its directory each reach the same file under
  // another path.
  fs::create_hard_link(bib, world_.dir.Path() / "hard.bib");
  fs::create_symlink(bib, world_.dir.Path() / "soft.bib");
  fs::create_directory_symlink(data, world_.dir.Path() / "link");
  const struct {
    const char* name;
    std::string typed;
  } cases[] = {
      {"hard link", "hard"},
      {"symbolic link to the file", "soft"},
      {"symbolic link to its directory", "link/x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    world_.dumpFile = "out";
    AskDump(true, bib, "<Esc>" + c.typed + "<Enter><Enter><Esc>dump<Enter>");
    EXPECT_TRUE(Showed(" BIB file and dump file are the same! ")) << world_.ScreensSince(mark_);
    EXPECT_EQ(world_.dumpFile, Full("dump.bib"));
  }
}

// An overwrite would replace any file of the set, not only the one the dump is checked against.
TEST_F(FilePromptsTest, DumpFileThatIsAnotherFileOfTheSetIsRefused) {
  // UseFiles writes refs1.bib and refs2.bib into the directory; the dump is checked against refs1
  // only.
  world_.UseFiles({"@misc{a,}\n", "@misc{b,}\n"});
  fs::create_hard_link(Full("refs2.bib"), world_.dir.Path() / "hard.bib");
  for (const char* typed : {"refs2", "hard"}) {
    SCOPED_TRACE(typed);
    world_.dumpFile = "out";
    AskDump(true, Full("refs1.bib"),
            std::string("<Esc>") + typed + "<Enter><Enter><Esc>dump<Enter>");
    EXPECT_TRUE(Showed(" BIB file and dump file are the same! ")) << world_.ScreensSince(mark_);
    EXPECT_EQ(world_.dumpFile, Full("dump.bib"));
  }
  // Refusing the name leaves the other file's text untouched.
  EXPECT_EQ(testing::TempDir::Read(Full("refs2.bib")), "@misc{b,}\n");
}

TEST_F(FilePromptsTest, DumpFileChecks) {
  world_.dir.Write("refs.bib", "");
  world_.dir.Write("old.bib", "earlier dump\n");
  fs::create_directory(world_.dir.Path() / "folder.bib");
  const struct {
    const char* given;
    const char* keys;
    std::string expected;
    const char* error;  // empty: none
  } cases[] = {
      {"old", "", Full("old.bib"), ""},
      {"fresh", "", Full("fresh.bib"), ""},  // created only when a dump is written
      {"folder.bib", "<Enter><Esc>fresh<Enter>", Full("fresh.bib"), "Can't open file"},
      {"*x", "<Enter><Esc><Enter>", "", " Unallowed DOS wildcard! "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    world_.dumpFile = c.given;
    AskDump(false, Full("refs.bib"), c.keys);
    EXPECT_EQ(world_.dumpFile, c.expected);
    // An empty error string marks the cases that must show no screen.
    if (*c.error != '\0') {
      EXPECT_TRUE(Showed(c.error)) << world_.ScreensSince(mark_);
    } else {
      EXPECT_EQ(ScreensShown(), 0u);
    }
  }
  // Checking a dump name writes nothing: the old dump keeps its text and a fresh name is not
  // created.
  EXPECT_EQ(testing::TempDir::Read(Full("old.bib")), "earlier dump\n");
  EXPECT_FALSE(fs::exists(Full("fresh.bib")));
}

TEST_F(FilePromptsTest, EmptyDumpNameClearsTheDumpFile) {
  world_.dumpFile = Full("out.bib");
  AskDump(true, Full("refs.bib"), "<Esc><Enter>");
  EXPECT_EQ(world_.dumpFile, "");
  EXPECT_TRUE(Prompted(" Dump File: ")) << world_.ScreensSince(mark_);
}

TEST_F(FilePromptsTest, ReadOnlyDumpFileIsRefused) {
  const std::string locked = world_.dir.Write("locked.bib", "");
  const testing::WriteLock lock(locked);
  if (!lock.Holds()) GTEST_SKIP() << "this system lets the file be written anyway";
  world_.dumpFile = locked;
  // The locked file is refused and the prompt asks again; "free" is taken.
  AskDump(false, Full("refs.bib"), "<Enter><Esc>free<Enter>");
  EXPECT_TRUE(Showed(" is Read Only! ")) << world_.ScreensSince(mark_);
  EXPECT_EQ(world_.dumpFile, Full("free.bib"));
}

}  // namespace
}  // namespace quarto::ui

#include "ui/misc_menu.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "support/browse_world.h"
#include "support/current_directory.h"
#include "ui/about_lines.h"

namespace quarto::ui {
namespace {

namespace fs = std::filesystem;

const std::string kThree =
    "@book{one, title={First}, note={red}}\n"
    "@article{two, title={Second}, note={blue}}\n"
    "@misc{three, title={Third}, note={red}}\n";

// Runs the menu with `keys`; fails the test when keys are left over.
bool RunMisc(testing::BrowseWorld& world, std::string_view keys) {
  world.Script(keys);
  const bool leftOnBar = MiscMenu(world.context);
  EXPECT_EQ(world.terminal.Remaining(), 0u) << keys;
  return leftOnBar;
}

TEST(MiscMenuTest, CountEntriesCountsWhatPassesAndReturnsToTheEntry) {
  const struct {
    const char* name;
    std::string content;
    std::string pattern;  // empty: no pattern
    std::uint32_t startAt;
    const char* message;
  } cases[] = {
      {"empty file", "% nothing here\n", "", 0, " No entries found. "},
      {"one entry", "@book{only, title={T}}\n", "", 1, " One entry found. "},
      {"three entries", kThree, "", 2, " 3 entries found. "},
      {"pattern two pass", kThree, "red", 2, " 2 entries found. "},
      {"pattern one passes", kThree, "blue", 1, " One entry found. "},
      {"pattern none passes", kThree, "green", 0, " No entries found. "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::BrowseWorld world;
    if (!c.pattern.empty()) world.UseFieldPattern("note", c.pattern);
    world.UseFile(c.content);
    if (c.startAt > 0) {
      ASSERT_TRUE(world.scanner.LocateEntry(world.entry, c.startAt, true, "", world.filter));
    }
    const std::string key = world.entry.key;
    const std::uint32_t position = world.entry.position;

    const std::size_t mark = world.Script("");
    RunMisc(world, "C<Enter>");
    EXPECT_TRUE(world.Showed(mark, "Please wait...")) << world.ScreensSince(mark);
    EXPECT_TRUE(world.Showed(mark, c.message)) << world.ScreensSince(mark);
    EXPECT_EQ(world.entry.number, c.startAt);
    EXPECT_EQ(world.entry.position, position);
    // Before the first entry (number 0) there is no entry whose key could be compared.
    if (c.startAt > 0) {
      EXPECT_EQ(world.entry.key, key);
    }
  }
}

// The count goes on over every file of a linked set.
TEST(MiscMenuTest, CountEntriesCoversLinkedFiles) {
  testing::BrowseWorld world;
  world.UseFiles({kThree, "@book{four, title={Fourth}}\n@book{five, title={Fifth}}\n"}, true);
  const std::size_t mark = world.Script("");
  RunMisc(world, "C<Enter>");
  EXPECT_TRUE(world.Showed(mark, " 5 entries found. ")) << world.ScreensSince(mark);
}

// The count steps over headers only; it must find exactly the entries that reading every entry
// finds, in the real bibliographies' odd syntax too.
TEST(MiscMenuTest, CountEntriesMatchesAPassThatReadsEveryEntry) {
  const std::filesystem::path corpus = std::filesystem::path(QUARTO_TEST_DATA_DIR) / "corpus";
  std::uint32_t total = 0;
  for (const auto& file : std::filesystem::directory_iterator(corpus)) {
    if (file.path().extension() != ".bib") continue;
    SCOPED_TRACE(file.path().filename().string());
    testing::BrowseWorld world;
    world.UseFile(testing::TempDir::Read(file.path()));
    std::uint32_t read = 0;
    while (world.scanner.LocateEntry(world.entry, read + 1, true, "", world.filter) &&
           world.entry.number == read + 1) {
      ++read;
    }
    world.scanner.RewindFiles(world.entry);
    const std::size_t mark = world.Script("");
    RunMisc(world, "C<Enter>");
    const std::string expected = read == 0   ? " No entries found. "
                                 : read == 1 ? " One entry found. "
                                             : " " + std::to_string(read) + " entries found. ";
    EXPECT_TRUE(world.Showed(mark, expected)) << world.ScreensSince(mark);
    total += read;
  }
  EXPECT_GT(total, 100u);
}

// A sort environment that never closes is replaced up to the first entry: saving over it keeps
// every entry, and the current entry is found again in the file as it now is.
TEST(MiscMenuTest, SavingOverAnUnclosedSortEnvironmentKeepsTheEntries) {
  testing::BrowseWorld world;
  world.UseFile("\\sort{\n  mode{on}\n" + kThree);
  world.auxFileName = (world.dir.Path() / "work.tmp").string();
  ASSERT_TRUE(world.scanner.LocateEntry(world.entry, 2, true, "", world.filter));
  // Sorting; the current set; save; yes; leave the screen.
  RunMisc(world, "T<Enter>s<Enter><Esc>");
  const std::string text = testing::TempDir::Read(world.files.File(1).fileName);
  ASSERT_EQ(text.substr(0, 7), "\\sort{\n");
  EXPECT_EQ(text.substr(text.find("}\n@") + 2), kThree);
  EXPECT_EQ(world.entry.number, 2u);
  EXPECT_EQ(world.entry.key, "two");
}

TEST(AboutLinesTest, TitleVersionCreditAndMemory) {
  const AboutText about = AboutLines(2048 * 1024);
  EXPECT_EQ(about.width, 51);  // the title's 47 characters and two blanks each side
  const std::vector<std::string> expected = {
      "Quarto - An interactive BibTeX database manager",
      "",
      "Version 1.4e, July 1994",
      "",
      "Quarto contributors",
      "",
      "Available memory:   2048 K.",
  };
  EXPECT_EQ(about.rows, expected);
}

// The box is as wide as the title's cells and two blanks each side, never narrower than 48.
TEST(AboutLinesTest, TheBoxFitsTheTitlesCells) {
  const struct {
    std::string title;
    int width;
  } cases[] = {
      {std::string(50, 'x'), 54},
      {"\u4E2D\u6587" + std::string(46, 'x'), 54},  // 50 cells in 52 bytes
      {std::string(45, 'x') + "e\u0301", 50},       // 46 cells in 48 bytes
      {std::string(20, 'x') + "\u00DC", 48},
  };
  for (const auto& c : cases) {
    const AboutText about = AboutLines(c.title, 0);
    EXPECT_EQ(about.width, c.width) << c.title;
    EXPECT_EQ(about.rows.front(), c.title);
  }
}

TEST(AboutLinesTest, MemoryLineKeepsLargeFiguresWholeAndSaysWhenUnknown) {
  const struct {
    std::uint64_t bytes;
    const char* line;
  } cases[] = {
      {0, "Available memory: unknown."},
      {1023, "Available memory:      0 K."},
      {1024 * 999999ULL, "Available memory: 999999 K."},
      {16ULL * 1024 * 1024 * 1024, "Available memory: 16777216 K."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AboutLines(c.bytes).rows.back(), c.line) << c.bytes;
  }
}

TEST(MiscMenuTest, AboutBoxShowsItsLinesCentredAndClosesOnAnyKey) {
  testing::BrowseWorld world;
  world.UseFile(kThree);
  const std::size_t mark = world.Script("");
  const int levelBefore = world.screen.Level();
  RunMisc(world, "A<F1>");
  ASSERT_GT(world.terminal.Presented().size(), mark);
  const testing::PresentedScreen& shown = world.terminal.Presented().back();
  // The box's interior starts at row 6, column 15 and is 51 columns wide.
  EXPECT_EQ(shown.RowText(6).substr(16, 47), "Quarto - An interactive BibTeX database manager")
      << shown.Text();
  EXPECT_EQ(shown.RowText(8).substr(28, 23), "Version 1.4e, July 1994") << shown.Text();
  EXPECT_EQ(shown.RowText(10).substr(30, 19), "Quarto contributors") << shown.Text();
  EXPECT_NE(shown.RowText(12).find("Available memory: "), std::string::npos) << shown.Text();
  EXPECT_EQ(world.screen.Level(), levelBefore);
}

TEST(MiscMenuTest, ToggleViewFlipsTheViewMode) {
  testing::BrowseWorld world;
  world.UseFile(kThree);
  RunMisc(world, "V");
  EXPECT_EQ(world.viewMode, 0);
  RunMisc(world, "V");
  EXPECT_EQ(world.viewMode, 1);
}

// A press on the menu bar's row leaves the menu for the bar, and no command runs.
TEST(MiscMenuTest, PressOnTheBarIsHandedBack) {
  testing::BrowseWorld world;
  world.UseFile(kThree);
  EXPECT_TRUE(RunMisc(world, "<Press 5,1>"));
  EXPECT_EQ(world.viewMode, 1);
  EXPECT_TRUE(world.shell.runs.empty());
}

class ChangeDirTest : public ::testing::Test {
 protected:
  ChangeDirTest() {
    fs::create_directories(Root() / "Papers" / "Sub");
    world.dir.Write("notes.txt", "not a directory\n");
    fs::create_symlink("loop", Root() / "loop");
  }
  fs::path Root() const { return world.dir.Path(); }

  testing::BrowseWorld world;
};

// The prompt starts with the current directory as it is spelt; what is typed goes on after it.
TEST_F(ChangeDirTest, PromptStartsWithTheCurrentDirectory) {
  const testing::CurrentDirectory inside(Root() / "Papers");
  const std::size_t mark = world.Script("");
  RunMisc(world, "H<End><End>/Sub<Enter>");
  EXPECT_EQ(fs::current_path(), Root() / "Papers" / "Sub");
  // The prompt stands at row 11, column 15, and shows the start of the directory's name.
  const std::string prompt = " Change to: " + Root().string().substr(0, 20);
  bool promptSeen = false;
  for (std::size_t i = mark; i < world.terminal.Presented().size(); ++i) {
    promptSeen =
        promptSeen || world.terminal.Presented()[i].RowText(11).substr(14, prompt.size()) == prompt;
  }
  EXPECT_TRUE(promptSeen) << world.ScreensSince(mark);
  EXPECT_EQ(world.screen.Level(), 1);
}

TEST_F(ChangeDirTest, FailuresAreShownAndTheDirectoryStays) {
  const struct {
    const char* typed;
    const char* message;
  } cases[] = {
      {"missing", " Path \"missing\" not found! "},
      {"notes.txt", " Path \"notes.txt\" not found! "},
      {"loop", " CD to \"loop\" failed! "},
  };
  const testing::CurrentDirectory inside(Root());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::size_t mark = world.Script("");
    // Esc empties the prompt; after the error an empty answer ends.
    RunMisc(world, std::string("H<Esc>") + c.typed + "<Enter><Enter><Esc><Enter>");
    EXPECT_TRUE(world.Showed(mark, c.message)) << world.ScreensSince(mark);
    EXPECT_EQ(fs::current_path(), Root());
  }
}

// A directory whose name holds a character outside the path characters cannot be typed, but
// it can be the current one, which the prompt offers.
TEST_F(ChangeDirTest, InvalidNameOfferedByThePrompt) {
  fs::create_directory(Root() / "my papers");
  const testing::CurrentDirectory inside(Root() / "my papers");
  const std::size_t mark = world.Script("");
  RunMisc(world, "H<Enter><Enter><Esc><Enter>");
  EXPECT_TRUE(world.Showed(mark, " Invalid directory name! ")) << world.ScreensSince(mark);
  EXPECT_EQ(fs::current_path(), Root() / "my papers");
}

TEST_F(ChangeDirTest, AccessDenied) {
  const fs::path locked = Root() / "locked";
  fs::create_directory(locked);
  fs::permissions(locked, fs::perms::none);
  const testing::CurrentDirectory inside(Root());
  std::error_code error;
  fs::current_path(locked, error);
  if (!error) {
    fs::current_path(Root());
    fs::permissions(locked, fs::perms::owner_all);
    GTEST_SKIP() << "this user may enter any directory";
  }
  const std::size_t mark = world.Script("");
  RunMisc(world, "H<Esc>locked<Enter><Enter><Esc><Enter>");
  fs::permissions(locked, fs::perms::owner_all);
  EXPECT_TRUE(world.Showed(mark, " Access denied! ")) << world.ScreensSince(mark);
  EXPECT_EQ(fs::current_path(), Root());
}

// After a failure the prompt comes back, and a good answer then ends the loop.
TEST_F(ChangeDirTest, SecondAnswerAfterAFailure) {
  const testing::CurrentDirectory inside(Root());
  const std::size_t mark = world.Script("");
  RunMisc(world, "H<Esc>Paper<Enter><Enter><Esc>Papers/Sub<Enter>");
  EXPECT_TRUE(world.Showed(mark, " Path \"Paper\" not found! ")) << world.ScreensSince(mark);
  EXPECT_EQ(fs::current_path(), Root() / "Papers" / "Sub");
}

class ShellTest : public ::testing::Test {
 protected:
  ShellTest() {
    world.UseFile(
        "@book{one, title={First}}\n"
        "@book{two, title={Before}}\n"
        "@book{three, title={Third}}\n");
    path = world.files.File(1).fileName;
    EXPECT_TRUE(world.scanner.LocateEntry(world.entry, 2, true, "", world.filter));
    world.screen.WriteAt(10, 10, "the picture before", screen::kBrightAttr);
  }
  // What another program does while the file is let go: entry two changes.
  void ChangeTheFile() {
    fileOpenMeanwhile = world.reading.bibText.IsOpen();
    const std::string changed =
        "@book{one, title={First}}\n"
        "@book{two, title={After}}\n"
        "@book{three, title={Third}}\n";
    const fs::path replacement = world.dir.Write("new.bib", changed);
    fs::rename(replacement, path);
  }
  std::string Title() const { return world.entry.Value(world.fields.Find("title")); }

  testing::BrowseWorld world;
  std::string path;
  bool fileOpenMeanwhile = true;
};

TEST_F(ShellTest, ShellRunsTheInterpreterAndTheEntryIsReadAgain) {
  world.shell.whileRunning = [this] { ChangeTheFile(); };
  const auto cellsBefore = world.screen.Cells();
  RunMisc(world, "D");
  EXPECT_EQ(world.shell.runs, std::vector<std::string>{"/bin/sh"});
  EXPECT_FALSE(fileOpenMeanwhile);
  EXPECT_EQ(world.entry.key, "two");
  EXPECT_EQ(world.entry.number, 2u);
  EXPECT_EQ(Title(), "After");
  // The window over the whole screen is closed again and the picture is back.
  EXPECT_EQ(world.screen.Level(), 1);
  EXPECT_TRUE(world.screen.Cells() == cellsBefore);
}

TEST_F(ShellTest, NoInterpreterRefusesTheShell) {
  world.comspec.clear();
  const std::size_t mark = world.Script("");
  RunMisc(world, "D<Enter>");
  EXPECT_TRUE(world.Showed(mark, " Couldn't find command interpreter - shelling disabled "))
      << world.ScreensSince(mark);
  EXPECT_TRUE(world.shell.runs.empty());
  EXPECT_EQ(Title(), "Before");
  EXPECT_EQ(world.screen.Level(), 1);
}

TEST_F(ShellTest, InterpreterThatCannotRunIsReported) {
  world.shell.result = -1;
  const std::size_t mark = world.Script("");
  RunMisc(world, "D<Enter>");
  EXPECT_TRUE(world.Showed(mark, " Couldn't run the command interpreter \"/bin/sh\"! "))
      << world.ScreensSince(mark);
  EXPECT_EQ(world.entry.key, "two");
}

TEST_F(ShellTest, SuspendWaitsForResumeAndReadsTheEntryAgain) {
  // The change is made before the box's key is taken: the entry in memory is still the old one
  // until Suspend reads it again.
  ChangeTheFile();
  EXPECT_EQ(Title(), "Before");
  const std::size_t mark = world.Script("");
  RunMisc(world, "S<Enter>");
  EXPECT_TRUE(world.Showed(mark, " Program supended... ")) << world.ScreensSince(mark);
  EXPECT_TRUE(world.Showed(mark, "Resume")) << world.ScreensSince(mark);
  EXPECT_TRUE(world.shell.runs.empty());
  EXPECT_EQ(world.entry.key, "two");
  EXPECT_EQ(world.entry.number, 2u);
  EXPECT_EQ(Title(), "After");
}

}  // namespace
}  // namespace quarto::ui

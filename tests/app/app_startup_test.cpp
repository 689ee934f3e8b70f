// The whole program headless: start-up with its questions and boxes in their order, the
// browse loop, and the way out, on real files with the shipped configuration.
#include "app/app.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/utf8.h"
#include "display/entry_display.h"
#include "screen/screen.h"
#include "support/current_directory.h"
#include "support/fake_clock.h"
#include "support/scripted_terminal.h"
#include "support/temp_dir.h"

namespace quarto::app {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTwoEntries =
    "@book{knuth:tex, author = {Donald E. Knuth}, title = {The TeXbook}, year = 1984}\n"
    "@article{lamport:latex, author = {Leslie Lamport}, title = {LaTeX}, year = 1986}\n";

class AppStartupTest : public ::testing::Test {
 protected:
  // Runs the program with the shipped configuration in the test's directory; the user's keys
  // come from `keys`.
  int Run(std::vector<std::string> arguments, std::string_view keys) {
    const testing::CurrentDirectory here(dir.Path());
    platform::ProcessContext process;
    process.arguments = {"quarto", "/c", configFile};
    process.arguments.insert(process.arguments.end(), arguments.begin(), arguments.end());
    process.environment.Set("PATH", "/usr/bin:/bin");
    process.environment.Set("HOME", dir.Path().string());
    process.environment.Set("SHELL", "/bin/sh");
    process.executablePath = QUARTO_BINARY;
    terminal.Append(keys);
    App app(std::move(process), terminal, clock, out, err);
    const int code = app.Run();
    EXPECT_EQ(terminal.Remaining(), 0u) << keys;
    return code;
  }

  // True when some presented screen showed `text`.
  bool Showed(std::string_view text) const {
    for (const testing::PresentedScreen& shown : terminal.Presented()) {
      for (const std::string& row : shown.rows) {
        if (row.find(text) != std::string::npos) return true;
      }
    }
    return false;
  }
  // The texts in the order the screens first showed them; missing ones are left out.
  std::vector<std::string> FirstShownOrder(const std::vector<std::string>& texts) const {
    std::vector<std::string> order;
    for (const testing::PresentedScreen& shown : terminal.Presented()) {
      for (const std::string& text : texts) {
        if (std::find(order.begin(), order.end(), text) != order.end()) continue;
        for (const std::string& row : shown.rows) {
          if (row.find(text) != std::string::npos) {
            order.push_back(text);
            break;
          }
        }
      }
    }
    return order;
  }
  std::vector<std::string> FilesInDirectory() const {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(dir.Path())) {
      names.push_back(item.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  testing::TempDir dir;
  // The shipped configuration, starting as designed: an empty view until Next.
  std::string configFile = QUARTO_DESIGNED_START_CONFIG;
  testing::ScriptedTerminal terminal;
  testing::FakeClock clock;
  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(AppStartupTest, BrowsesTheFileAndLeavesItAndItsDirectoryAsTheyWere) {
  dir.Write("refs.bib", kTwoEntries);
  EXPECT_EQ(Run({"refs"}, "nnbqy"), 0);
  EXPECT_TRUE(Showed("knuth:tex"));
  EXPECT_TRUE(Showed("lamport:latex"));
  EXPECT_TRUE(Showed(" Really leave? "));
  EXPECT_GE(terminal.RestoreCount(), 1);
  EXPECT_EQ(testing::TempDir::Read(dir.Path() / "refs.bib"), kTwoEntries);
  // The working copy chosen at start-up is gone again.
  EXPECT_EQ(FilesInDirectory(), std::vector<std::string>{"refs.bib"});
  EXPECT_EQ(out.str(), "");
}

// The shipped configuration shows entry 1 before the first key; without showfirst the view is
// empty until Next. The file is named after "--", so its leading dashes make it no option.
TEST_F(AppStartupTest, ShowFirstDecidesWhetherTheFirstScreenHoldsEntryOne) {
  dir.Write("--refs.bib", kTwoEntries);
  for (const bool showFirst : {true, false}) {
    SCOPED_TRACE(showFirst);
    configFile = showFirst ? std::string(QUARTO_SHIPPED_DATA_DIR) + "/quarto.cfg"
                           : QUARTO_DESIGNED_START_CONFIG;
    const std::size_t before = terminal.Presented().size();
    EXPECT_EQ(Run({"--", "--refs.bib"}, "qy"), 0);
    ASSERT_GT(terminal.Presented().size(), before);
    // No key moved: entry 1 shows only when start-up put it there.
    const std::string first = terminal.Presented()[before].Text();
    EXPECT_EQ(first.find("knuth:tex") != std::string::npos, showFirst) << first;
    EXPECT_EQ(terminal.LastScreen().Text().find("knuth:tex") != std::string::npos, showFirst);
    EXPECT_FALSE(Showed("lamport:latex"));
  }
}

// A pattern file named on the command line that is not a whole pattern record is refused and
// asked for again; giving up browses every entry.
TEST_F(AppStartupTest, UnreadablePatternFileIsAskedForAgain) {
  dir.Write("refs.bib", kTwoEntries);
  dir.Write("bad.ptn", "not a pattern");
  EXPECT_EQ(Run({"/p", "bad.ptn", "refs"}, "<Enter><Esc><Enter>nnqy"), 0);
  EXPECT_TRUE(Showed(" Unable to read from "));
  EXPECT_TRUE(Showed(" Load from file: "));
  EXPECT_TRUE(Showed("lamport:latex"));
}

TEST_F(AppStartupTest, MissingFirstFileIsAskedAbout) {
  // Abort on the only file ends the program; Create starts on a new empty file. The question's
  // buttons are chosen with the arrows.
  EXPECT_EQ(Run({"new"}, "<Right><Right><Enter><Enter>"), 1);
  EXPECT_TRUE(Showed(" File " + (dir.Path() / "new.bib").string() + " does not exist. "));
  EXPECT_TRUE(Showed(" No bibliography files to process! "));
  EXPECT_FALSE(fs::exists(dir.Path() / "new.bib"));

  EXPECT_EQ(Run({"new"}, "<Right><Enter>n<Enter>qy"), 0);
  EXPECT_TRUE(Showed(" No entry found. "));
  EXPECT_EQ(testing::TempDir::Read(dir.Path() / "new.bib"), "");
}

TEST_F(AppStartupTest, WithoutFileArgumentsTheFileIsAskedFor) {
  dir.Write("refs.bib", kTwoEntries);
  EXPECT_EQ(Run({}, "refs<Enter>nqy"), 0);
  EXPECT_TRUE(Showed(" Bib File: "));
  EXPECT_TRUE(Showed("knuth:tex"));

  // An empty answer gives up.
  EXPECT_EQ(Run({}, "<Enter><Enter>"), 1);
  EXPECT_TRUE(Showed(" No bibliography files to process! "));
}

TEST_F(AppStartupTest, FilesAfterTheFirstAcceptedOneGetNoQuestions) {
  dir.Write("refs.bib", kTwoEntries);
  // The missing second file is kept without a question; with only one existing file, link mode
  // is switched off silently, so the title has no "+".
  EXPECT_EQ(Run({"/link", "refs", "later"}, "nqy"), 0);
  EXPECT_FALSE(Showed("does not exist"));
  const std::string name = (dir.Path() / "refs.bib").string();
  EXPECT_TRUE(Showed("\xCD" + display::FrameFileLabel({.fileName = name}) + "\xCD"));
  EXPECT_FALSE(Showed(display::FrameFileLabel({.fileName = name, .linkMode = true})));
}

TEST_F(AppStartupTest, DebugShowsTheSettingsInOrderBeforeTheBrowseLoop) {
  dir.Write("refs.bib", kTwoEntries);
  const std::vector<std::string> boxes = {" Using code page 437. ",
                                          " Comspec=\"/bin/sh\" ",
                                          " TexInputs=",
                                          " AuxDir=",
                                          " Config File=",
                                          " FreeDiskRequired = MAX(",
                                          " FreeListRequired = ",
                                          " Aux file is ",
                                          " Next "};
  // One key for each box, then leave.
  EXPECT_EQ(Run({"/debug", "refs"}, "<Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter>qy"),
            0);
  EXPECT_EQ(FirstShownOrder(boxes), boxes);
}

TEST_F(AppStartupTest, LinkedFilesShowAsOneSequence) {
  dir.Write("one.bib", kTwoEntries);
  dir.Write("two.bib", "@misc{third, title = {Third}}\n");
  EXPECT_EQ(Run({"/link", "one", "two"}, "nnnqy"), 0);
  EXPECT_TRUE(Showed("third"));
  EXPECT_TRUE(Showed(
      display::FrameFileLabel({.fileName = (dir.Path() / "two.bib").string(), .linkMode = true})));
}

// How the screen shows a UTF-8 text, cell by cell as presented screens record it.
std::string ScreenForm(std::string_view text) {
  screen::Screen screen;
  screen.WriteAt(1, 1, text, screen::kNormalAttr);
  const std::string row = screen.RowText(1);
  return row.substr(0, row.find_last_not_of(' ') + 1);
}

TEST_F(AppStartupTest, AccentCommandsAreShownAsLettersWhenAskedFor) {
  // The shipped configuration with accent translation into the program's 8-bit form.
  configFile = dir.Write("accents.cfg", testing::TempDir::Read(configFile) +
                                            "\n\\parameters{\n  codepage = US\n"
                                            "  accentchars = prog8bit\n}\n");
  const std::string text = "@book{mueller, author = {Hans M{\\\"u}ller}, title = {T}}\n";
  dir.Write("refs.bib", text);
  EXPECT_EQ(Run({"refs"}, "nqy"), 0);
  // Held as the letter, shown as the letter is.
  EXPECT_TRUE(Showed(ScreenForm("Hans Müller")));
  EXPECT_FALSE(Showed("M{\\\"u}ller"));
  EXPECT_EQ(testing::TempDir::Read(dir.Path() / "refs.bib"), text);
}

TEST_F(AppStartupTest, PastedEntriesAreWrittenWithAccentCommandsWhenAskedFor) {
  // Held as 8-bit letters, written as TeX commands; no duplicate question for the pasted copy.
  configFile = dir.Write("accents.cfg", testing::TempDir::Read(configFile) +
                                            "\n\\parameters{\n  codepage = US\n"
                                            "  accentchars = prog8bit file7bit\n"
                                            "  checkduplicate = off\n"
                                            // Each parameters section starts a new list.
                                            "  auxdir = [bibdir]\n}\n");
  dir.Write("refs.bib",
            "@book{mueller, author = {Hans M{\\\"u}ller}, title = {T}}\n"
            "@misc{other, title = {O}}\n");
  // Copy entry 1, go to entry 2, paste the copy before it, leave.
  EXPECT_EQ(Run({"refs"}, "neonepqy"), 0);
  const std::string text = testing::TempDir::Read(dir.Path() / "refs.bib");
  EXPECT_TRUE(text.starts_with("@book{mueller, author = {Hans M{\\\"u}ller}, title = {T}}\n"))
      << text;
  // The pasted copy holds the command again, in braces as names need, and no 8-bit byte.
  EXPECT_TRUE(text::IsAscii(text)) << text;
  // The writer spells the type as the configuration does.
  const std::size_t second = text.find("{mueller,", 1);
  ASSERT_NE(second, std::string::npos) << text;
  EXPECT_NE(text.find("M{\\\"u}ller", second), std::string::npos) << text;
  EXPECT_LT(second, text.find("@misc{other")) << text;
}

}  // namespace
}  // namespace quarto::app

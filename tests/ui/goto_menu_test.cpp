#include "ui/goto_menu.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/text.h"
#include "support/browse_world.h"

namespace quarto::ui {
namespace {

const std::string kThree =
    "@book{one, title={First}, note={red}}\n"
    "@article{two, title={Second}, note={blue}}\n"
    "@misc{three, title={Third}, note={red}}\n";

const std::string kFive =
    "@book{alpha, title={A}}\n@book{Beta, title={B}}\n@misc{gamma, title={C}}\n"
    "@misc{beta2, title={D}}\n@article{omega, title={E}}\n";

std::string Title(const testing::BrowseWorld& world) {
  return world.entry.Value(world.fields.Find("title"));
}

// What a Goto command left behind.
struct Outcome {
  bool leftOnBar = false;
  int scrollOffset = 0;
  std::size_t mark = 0;  // the first screen the command showed
};

// Runs the menu with `keys` from a scroll offset of 7; fails the test when keys are left over.
Outcome RunGoto(testing::BrowseWorld& world, std::string_view keys, bool patternApplied = false) {
  Outcome outcome;
  outcome.scrollOffset = 7;
  outcome.mark = world.Script(keys);
  outcome.leftOnBar = GotoMenu(world.context, outcome.scrollOffset, patternApplied);
  EXPECT_EQ(world.terminal.Remaining(), 0u) << keys;
  return outcome;
}

// Goto Number: a number that exists is reached with its fields; 0, a number beyond the last
// entry, an empty answer and the current number leave the current entry where it was.
TEST(GotoMenuTest, NumberMovesOrStays) {
  const struct {
    const char* keys;
    std::uint32_t expected;
    bool error;
  } cases[] = {
      {"N3<Enter>", 3, false},
      {"N1<Enter>", 1, false},
      {"N0<Enter><Enter>", 2, true},
      {"N9<Enter><Enter>", 2, true},
      {"N<Enter>", 2, false},
      {"N2<Enter>", 2, false},
      // Letters are not taken by the prompt.
      {"Nx3y<Enter>", 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    testing::BrowseWorld world;
    world.UseFile(kThree);
    world.StandAt(2);
    const Outcome outcome = RunGoto(world, c.keys);
    EXPECT_FALSE(outcome.leftOnBar);
    EXPECT_EQ(world.Showed(outcome.mark, " Tried to go beyond the last entry! "), c.error);
    EXPECT_EQ(outcome.scrollOffset, c.expected != 2 ? 0 : 7);
    EXPECT_EQ(world.entry.number, c.expected);
    EXPECT_EQ(world.entry.position, c.expected);
    EXPECT_EQ(Title(world), std::vector<std::string>({"First", "Second", "Third"})[c.expected - 1]);
  }
}

// The menu under the bar's " Goto " item, and the two question boxes with their titles and
// prompts where the user expects them.
TEST(GotoMenuTest, MenuAndBoxLayout) {
  const struct {
    const char* keys;
    const char* title;
    const char* prompt;
    int column;       // of the box's left edge
    int rightColumn;  // of its right edge
  } cases[] = {
      {"N<Enter>", "Goto Number", " Goto entry number ", 28, 59},
      {"L<Enter>", "Goto Label", " Goto where? ", 8, 73},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    testing::BrowseWorld world;
    world.UseFile(kThree);
    world.StandAt(1);
    const Outcome outcome = RunGoto(world, c.keys);
    const testing::PresentedScreen& menu = world.terminal.Presented().at(outcome.mark);
    EXPECT_EQ(menu.CellAt(16, 2).character, U'┌');
    EXPECT_EQ(menu.CellAt(27, 10).character, U'┘');
    EXPECT_EQ(menu.RowText(3).substr(17, 8), "Label   ");
    EXPECT_EQ(menu.RowText(9).substr(17, 8), "Quit    ");

    const testing::PresentedScreen* box = nullptr;
    for (std::size_t i = outcome.mark; i < world.terminal.Presented().size(); ++i) {
      if (world.terminal.Presented()[i].RowText(5).find(c.prompt) != std::string::npos) {
        box = &world.terminal.Presented()[i];
      }
    }
    ASSERT_NE(box, nullptr) << world.ScreensSince(outcome.mark);
    EXPECT_EQ(
        box->RowText(5).substr(static_cast<std::size_t>(c.column), std::string(c.prompt).size()),
        c.prompt);
    EXPECT_EQ(box->CellAt(c.column, 4).character, U'╔');
    EXPECT_EQ(box->CellAt(c.rightColumn, 6).character, U'╝');
    EXPECT_NE(box->RowText(4).find(c.title), std::string::npos);
  }
}

// With a pattern, numbers count the passing entries and "Please wait..." is shown.
TEST(GotoMenuTest, NumberWithPattern) {
  testing::BrowseWorld world;
  world.UseFieldPattern("note", "red");
  world.UseFile(kThree);
  world.StandAt(1);
  const Outcome outcome = RunGoto(world, "N2<Enter>");
  EXPECT_TRUE(world.Showed(outcome.mark, "Please wait..."));
  EXPECT_EQ(world.entry.number, 2u);
  EXPECT_EQ(world.entry.position, 3u);
  EXPECT_EQ(world.entry.key, "three");
  EXPECT_EQ(outcome.scrollOffset, 0);
}

// Goto Label finds labels after and before the current entry, with the anchors of the label
// search; the prompt drops characters a label cannot hold; a label that matches nothing is
// reported and the current entry stays.
TEST(GotoMenuTest, LabelFindsOrReports) {
  const struct {
    const char* keys;
    std::uint32_t start;
    std::uint32_t expected;
    const char* error;  // empty: none
  } cases[] = {
      {"Lgamma<Enter>", 1, 3, ""},
      {"Lalpha<Enter>", 4, 1, ""},
      {"L<lt>beta<Enter>", 3, 4, ""},
      {"L<lt>beta><Enter>", 3, 2, ""},
      {"L<lt>BETA><Enter>", 1, 2, ""},
      {"Lomega><Enter>", 2, 5, ""},
      // A key equal to the label, letter case aside, wins over a key or header that only holds
      // it; anchors keep their meaning.
      {"Lbeta<Enter>", 3, 2, ""},
      {"Lbeta<Enter>", 1, 2, ""},
      {"LBETA2<Enter>", 1, 4, ""},
      {"Lbet<Enter>", 3, 4, ""},
      {"L<lt>beta<Enter>", 1, 2, ""},
      // Blanks and commas cannot be typed into the label.
      {"Lga m,ma<Enter>", 5, 3, ""},
      // The entry type counts without anchors.
      {"Larticle<Enter>", 1, 5, ""},
      {"Lzeta<Enter><Enter>", 4, 4, " Entry named \"zeta\" not found! "},
      {"L<lt>gam><Enter><Enter>", 2, 2, " Entry named \"<gam>\" not found! "},
      {"L<Enter>", 2, 2, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    testing::BrowseWorld world;
    world.UseFile(kFive);
    world.StandAt(c.start);
    const Outcome outcome = RunGoto(world, c.keys);
    if (*c.error != '\0') {
      EXPECT_TRUE(world.Showed(outcome.mark, c.error)) << world.ScreensSince(outcome.mark);
    }
    const bool found = *c.error == '\0' && std::string(c.keys) != "L<Enter>";
    EXPECT_EQ(outcome.scrollOffset, found ? 0 : 7);
    EXPECT_EQ(world.entry.number, c.expected);
    EXPECT_EQ(world.entry.position, c.expected);
    EXPECT_EQ(Title(world), std::string(1, static_cast<char>('A' + c.expected - 1)));
  }
}

// In the classic example file, "inbook-minimal" stands before "book-minimal" and
// "inproceedings-minimal" before "proceedings-minimal": the whole key takes the user to its own
// entry.
TEST(GotoMenuTest, AWholeKeyFindsItsOwnEntryInTheExampleFile) {
  std::ifstream in(std::string(QUARTO_TEST_DATA_DIR) + "/corpus/xampl.bib", std::ios::binary);
  const std::string xampl((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(xampl.empty());
  for (const std::string key : {"proceedings-minimal", "book-minimal", "BOOK-MINIMAL"}) {
    SCOPED_TRACE(key);
    testing::BrowseWorld world;
    // The world's vocabulary lacks these two types of the file.
    for (const char* type : {"inbook", "proceedings"}) {
      world.entryTypes.Append(store::EntryTypeDefinition{.name = type, .fields = {}});
    }
    world.UseFile(xampl);
    world.StandAt(1);
    RunGoto(world, "L" + key + "<Enter>");
    EXPECT_EQ(text::Lower(world.entry.key), text::Lower(key));
  }
}

// F1 in the Goto Label prompt explains the label and its anchors.
TEST(GotoMenuTest, TheLabelPromptsHelpExplainsTheAnchors) {
  testing::BrowseWorld world;
  world.UseFile(kFive);
  world.StandAt(1);
  const Outcome outcome = RunGoto(world, "L<F1><Esc><Enter>");
  EXPECT_TRUE(world.Showed(outcome.mark, "Going to an entry by its name"))
      << world.ScreensSince(outcome.mark);
  EXPECT_TRUE(world.Showed(outcome.mark, "<knuth    a name that begins with knuth"))
      << world.ScreensSince(outcome.mark);
  EXPECT_EQ(world.entry.number, 1u);
}

// A label found only before the current entry, in a linked set whose second file is open.
TEST(GotoMenuTest, LabelBeforeTheCurrentEntryInLinkedFiles) {
  testing::BrowseWorld world;
  world.UseFiles({kThree, "@misc{four, title={Fourth}}\n@misc{five, title={Fifth}}\n"}, true);
  world.StandAt(5);
  const Outcome outcome = RunGoto(world, "L<lt>two><Enter>");
  EXPECT_EQ(outcome.scrollOffset, 0);
  EXPECT_EQ(world.entry.key, "two");
  EXPECT_EQ(world.entry.number, 2u);
  EXPECT_EQ(world.files.currentFile, 1);
  EXPECT_EQ(Title(world), "Second");
}

// First and lAst: three entries, a single entry (the step past it lands on itself), linked files,
// a pattern; an empty file has no last entry.
TEST(GotoMenuTest, FirstAndLast) {
  const struct {
    const char* name;
    std::vector<std::string> files;
    std::string pattern;
    std::uint32_t start;
    const char* keys;
    std::uint32_t number;
    std::uint32_t position;
    const char* title;
  } cases[] = {
      {"last of three", {kThree}, "", 1, "A", 3, 3, "Third"},
      {"last from last", {kThree}, "", 3, "A", 3, 3, "Third"},
      {"last from none", {kThree}, "", 0, "A", 3, 3, "Third"},
      {"last of one", {"@book{only, title={Only}}\n"}, "", 1, "A", 1, 1, "Only"},
      {"last linked",
       {kThree, "@misc{four, title={Fourth}}\n@misc{five, title={Fifth}}\n"},
       "",
       2,
       "A",
       5,
       5,
       "Fifth"},
      {"last with pattern", {kThree}, "red", 1, "A", 2, 3, "Third"},
      {"first of three", {kThree}, "", 3, "F", 1, 1, "First"},
      {"first with pattern",
       {kThree + "@misc{four, note={red}, title={Fourth}}\n"},
       "red",
       3,
       "F",
       1,
       1,
       "First"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::BrowseWorld world;
    if (!c.pattern.empty()) world.UseFieldPattern("note", c.pattern);
    world.UseFiles(c.files, c.files.size() > 1);
    world.StandAt(c.start);
    const Outcome outcome = RunGoto(world, c.keys);
    EXPECT_EQ(outcome.scrollOffset, 0);
    EXPECT_EQ(world.entry.number, c.number);
    EXPECT_EQ(world.entry.position, c.position);
    EXPECT_EQ(Title(world), c.title);
    EXPECT_EQ(world.Showed(outcome.mark, "Please wait..."), !c.pattern.empty());
  }
}

// Entry? and Overview over an empty file, or when no entry passes the pattern, say so; lAst
// there too.
TEST(GotoMenuTest, NoEntriesFound) {
  for (const char* keys : {"E<Enter>", "O<Enter>", "A<Enter>"}) {
    for (bool withPattern : {false, true}) {
      SCOPED_TRACE(std::string(keys) + (withPattern ? " with pattern" : ""));
      testing::BrowseWorld world;
      if (withPattern) world.UseFieldPattern("note", "green");
      world.UseFile(withPattern ? kThree : "% nothing\n");
      const Outcome outcome = RunGoto(world, keys);
      EXPECT_TRUE(world.Showed(outcome.mark, " No entries found. "))
          << world.ScreensSince(outcome.mark);
      EXPECT_EQ(world.entry.number, 0u);
      EXPECT_EQ(world.entry.position, 0u);
    }
  }
}

// Entry? and Overview move the current entry; the scroll offset goes to 0 only when they did;
// the overview takes the pattern-applied flag and clears it.
TEST(GotoMenuTest, EntryListAndOverview) {
  const struct {
    const char* keys;
    bool patternApplied;
    std::uint32_t expected;
  } cases[] = {
      {"E<Right><Right><Enter>", false, 3}, {"E<Esc>", false, 2}, {"O<Down><Enter>", false, 3},
      {"O<Down><Enter>", true, 2},          {"O<Esc>", true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    testing::BrowseWorld world;
    world.UseFile(kThree);
    world.StandAt(2);
    bool patternApplied = c.patternApplied;
    int scrollOffset = 7;
    world.Script(c.keys);
    EXPECT_FALSE(GotoMenu(world.context, scrollOffset, patternApplied));
    EXPECT_EQ(world.terminal.Remaining(), 0u);
    EXPECT_EQ(world.entry.number, c.expected);
    EXPECT_EQ(scrollOffset, c.expected != 2 ? 0 : 7);
    EXPECT_FALSE(patternApplied);
  }
}

// Quit and Esc do nothing; a press on the menu bar's row leaves the menu for the bar.
TEST(GotoMenuTest, QuitEscAndBarPress) {
  const struct {
    const char* keys;
    bool leftOnBar;
  } cases[] = {
      {"Q", false},
      {"<Esc>", false},
      {"<Press 30,1>", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    testing::BrowseWorld world;
    world.UseFile(kThree);
    world.StandAt(2);
    const Outcome outcome = RunGoto(world, c.keys);
    EXPECT_EQ(outcome.leftOnBar, c.leftOnBar);
    EXPECT_EQ(outcome.scrollOffset, 7);
    EXPECT_EQ(world.entry.number, 2u);
    EXPECT_EQ(Title(world), "Second");
  }
}

}  // namespace
}  // namespace quarto::ui

#include "ui/entry_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/unicode.h"
#include "support/browse_world.h"

namespace quarto::ui {
namespace {

using config::ColourRole;

constexpr char kDoubleLine = '\xCD';

// `count` entries keyed k001, k002, ... with the title T<n>; every third note is "red".
std::string Numbered(int count) {
  std::string text;
  for (int n = 1; n <= count; ++n) {
    std::string key = std::to_string(n);
    key.insert(0, 3 - std::min<std::size_t>(3, key.size()), '0');
    text += "@misc{k" + key + ", title={T" + std::to_string(n) + "}, note={" +
            (n % 3 == 0 ? "red" : "blue") + "}}\n";
  }
  return text;
}

// The first screen presented from `mark` on that shows `text`; fails the test when none does.
const testing::PresentedScreen* ScreenWith(const testing::BrowseWorld& world, std::size_t mark,
                                           const std::string& text) {
  for (std::size_t i = mark; i < world.terminal.Presented().size(); ++i) {
    for (const std::string& row : world.terminal.Presented()[i].rows) {
      if (row.find(text) != std::string::npos) return &world.terminal.Presented()[i];
    }
  }
  ADD_FAILURE() << "no screen shows \"" << text << "\"\n" << world.ScreensSince(mark);
  return nullptr;
}

std::string Title(const testing::BrowseWorld& world) {
  return world.entry.Value(world.fields.Find("title"));
}

EntryListResult RunKeyList(testing::BrowseWorld& world, std::string_view keys) {
  world.Script(keys);
  const EntryListResult result = EntryKeyList(world.context);
  EXPECT_EQ(world.terminal.Remaining(), 0u) << keys;
  return result;
}

EntryListResult RunOverview(testing::BrowseWorld& world, std::string_view keys,
                            bool startAtFirst = false) {
  world.Script(keys);
  const EntryListResult result = OverviewList(world.context, startAtFirst);
  EXPECT_FALSE(startAtFirst);
  EXPECT_EQ(world.terminal.Remaining(), 0u) << keys;
  return result;
}

// 250 entries make pages of 100, 100 and 50 in five columns of 15, each with its range and
// paging labels; PgUp goes back a page; Esc returns to the entry that was current.
TEST(EntryKeyListTest, PagesOfAHundredWithRangesAndPagingLabels) {
  testing::BrowseWorld world;
  world.UseFile(Numbered(250));
  world.StandAt(7);
  const std::size_t mark = world.Script("");
  const EntryListResult result = RunKeyList(world, "<PgDn><PgDn><PgUp><Esc>");
  EXPECT_TRUE(result.listed);
  EXPECT_FALSE(result.changed);

  const struct {
    const char* range;
    const char* firstKey;
    int lastRow;  // the row of the page's last key
    const char* lastKey;
    const char* pagingLabel;
  } pages[] = {
      {"(1 to 100)", "k001", 23, "k100", "[PgDn]"},
      {"(101 to 200)", "k101", 23, "k200", "[PgDn]\xCD[PgUp]"},
      {"(201 to 250)", "k201", 13, "k250", "[PgUp]"},
  };
  for (const auto& page : pages) {
    SCOPED_TRACE(page.range);
    const testing::PresentedScreen* shown = ScreenWith(world, mark, page.range);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->RowText(4).substr(3, 15), std::string(page.firstKey) + "           ");
    EXPECT_EQ(shown->RowText(page.lastRow).substr(63, 4), page.lastKey);
    // The frame closes right below the last row: 100 keys make 20 rows, 50 keys 10.
    EXPECT_EQ(shown->CellAt(2, page.lastRow + 1).character, U'╚');
    EXPECT_EQ(shown->RowText(page.lastRow + 1).substr(3, std::string(page.pagingLabel).size()),
              page.pagingLabel);
  }
  // After PgUp from the last page the second page is shown again.
  std::size_t shownAgain = 0;
  for (std::size_t i = mark; i < world.terminal.Presented().size(); ++i) {
    if (world.terminal.Presented()[i].RowText(3).find("(101 to 200)") != std::string::npos) {
      ++shownAgain;
    }
  }
  EXPECT_GE(shownAgain, 2u);

  EXPECT_EQ(world.entry.number, 7u);
  EXPECT_EQ(world.entry.position, 7u);
  EXPECT_EQ(world.entry.key, "k007");
  EXPECT_EQ(Title(world), "T7");
}

// The list starts at entry 1, or at the current entry when StickyList is on and one is current.
// Keys are cut to their 15-cell column by whole characters, the cursor bar covers the cells
// the key shows in, and with showaccents a key's accent commands show as their characters.
TEST(EntryKeyListTest, KeysCutByCellsAndShownWithAccents) {
  const std::string wide = "\u4E2D\u6587\u4E2D\u6587\u4E2D\u6587\u4E2D\u6587x";
  for (const bool showAccents : {true, false}) {
    SCOPED_TRACE(showAccents);
    testing::BrowseWorld world;
    world.settings.ShowAccents = showAccents;
    world.UseFile("@misc{" + wide + ", title={A}}\n@misc{M\\\"uller, title={B}}\n@misc{b}\n");
    world.StandAt(1);
    const std::size_t mark = world.Script("");
    RunKeyList(world, "<Esc>");
    ASSERT_GT(world.terminal.Presented().size(), mark);
    const testing::PresentedScreen& shown = world.terminal.Presented()[mark];
    EXPECT_EQ(shown.TextCells(4, 4, 15), "\u4E2D\u6587\u4E2D\u6587\u4E2D\u6587\u4E2D ");
    EXPECT_EQ(shown.TextCells(4, 19, 15),
              showAccents ? "M\u00FCller         " : "M\\\"uller       ");
    EXPECT_EQ(shown.TextCells(4, 34, 15), "b              ");
    // The bar on the first key: its 14 cells, not the blank after them.
    EXPECT_EQ(shown.CellAt(17, 4).attr, shown.CellAt(4, 4).attr);
    EXPECT_NE(shown.CellAt(18, 4).attr, shown.CellAt(4, 4).attr);
    EXPECT_EQ(world.entry.key, wide);
  }
}

TEST(EntryKeyListTest, StickyListStartsAtTheCurrentEntry) {
  const struct {
    bool sticky;
    std::uint32_t current;
    const char* range;
    const char* firstKey;
  } cases[] = {
      {false, 120, "(1 to 100)", "k001"},
      {true, 120, "(120 to 219)", "k120"},
      {true, 0, "(1 to 100)", "k001"},
      {true, 230, "(230 to 250)", "k230"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    testing::BrowseWorld world;
    world.settings.StickyList = c.sticky;
    world.UseFile(Numbered(250));
    world.StandAt(c.current);
    const std::size_t mark = world.Script("");
    RunKeyList(world, "<Esc>");
    const testing::PresentedScreen* shown = ScreenWith(world, mark, c.range);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->RowText(4).substr(3, 4), c.firstKey);
    EXPECT_EQ(world.entry.number, c.current);
  }
}

// A pick makes that entry current with its fields read, whichever way it was picked and wherever
// the scan stood when the list closed.
TEST(EntryKeyListTest, APickMakesTheEntryCurrentWithItsFields) {
  const struct {
    const char* keys;
    std::uint32_t current;
    std::uint32_t picked;
    bool changed;
  } cases[] = {
      {"<Right><Right><Enter>", 1, 3, true},
      {"<Down><Space>", 1, 6, true},
      {"<Click 19,4>", 1, 2, true},
      {"<End><Enter>", 2, 7, true},
      // The scan stops on entry 1 after the last key (headers only): entry 1 is read again.
      {"<Home><Enter>", 5, 1, true},
      {"<Right><Enter>", 2, 2, false},
      {"<Esc>", 4, 4, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    testing::BrowseWorld world;
    world.UseFile(Numbered(7));
    world.StandAt(c.current);
    const EntryListResult result = RunKeyList(world, c.keys);
    EXPECT_TRUE(result.listed);
    EXPECT_EQ(result.changed, c.changed);
    EXPECT_EQ(world.entry.number, c.picked);
    EXPECT_EQ(world.entry.position, c.picked);
    EXPECT_EQ(world.entry.key, "k00" + std::to_string(c.picked));
    EXPECT_EQ(Title(world), "T" + std::to_string(c.picked));
  }
}

// In link mode the list runs over both files and a pick reaches an entry of either file.
TEST(EntryKeyListTest, LinkedFilesPickAnEntryOfEitherFile) {
  const struct {
    const char* keys;
    std::uint32_t current;
    std::uint32_t picked;
    const char* key;
    int file;
  } cases[] = {
      {"<End><Enter>", 1, 5, "five", 2},
      {"<Right><Right><Right><Enter>", 2, 4, "four", 2},
      {"<Right><Enter>", 5, 2, "two", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    testing::BrowseWorld world;
    world.UseFiles({"@book{one, title={First}}\n@book{two, title={Second}}\n"
                    "@book{three, title={Third}}\n",
                    "@misc{four, title={Fourth}}\n@misc{five, title={Fifth}}\n"},
                   /*link=*/true);
    world.StandAt(c.current);
    const std::size_t mark = world.Script("");
    const EntryListResult result = RunKeyList(world, c.keys);
    EXPECT_NE(ScreenWith(world, mark, "(1 to 5)"), nullptr);
    EXPECT_TRUE(result.changed);
    EXPECT_EQ(world.entry.number, c.picked);
    EXPECT_EQ(world.entry.position, c.picked);
    EXPECT_EQ(world.entry.key, c.key);
    EXPECT_EQ(world.files.currentFile, c.file);
    EXPECT_FALSE(Title(world).empty());
  }
}

// With a pattern only the entries that pass are listed, numbered as the pattern counts them,
// while "Please wait..." is shown; a pick keeps both numbers.
TEST(EntryKeyListTest, PatternListsPassingEntriesOnly) {
  testing::BrowseWorld world;
  world.UseFieldPattern("note", "red");
  world.UseFile(Numbered(7));  // k003 and k006 are red
  world.StandAt(1);
  const std::size_t mark = world.Script("");
  const EntryListResult result = RunKeyList(world, "<Right><Enter>");
  EXPECT_TRUE(world.Showed(mark, "Please wait...")) << world.ScreensSince(mark);
  const testing::PresentedScreen* shown = ScreenWith(world, mark, "(1 to 2)");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->RowText(4).substr(3, 19), "k003           k006");
  EXPECT_TRUE(result.changed);
  EXPECT_EQ(world.entry.number, 2u);
  EXPECT_EQ(world.entry.position, 6u);
  EXPECT_EQ(world.entry.key, "k006");
  EXPECT_EQ(Title(world), "T6");
}

// A typed letter jumps to the next key that begins with it as Goto Label would find it: "a"
// and "ä" both reach "Ärger9" and "{\"A}rger8", whether the list shows accent
// commands as characters or not.
TEST(EntryKeyListTest, ATypedLetterFindsKeysByTheirFoldedFirstLetter) {
  const std::string file =
      "@misc{zeta, title={Z}}\n@misc{\u00C4rger9, title={A}}\n@misc{{\\\"A}rger8, title={B}}\n"
      "@misc{Ostwald, title={C}}\n@misc{\u00D8rsted, title={D}}\n";
  const struct {
    const char* keys;
    std::uint32_t picked;
  } cases[] = {
      {"a<Enter>", 2},      {"aa<Enter>", 3},           {"aaa<Enter>", 2},
      {"\u00E4<Enter>", 2}, {"\u00C4\u00C4<Enter>", 3}, {"o<Enter>", 4},
      {"oo<Enter>", 5},     {"\u00F8<Enter>", 4},
  };
  for (const bool showAccents : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.keys) + (showAccents ? " showing accents" : ""));
      testing::BrowseWorld world;
      world.settings.ShowAccents = showAccents;
      world.UseFile(file);
      world.StandAt(1);
      RunKeyList(world, c.keys);
      EXPECT_EQ(world.entry.number, c.picked);
    }
  }
}

// Nothing to list: an empty file, or a pattern no entry passes.
TEST(EntryKeyListTest, NothingListed) {
  {
    testing::BrowseWorld world;
    world.UseFile("% no entries here\n@string{x = {y}}\n");
    const EntryListResult result = RunKeyList(world, "");
    EXPECT_FALSE(result.listed);
    EXPECT_FALSE(result.changed);
    EXPECT_EQ(world.entry.number, 0u);
  }
  {
    testing::BrowseWorld world;
    world.UseFieldPattern("note", "green");
    world.UseFile(Numbered(4));
    const EntryListResult result = RunKeyList(world, "");
    EXPECT_FALSE(result.listed);
    EXPECT_EQ(world.entry.position, 0u);
  }
}

const std::string kFive =
    "@book{knuth, author={  Knuth  }, title={TAOCP}, year={1968}}\n"
    "@article{lamport94, author={Lamport}, title={LaTeX}, year={1994}}\n"
    "@misc{x, title={Untitled}, year={2001}}\n"
    "@book{patashnik, author={Oren Patashnik}, title={BibTeXing}, year={1988}}\n"
    "@misc{last, author={Z}, title={End}}\n";

// Five entries: five lines of key, author and year in columns as wide as each column's widest
// text and a blank, the range at the top right, no paging labels, the bar on the first line.
TEST(OverviewListTest, FiveEntriesInColumns) {
  testing::BrowseWorld world;
  world.UseFile(kFive);
  world.StandAt(1);
  const std::size_t mark = world.Script("");
  RunOverview(world, "<Esc>");
  ASSERT_GT(world.terminal.Presented().size(), mark);
  const testing::PresentedScreen& shown = world.terminal.Presented()[mark];

  EXPECT_EQ(shown.CellAt(2, 3).character, U'╔');
  EXPECT_EQ(shown.CellAt(79, 24).character, U'╝');
  EXPECT_NE(shown.RowText(3).find("Overview"), std::string::npos);
  EXPECT_EQ(shown.RowText(3).substr(3, 3), "[\xFE]");
  EXPECT_EQ(shown.RowText(3).substr(69, 9), "(1 to 5)\xCD");
  const std::vector<std::string> lines = {
      "knuth     Knuth          1968 ", "lamport94 Lamport        1994 ",
      "x                        2001 ", "patashnik Oren Patashnik 1988 ",
      "last      Z                   ",
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int row = 4 + static_cast<int>(i);
    EXPECT_EQ(shown.RowText(row).substr(2, 76), lines[i] + std::string(46, ' ')) << row;
  }
  for (int row = 9; row <= 23; ++row) {
    EXPECT_EQ(shown.RowText(row).substr(2, 76), std::string(76, ' ')) << row;
  }
  EXPECT_EQ(shown.RowText(24).substr(2, 76), std::string(76, kDoubleLine));

  const screen::Attr bar = world.colours.Get(ColourRole::kList, 2);
  const screen::Attr plain = world.colours.Get(ColourRole::kList, 1);
  EXPECT_EQ(shown.CellAt(3, 4).attr, bar);
  EXPECT_EQ(shown.CellAt(78, 4).attr, bar);
  EXPECT_EQ(shown.CellAt(3, 5).attr, plain);
  EXPECT_EQ(world.entry.key, "knuth");
}

// A line longer than the window is cut at its 76th character; the frame stays whole.
TEST(OverviewListTest, LongLinesAreCut) {
  testing::BrowseWorld world;
  const std::string author(70, 'a');
  world.UseFile("@book{knuth, author={" + author + "}, year={1968}}\n");
  const std::size_t mark = world.Script("");
  RunOverview(world, "<Esc>");
  const testing::PresentedScreen& shown = world.terminal.Presented().at(mark);
  EXPECT_EQ(shown.RowText(4).substr(2, 76), "knuth " + author);
  EXPECT_EQ(shown.CellAt(79, 4).character, U'║');
}

// An entry that gives a date instead of a year (biblatex) shows in the year column the year its
// date begins with; a year, even with a date beside it, is shown as it is; a blank year counts as
// none; a date that does not begin with a year leaves the column empty.
TEST(OverviewListTest, TheYearColumnTakesTheYearOfADateWhenThereIsNoYear) {
  testing::BrowseWorld world;
  world.UseFile(
      "@misc{web, author={Web}, date={2021-03-04}}\n"
      "@book{both, author={Both}, year={1999}, date={2000-01-01}}\n"
      "@misc{vague, author={Vague}, date={circa 1850}}\n"
      "@article{blank, author={Blank}, year={ }, date={1874/1875}}\n");
  ASSERT_EQ(world.fields.Find("date"), 0) << "the year column must not depend on a declared date";
  const std::size_t mark = world.Script("");
  RunOverview(world, "<Esc>");
  const testing::PresentedScreen& shown = world.terminal.Presented().at(mark);
  const std::vector<std::string> lines = {
      "web   Web   2021 ",
      "both  Both  1999 ",
      "vague Vague      ",
      "blank Blank 1874 ",
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int row = 4 + static_cast<int>(i);
    EXPECT_EQ(shown.RowText(row).substr(2, 76), lines[i] + std::string(59, ' ')) << row;
  }
}

// Columns line up by cells whatever the characters take: two-byte letters one cell, CJK two.
// With showaccents, accent commands in keys and values show as their characters and take the
// cells of what shows; without it they show as written. A line too long is cut without halving
// a wide character.
TEST(OverviewListTest, ColumnsLineUpByCellsAndShowAccents) {
  const std::string file =
      "@book{M\\\"uller20, author={J\u00FCrgen M\u00FCller}, year={2020}}\n"
      "@book{zh, author={\u4E2D\u6587}, year={1999}}\n"
      "@book{g31, author={G{\\\"o}del}, year={1931}}\n";
  // Texts, each padded with blanks to the cells its column takes.
  using Columns = std::vector<std::pair<std::string, int>>;
  const auto line = [](const Columns& columns) {
    std::string text;
    for (const auto& [column, cells] : columns)
      text += column + std::string(static_cast<std::size_t>(cells - text::CellsOf(column)), ' ');
    return text;
  };
  struct AccentCase {
    bool showAccents;
    std::vector<Columns> lines;
  };
  const std::vector<AccentCase> cases = {
      {true,
       {{{"M\u00FCller20", 9}, {"J\u00FCrgen M\u00FCller", 14}, {"2020", 5}},
        {{"zh", 9}, {"\u4E2D\u6587", 14}, {"1999", 5}},
        {{"g31", 9}, {"G\u00F6del", 14}, {"1931", 5}}}},
      {false,
       {{{"M\\\"uller20", 11}, {"J\u00FCrgen M\u00FCller", 14}, {"2020", 5}},
        {{"zh", 11}, {"\u4E2D\u6587", 14}, {"1999", 5}},
        {{"g31", 11}, {"G{\\\"o}del", 14}, {"1931", 5}}}},
  };
  for (const AccentCase& c : cases) {
    SCOPED_TRACE(c.showAccents);
    testing::BrowseWorld world;
    world.settings.ShowAccents = c.showAccents;
    world.UseFile(file);
    world.StandAt(1);
    const std::size_t mark = world.Script("");
    RunOverview(world, "<Esc>");
    ASSERT_GT(world.terminal.Presented().size(), mark);
    const testing::PresentedScreen& shown = world.terminal.Presented()[mark];
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      const int row = 4 + static_cast<int>(i);
      const std::string expected = line(c.lines[i]);
      EXPECT_EQ(shown.TextCells(row, 3, 76),
                expected + std::string(76 - text::CellsOf(expected), ' '))
          << row;
    }
  }
}

// A line too long for the window is cut by cells: a wide character that would take its 76th
// and 77th cells is not shown, and the frame stays whole.
TEST(OverviewListTest, LongLineCutBeforeAWideCharacter) {
  testing::BrowseWorld world;
  const std::string author = std::string(73, 'x') + "\u4E2D";
  world.UseFile("@book{w, author={" + author + "}}\n");
  const std::size_t mark = world.Script("");
  RunOverview(world, "<Esc>");
  const testing::PresentedScreen& shown = world.terminal.Presented().at(mark);
  EXPECT_EQ(shown.TextCells(4, 3, 76), "w " + std::string(73, 'x') + " ");
  EXPECT_EQ(shown.CellAt(78, 4).character, U' ');
  EXPECT_EQ(shown.CellAt(79, 4).character, U'\u2551');
}

// Pages of 20 with their ranges and, with the mouse, the 13-cell paging label on the bottom
// edge; the keys and the mouse change pages; F1 shows the help of the page's kind.
TEST(OverviewListTest, PagesOfTwentyWithPagingLabels) {
  testing::BrowseWorld world;
  world.UseFile(Numbered(45));
  world.StandAt(1);
  const std::size_t mark = world.Script("");
  RunOverview(world, "<PgDn><F1><Esc><Click 5,24><Click 15,24><PgUp><PgUp><Esc>");

  const std::string pgDn = "[PgDn]";
  const std::string pgUp = "[PgUp]";
  const std::string line(7, kDoubleLine);
  const struct {
    const char* range;
    std::string label;
    const char* firstKey;
  } pages[] = {
      {"(1 to 20)", pgDn + line, "k001"},
      {"(21 to 40)", pgDn + kDoubleLine + pgUp, "k021"},
      {"(41 to 45)", line + pgUp, "k041"},
  };
  for (const auto& page : pages) {
    SCOPED_TRACE(page.range);
    const testing::PresentedScreen* shown = ScreenWith(world, mark, page.range);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->RowText(24).substr(3, 13), page.label);
    EXPECT_EQ(shown->RowText(4).substr(2, 4), page.firstKey);
  }
  const testing::PresentedScreen* last = ScreenWith(world, mark, "(41 to 45)");
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->RowText(8).substr(2, 4), "k045");
  EXPECT_EQ(last->RowText(9).substr(2, 76), std::string(76, ' '));
  EXPECT_TRUE(world.Showed(mark, "PgUp/PgDn   show the previous/next page"))
      << world.ScreensSince(mark);
  EXPECT_EQ(world.entry.number, 1u);
  EXPECT_EQ(Title(world), "T1");
}

// Without the mouse the frame carries neither the close button nor the paging label; the keys
// still page.
TEST(OverviewListTest, NoMouseLabelsWithoutTheMouse) {
  testing::BrowseWorld world;
  world.keyboard.SetMouseEnabled(false);
  world.UseFile(Numbered(25));
  const std::size_t mark = world.Script("");
  RunOverview(world, "<PgDn><Esc>");
  const testing::PresentedScreen* second = ScreenWith(world, mark, "(21 to 25)");
  ASSERT_NE(second, nullptr);
  for (const testing::PresentedScreen* shown : {&world.terminal.Presented().at(mark), second}) {
    EXPECT_EQ(shown->RowText(3).find("[\xFE]"), std::string::npos);
    EXPECT_EQ(shown->RowText(24).substr(2, 76), std::string(76, kDoubleLine));
  }
}

// Up and Down wrap between the first and last line; Enter or a click on a line chooses; Esc or
// the close button goes back to the entry that was current.
TEST(OverviewListTest, ChoosingAndCancelling) {
  const struct {
    const char* keys;
    std::uint32_t current;
    std::uint32_t result;
    bool changed;
  } cases[] = {
      {"<Down><Down><Enter>", 1, 3, true},
      {"<Up><Enter>", 1, 5, true},
      {"<Up><Down><Down><Enter>", 1, 2, true},
      {"<Click 40,7>", 1, 4, true},
      {"<Click 40,12><Click 1,1><Enter>", 1, 1, false},
      {"<Down><Esc>", 2, 2, false},
      {"<Down><Click 5,3>", 2, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    testing::BrowseWorld world;
    world.UseFile(kFive);
    world.StandAt(c.current);
    bool startAtFirst = true;  // starts at entry 1 whatever is current
    world.Script(c.keys);
    const EntryListResult result = OverviewList(world.context, startAtFirst);
    EXPECT_EQ(world.terminal.Remaining(), 0u);
    EXPECT_TRUE(result.listed);
    EXPECT_EQ(result.changed, c.changed);
    EXPECT_EQ(world.entry.number, c.result);
    EXPECT_EQ(world.entry.position, c.result);
    EXPECT_FALSE(world.entry.slots.empty());
  }
}

// The overview starts at the current entry, unless none is current or a pattern was just
// applied; the flag is cleared.
TEST(OverviewListTest, StartsAtTheCurrentEntryUnlessAskedForTheFirst) {
  const struct {
    std::uint32_t current;
    bool startAtFirst;
    const char* range;
  } cases[] = {
      {25, false, "(25 to 30)"},
      {25, true, "(1 to 20)"},
      {0, false, "(1 to 20)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    testing::BrowseWorld world;
    world.UseFile(Numbered(30));
    world.StandAt(c.current);
    const std::size_t mark = world.Script("");
    RunOverview(world, "<Esc>", c.startAtFirst);
    EXPECT_NE(ScreenWith(world, mark, c.range), nullptr);
    EXPECT_EQ(world.entry.number, c.current);
  }
}

// With a pattern the overview lists the passing entries, after "Please wait...", and nothing
// is listed when none passes.
TEST(OverviewListTest, PatternAndNothingToList) {
  testing::BrowseWorld world;
  world.UseFieldPattern("note", "red");
  world.UseFile(Numbered(9));
  const std::size_t mark = world.Script("");
  EXPECT_TRUE(RunOverview(world, "<Down><Down><Enter>").changed);
  EXPECT_TRUE(world.Showed(mark, "Please wait..."));
  const testing::PresentedScreen* shown = ScreenWith(world, mark, "(1 to 3)");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->RowText(4).substr(2, 4), "k003");
  EXPECT_EQ(shown->RowText(6).substr(2, 4), "k009");
  EXPECT_EQ(world.entry.number, 3u);
  EXPECT_EQ(world.entry.position, 9u);
  EXPECT_EQ(Title(world), "T9");

  testing::BrowseWorld none;
  none.UseFile("");
  EXPECT_FALSE(RunOverview(none, "").listed);
}

}  // namespace
}  // namespace quarto::ui

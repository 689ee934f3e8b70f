#include "ui/find_entry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "display/entry_display.h"
#include "display/show_format.h"
#include "display/show_format_compiler.h"
#include "support/browse_world.h"
#include "ui/browse_menus.h"

namespace quarto::ui {
namespace {

// Gödel's paper, with his name in TeX accents, stands before the entry keyed "godel".
constexpr const char* kSmallFile =
    "@article{goedel31, author={Kurt G{\\\"o}del},\n"
    "  title={{\\\"U}ber formal unentscheidbare S{\\\"a}tze}, year={1931}}\n"
    "@book{turing36, author={Alan Turing and Alonzo Church}, title={On Computable Numbers},\n"
    "  year={1936}}\n"
    "@misc{erdos59, author={Paul Erdős}, title={Graph Theory}, year={1959}}\n"
    "@misc{godel, author={Ann Smith}, title={Incompleteness, retold}, year={2001}}\n";

// The world's vocabulary then declares every field the scan compares.
void DeclareEditorAndDate(testing::BrowseWorld& world) {
  for (const char* name : {"editor", "date"})
    world.fields.Append(store::FieldDefinition{.name = name});
  world.fields.MarkAllDeclared();
}

EntryListResult RunFind(testing::BrowseWorld& world, std::string_view keys,
                        FindScanCounts* counts = nullptr) {
  world.Script(keys);
  EntryListResult result;
  try {
    result = FindEntry(world.context, counts);
  } catch (const testing::ScriptExhausted& exhausted) {
    ADD_FAILURE() << keys << ": " << exhausted.what();
  }
  EXPECT_EQ(world.terminal.Remaining(), 0u) << keys;
  return result;
}

// The typed words narrow the list; the keys move in it; Enter makes the entry under the bar
// current, Esc (or Enter on an empty list, then Esc) goes back to the entry the user was at.
TEST(FindEntryTest, TypedWordsChooseTheEntry) {
  const struct {
    const char* keys;
    const char* key;  // the current entry's afterwards
  } cases[] = {
      {"godel<Enter>", "godel"},  // the exact key first
      {"godel<Down><Enter>", "goedel31"},
      {"godel<Down><Down><Up><Enter>", "godel"},
      {"GÖDEL<PgDn><Enter>", "goedel31"},
      {"g{\\\"o}del 1931<Enter>", "goedel31"},
      {"uber satze<Enter>", "goedel31"},
      {"church<Enter>", "turing36"},
      {"erdos<Enter>", "erdos59"},
      {"godez<Backspace>l 2001<Enter>", "godel"},
      {"godel<End><Home><Enter>", "godel"},
      {"xyz<Enter><Esc>", "turing36"},
      {"godel<Esc>", "turing36"},
      {"<Esc>", "turing36"},
  };
  // The scan reads only the fields it compares when the vocabulary declares them all.
  for (const bool declaresEveryField : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.keys) + (declaresEveryField ? ", every field declared" : ""));
      testing::BrowseWorld world;
      if (declaresEveryField) DeclareEditorAndDate(world);
      world.UseFile(kSmallFile);
      world.StandAt(2);
      const EntryListResult result = RunFind(world, c.keys);
      EXPECT_EQ(world.entry.key, c.key);
      EXPECT_EQ(result.changed, std::string_view(c.key) != "turing36");
      // The entry is read whole, as Goto leaves it.
      EXPECT_FALSE(world.entry.Value(world.fields.Find("title")).empty());
      EXPECT_FALSE(world.entry.Value(world.fields.Find("year")).empty());
    }
  }
}

// Each line shows key, first author, year and title in that order, in columns that share the
// screen's width: a wider screen shows more of a long title, up to its inner edge.
TEST(FindEntryTest, ListLinesUseTheScreensWidth) {
  const std::string title =
      "A Title Long Enough To Be Cut On A Narrow Screen But Shown Whole When There Is Room";
  for (const screen::ScreenSize size : {screen::ScreenSize{.rows = 25, .columns = 80},
                                        screen::ScreenSize{.rows = 40, .columns = 160}}) {
    SCOPED_TRACE(size.columns);
    testing::BrowseWorld world;
    world.terminal.SetSize(size);
    world.screen.Resize(size);
    world.UseFile("@misc{k1, author={Ann Smith and Bob Jones}, title={" + title +
                  "}, year={1999}}\n");
    const std::size_t mark = world.Script("");
    RunFind(world, "smith<Esc>");
    ASSERT_GT(world.terminal.Presented().size(), mark);
    const testing::PresentedScreen& shown = world.terminal.Presented().back();
    ASSERT_EQ(shown.size, size);
    // The prompt on the window's first row, the first match on the row below, the window's
    // frame on the screen's edges.
    EXPECT_NE(shown.RowText(3).find(" Find: smith"), std::string::npos);
    EXPECT_NE(shown.RowText(3).find("1 found"), std::string::npos);
    const std::string& line = shown.RowText(4);
    const std::size_t key = line.find("k1");
    const std::size_t author = line.find("Ann Smith");
    const std::size_t year = line.find("1999");
    const std::size_t titleAt = line.find("A Title");
    ASSERT_NE(titleAt, std::string::npos) << shown.Text();
    EXPECT_LT(key, author);
    EXPECT_LT(author, year);
    EXPECT_LT(year, titleAt);
    EXPECT_EQ(line.find("Bob Jones"), std::string::npos);
    EXPECT_EQ(shown.CellAt(size.columns, 4).character, U'║');
    EXPECT_EQ(shown.CellAt(1, size.rows).character, U'╚');
    const bool whole = line.find(title) != std::string::npos;
    EXPECT_EQ(whole, size.columns == 160);
    if (!whole) {
      EXPECT_NE(shown.CellAt(size.columns - 1, 4).character, U' ');
    }
  }
}

// A resize while finding draws the window again at the new size, with the text and the matches.
TEST(FindEntryTest, AResizeDrawsTheWindowAtTheNewSize) {
  testing::BrowseWorld world;
  world.UseFile(kSmallFile);
  world.StandAt(1);
  RunFind(world, "church<Resize 120,40><Down><Enter>");
  EXPECT_EQ(world.entry.key, "turing36");
  const testing::PresentedScreen* resized = nullptr;
  for (const testing::PresentedScreen& shown : world.terminal.Presented()) {
    if (shown.size.columns == 120 && shown.RowText(3).find(" Find: church") != std::string::npos)
      resized = &shown;
  }
  ASSERT_NE(resized, nullptr);
  EXPECT_EQ(resized->CellAt(120, 3).character, U'║') << resized->Text();
  EXPECT_EQ(resized->CellAt(1, 40).character, U'╚') << resized->Text();
  EXPECT_NE(resized->RowText(4).find("turing36"), std::string::npos) << resized->Text();
}

// "/" on the menu bar opens Find; with gotofind the Goto menu offers it between Overview and
// First under its own letter, and the items after it keep theirs.
TEST(FindEntryTest, OpenedFromTheBarAndTheGotoMenu) {
  const struct {
    bool gotoFind;
    const char* keys;
    const char* key;  // the current entry's afterwards
  } cases[] = {
      {false, "/church<Enter>", "turing36"},
      {true, "/godel<Down><Enter>", "goedel31"},
      {true, "GIchurch<Enter>", "turing36"},
      {true, "G<Down><Down><Down><Down><Enter>erdos<Enter>", "erdos59"},
      {true, "GIgodel<Esc>", "goedel31"},
      {true, "GA", "godel"},
      {true, "GAGF", "goedel31"},
      {false, "GAGF", "goedel31"},
      {false, "GI", "goedel31"},  // no such item: the menu stays until Esc
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    testing::BrowseWorld world;
    world.settings.LeaveConfirm = false;
    world.settings.ShowFirst = true;
    world.menus = BuildBrowseMenus({}, {}, {.gotoFind = c.gotoFind});
    display::ShowFormat showFormat;
    showFormat.allFieldsFormat = display::AllFieldsFormat(world.fields);
    display::EntryDisplay display{{world.screen, world.fields, world.entryTypes, showFormat,
                                   world.settings, world.colours, world.dialogs}};
    world.UseFile(kSmallFile);
    const bool leftOpen = std::string_view(c.keys) == "GI";
    const std::size_t mark =
        world.RunBrowseLoop(std::string(c.keys) + (leftOpen ? "<Esc>Q" : "Q"), display);
    EXPECT_EQ(world.entry.key, c.key);
    if (c.gotoFind && std::string_view(c.keys).starts_with("G")) {
      // The menu's rows under its top edge on row 2.
      const struct {
        int row;
        const char* item;
      } rows[] = {{6, "Overview"}, {7, "fInd"}, {8, "First"}, {9, "lAst"}, {10, "Quit"}};
      const auto& screens = world.terminal.Presented();
      std::size_t shown = mark;
      while (shown < screens.size() &&
             screens[shown].RowText(6).find("Overview") == std::string::npos)
        ++shown;
      ASSERT_LT(shown, screens.size()) << world.ScreensSince(mark);
      const testing::PresentedScreen& menu = screens[shown];
      for (const auto& r : rows) {
        EXPECT_NE(menu.RowText(r.row).find(r.item), std::string::npos) << menu.Text();
      }
    }
  }
}

// A file of `count` entries: odd ones by Ann Alpha, even ones by Bob Beta.
std::string Numbered(int count) {
  std::string text;
  for (int n = 1; n <= count; ++n) {
    char key[16];
    std::snprintf(key, sizeof key, "k%04d", n);
    text += std::string("@misc{") + key + ", author={" + (n % 2 == 1 ? "Ann Alpha" : "Bob Beta") +
            "}, title={Paper " + std::to_string(n) + "}, year={" + std::to_string(1900 + n % 100) +
            "}}\n";
  }
  return text;
}

// While the scan goes on, the user sees the first matches and types more; the list found so far
// is narrowed and the scan goes on from where it was. Text that does not extend the one before
// (a Backspace) starts the scan again.
TEST(FindEntryTest, TypingWhileTheScanRunsRefinesOrRestarts) {
  constexpr int kEntries = 1000;  // several steps
  static_assert(kEntries > 3 * kFindEntriesPerStep);
  // The entries by Bob Beta that hold "1938" in the key, title or year, in file order.
  std::vector<std::string> expected;
  for (int n = 2; n <= kEntries; n += 2) {
    char key[16];
    std::snprintf(key, sizeof key, "k%04d", n);
    const std::string texts =
        std::string(key) + " paper " + std::to_string(n) + " " + std::to_string(1900 + n % 100);
    if (texts.find("1938") != std::string::npos) expected.emplace_back(key);
  }
  ASSERT_EQ(expected.size(), 10u);  // k0038, k0138, ... k0938

  const struct {
    const char* typedFirst;
    const char* typedWhileScanning;
    int starts;
  } cases[] = {
      {"beta", " 1938", 1},
      {"betas", "<Backspace> 1938", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typedWhileScanning);
    testing::BrowseWorld world;
    world.UseFile(Numbered(kEntries));
    world.StandAt(5);
    // The user types before the scan has begun, and again on seeing the first screen that
    // shows the scan still going on.
    world.terminal.TypeAhead(c.typedFirst);
    bool typed = false;
    std::string seenWhenTyping;
    world.terminal.OnPresent([&](const testing::PresentedScreen& shown) {
      if (typed || shown.RowText(3).find("searching") == std::string::npos) return;
      typed = true;
      seenWhenTyping = shown.Text();
      world.terminal.TypeAhead(c.typedWhileScanning);
      // Once the scan is over the program waits, and the user chooses.
      world.terminal.Append("<Enter>");
    });
    FindScanCounts counts;
    const std::size_t mark = world.terminal.Presented().size();
    RunFind(world, "", &counts);
    ASSERT_TRUE(typed) << "no screen showed the scan going on\n" << world.ScreensSince(mark);
    EXPECT_EQ(counts.starts, c.starts);
    if (c.starts == 1) {
      EXPECT_EQ(counts.entriesRead, static_cast<std::uint64_t>(kEntries));
      // The first matches showed while the scan went on.
      EXPECT_NE(seenWhenTyping.find("k0002"), std::string::npos) << seenWhenTyping;
    } else {
      EXPECT_GT(counts.entriesRead, static_cast<std::uint64_t>(kEntries));
    }
    // Every entry expected and no other, each once, in file order.
    const testing::PresentedScreen& last = world.terminal.LastScreen();
    EXPECT_NE(last.RowText(3).find(" 10 found "), std::string::npos) << last.Text();
    EXPECT_EQ(last.RowText(3).find("searching"), std::string::npos);
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(last.TextCells(4 + static_cast<int>(i), 2, 7), " " + expected[i] + " ")
          << last.Text();
    }
    EXPECT_EQ(last.RowText(4 + static_cast<int>(expected.size())).find("k0"), std::string::npos);
    EXPECT_EQ(world.entry.key, "k0038");
  }
}

// Paging down while the scan goes on shows matches whose lines were not on the page when the
// scan found them: their texts are read again, and the scan goes on from where it was.
TEST(FindEntryTest, PagingWhileTheScanRunsShowsEveryLineAndMissesNoMatch) {
  constexpr int kEntries = 1000;
  for (const bool declaresEveryField : {false, true}) {
    SCOPED_TRACE(declaresEveryField ? "every field declared" : "some fields declared");
    testing::BrowseWorld world;
    if (declaresEveryField) DeclareEditorAndDate(world);
    world.UseFile(Numbered(kEntries));
    world.StandAt(1);
    world.terminal.TypeAhead("alpha");
    bool paged = false;
    world.terminal.OnPresent([&](const testing::PresentedScreen& shown) {
      if (paged || shown.RowText(3).find("searching") == std::string::npos) return;
      paged = true;
      world.terminal.TypeAhead("<PgDn><PgDn><Down>");
      world.terminal.Append("<Enter>");
    });
    FindScanCounts counts;
    RunFind(world, "", &counts);
    ASSERT_TRUE(paged);
    EXPECT_EQ(counts.starts, 1);
    EXPECT_EQ(counts.entriesRead, static_cast<std::uint64_t>(kEntries));
    // At 80 x 25 a page holds 21 lines: two pages and one line down, the bar is on the 44th
    // match, k0087, on the last line; the page begins with the 24th, k0047.
    const testing::PresentedScreen& last = world.terminal.LastScreen();
    EXPECT_NE(last.RowText(3).find(" 500 found "), std::string::npos) << last.Text();
    for (int row = 0; row < 21; ++row) {
      char key[16];
      std::snprintf(key, sizeof key, "k%04d", 2 * (23 + row) + 1);
      EXPECT_EQ(last.TextCells(4 + row, 2, 7), std::string(" ") + key + " ") << last.Text();
      EXPECT_NE(last.RowText(4 + row).find("Ann Alpha"), std::string::npos) << last.Text();
    }
    EXPECT_EQ(world.entry.key, "k0087");
  }
}

}  // namespace
}  // namespace quarto::ui

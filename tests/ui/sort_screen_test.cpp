// The sort parameters screen, driven with keys and clicks: its items, loading another file's
// environment, saving into the open file, and where the edited set goes on acceptance.
#include "ui/sort_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/atomic_file.h"
#include "support/browse_world.h"
#include "ui/misc_menu.h"
#include "ui/update_adapter.h"

namespace quarto::ui {
namespace {

namespace fs = std::filesystem;

// Bytes that must come back untouched: a comment, a CR LF line, an 8-bit letter, no final LF.
const std::string kFile =
    "% my references\r\n"
    "@book{one, title={First}}\n"
    "@misc{two, title={Caf\xC3\xA9}}\n"
    "@book{three, title={Third}}";

// The row of item `line` and a column on its value.
constexpr int Row(int line) {
  return 3 + 2 * line;
}
constexpr int kValueColumn = 30;

class SortScreenTest : public ::testing::Test {
 protected:
  SortScreenTest() {
    world.UseFile(kFile);
    world.auxFileName = (world.dir.Path() / "work.tmp").string();
    // As the parameters stand once they were applied: by name.
    world.currentSort.sortTypeOrder = {1, 0, 0};
    world.defaultSort.sortTypeOrder = {1, 0, 0};
  }

  // Runs the screen through `keys`, which must all be used; its result.
  bool Run(std::string_view keys) {
    mark = world.Script(keys);
    const bool rewritten = SortParametersScreen(world.context);
    EXPECT_EQ(world.terminal.Remaining(), 0u) << keys << world.ScreensSince(mark);
    return rewritten;
  }
  std::string Path() const { return world.files.File(1).fileName; }
  std::string Text() const { return testing::TempDir::Read(Path()); }
  bool Showed(std::string_view text) const { return world.Showed(mark, text); }
  std::string Screens() const { return world.ScreensSince(mark); }

  testing::BrowseWorld world;
  std::size_t mark = 0;
};

TEST_F(SortScreenTest, SavingTwiceLeavesOneEnvironmentAndEveryOtherByte) {
  // Current set; mode on; save; collation ASCII; save again (with Alt-S); cancel.
  EXPECT_TRUE(Run("<Enter><Space>s<Enter><Down><Space><Alt-S><Enter><Esc>"));
  // The question names the file; the box wraps a long name.
  EXPECT_TRUE(Showed(" Save sort parameters in file \"" + Path())) << Screens();
  // The first line of the file ends in CR LF, so the environment does too.
  EXPECT_EQ(Text(),
            "\\sort{\r\n"
            "  mode{on}\r\n"
            "  collation{ASCII}\r\n"
            "  sorttypeorder{name}\r\n"
            "  nameorder{ascending}\r\n"
            "}\r\n" +
                kFile);
  // The first save backed the file up as it was; cancelling stored no parameters.
  EXPECT_EQ(testing::TempDir::Read(platform::BackupNameFor(Path())), kFile);
  EXPECT_TRUE(world.files.File(1).backupDone);
  EXPECT_EQ(world.currentSort.mode, 0);
  EXPECT_EQ(world.currentSort.collation, 1);
}

TEST_F(SortScreenTest, SavingIsRefusedWhereFilesMayNotChange) {
  const struct {
    const char* label;
    std::function<void(testing::BrowseWorld&)> setUp;
    std::string message;  // "{}" stands for the file's name
  } cases[] = {
      {"link mode", [](testing::BrowseWorld& w) { w.files.linkMode = true; },
       " File changes disabled while in LINK mode! "},
      {"read-only file", [](testing::BrowseWorld& w) { w.files.openReadOnly = true; },
       " {} is Read Only! "},
      {"no working copy", [](testing::BrowseWorld& w) { w.auxFileName.clear(); },
       " No valid aux file defined! "},
      {"empty AuxDir", [](testing::BrowseWorld& w) { w.auxDir.clear(); },
       " No valid aux file defined! "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    testing::BrowseWorld fresh;
    fresh.UseFile(kFile);
    fresh.auxFileName = (fresh.dir.Path() / "work.tmp").string();
    c.setUp(fresh);
    std::string message = c.message;
    if (const std::size_t at = message.find("{}"); at != std::string::npos) {
      message.replace(at, 2, fresh.files.File(1).fileName);
    }
    const std::size_t start = fresh.Script("<Enter><Space>s<Enter><Enter><Esc>");
    EXPECT_FALSE(SortParametersScreen(fresh.context));
    EXPECT_EQ(fresh.terminal.Remaining(), 0u);
    EXPECT_TRUE(fresh.Showed(start, message)) << fresh.ScreensSince(start);
    EXPECT_EQ(testing::TempDir::Read(fresh.files.File(1).fileName), kFile);
    EXPECT_FALSE(fs::exists(platform::BackupNameFor(fresh.files.File(1).fileName)));
  }
}

TEST_F(SortScreenTest, SavingIntoAnEmptyFileWritesTheEnvironmentAlone) {
  world.UseFile("");
  EXPECT_TRUE(Run("<Enter><Space><Space>s<Enter><Esc>"));
  EXPECT_EQ(Text(),
            "\\sort{\n  mode{auto}\n  collation{mixed}\n  sorttypeorder{name}\n"
            "  nameorder{ascending}\n}\n");
}

TEST_F(SortScreenTest, LoadTakesAnotherFilesEnvironment) {
  const std::string environment =
      "\\sort{\n mode = auto\n keyfield{year}\n sorttypeorder{key}\n}\n";
  const struct {
    const char* label;
    std::string name;
    std::string content;  // empty: no such file
    bool loaded;
    std::string error;
    const char* key;
  } cases[] = {
      {"bibliography, second line", "other.bib", "% sorted\n" + environment, true, "", "l"},
      {"bibliography, sixth line", "late.bib", "%1\n%2\n%3\n%4\n%5\n" + environment, false, "",
       "L"},
      {"configuration, far down", "my.cfg", std::string(30, '\n') + environment, true, "",
       "<Alt-L>"},
      {"missing file", "gone.bib", "", false, " Can't read \"{}\"! ", "l"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    testing::BrowseWorld w;
    w.UseFile(kFile);
    w.currentSort.sortTypeOrder = {1, 0, 0};
    const std::string path =
        c.content.empty() ? (w.dir.Path() / c.name).string() : w.dir.Write(c.name, c.content);
    // Load, accept, store as the current set.
    const std::size_t start = w.Script("<Enter>" + std::string(c.key) + path + "<Enter>" +
                                       (c.error.empty() ? "" : "<Enter>") + "<Enter><Enter>");
    EXPECT_FALSE(SortParametersScreen(w.context));
    EXPECT_EQ(w.terminal.Remaining(), 0u) << w.ScreensSince(start);
    EXPECT_TRUE(w.Showed(start, "  Load from File: ")) << w.ScreensSince(start);
    EXPECT_EQ(w.currentSort.mode, c.loaded ? 2 : 0);
    EXPECT_EQ(w.currentSort.keyField, c.loaded ? "year" : "");
    // "key" read over slots (1, 0, 0): by key, then by name, as the sort reads it.
    EXPECT_EQ(w.currentSort.sortTypeOrder,
              (c.loaded ? std::array<int, 3>{2, 1, 0} : std::array<int, 3>{1, 0, 0}));
    if (c.loaded) {
      EXPECT_TRUE(w.Showed(start, "Auto detect sorted files")) << w.ScreensSince(start);
    }
    if (!c.error.empty()) {
      std::string error = c.error;
      error.replace(error.find("{}"), 2, path);
      EXPECT_TRUE(w.Showed(start, error)) << w.ScreensSince(start);
    }
    // Loading changes the file nothing.
    EXPECT_EQ(testing::TempDir::Read(w.files.File(1).fileName), kFile);
  }
}

// An order loaded over the one on the screen fills only the slots it names; what is shown and
// stored is the order the sort reads from that, never a criterion twice.
TEST_F(SortScreenTest, ALoadedOrderIsShownAsTheSortReadsIt) {
  const struct {
    std::array<int, 3> before;
    const char* loaded;
    std::array<int, 3> after;
    std::string shown;
  } cases[] = {
      {{2, 1, 0}, "name", {1, 0, 0}, "By name                        "},
      {{3, 2, 1}, "name key", {1, 2, 0}, "By name, then key              "},
      {{2, 3, 1}, "pattern", {3, 1, 0}, "By pattern, then name          "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.loaded);
    testing::BrowseWorld w;
    w.UseFile(kFile);
    w.currentSort.sortTypeOrder = c.before;
    const std::string path =
        w.dir.Write("order.bib", "\\sort{\n sorttypeorder{" + std::string(c.loaded) + "}\n}\n");
    const std::size_t start = w.Script("<Enter>l" + path + "<Enter><Enter><Enter>");
    EXPECT_FALSE(SortParametersScreen(w.context));
    EXPECT_EQ(w.terminal.Remaining(), 0u) << w.ScreensSince(start);
    EXPECT_EQ(w.currentSort.sortTypeOrder, c.after);
    EXPECT_TRUE(w.Showed(start, c.shown)) << w.ScreensSince(start);
  }
}

TEST_F(SortScreenTest, AcceptanceStoresWhereTheUserSays) {
  // The current set collates mixed, the default one ASCII: what a set holds afterwards tells which
  // set was edited and where it went.
  struct Set {
    int mode;
    int collation;
  };
  const struct {
    const char* label;
    std::string which;  // keys for the first question
    std::string store;  // keys for the last one
    Set current;
    Set defaults;
    int addToNewFiles;
  } cases[] = {
      {"current", "<Enter>", "<Enter>", {1, 1}, {0, 0}, 1},
      {"default", "<Enter>", "<Right><Enter>", {0, 1}, {1, 1}, 1},
      {"both", "<Enter>", "<Right><Right><Enter>", {1, 1}, {1, 1}, 1},
      {"none", "<Enter>", "<Right><Right><Right><Enter>", {0, 1}, {0, 0}, 0},
      {"edit default, store current", "<Right><Enter>", "<Enter>", {1, 0}, {0, 0}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    testing::BrowseWorld w;
    w.UseFile(kFile);
    w.currentSort.collation = 1;
    w.defaultSort.collation = 0;
    // Mode one step on; AddToNewFiles (the last line, above the first) 0 -> 2 -> 1; accept.
    const std::size_t start = w.Script(c.which + "<Space><Up><Space><Space><Enter>" + c.store);
    EXPECT_FALSE(SortParametersScreen(w.context));
    EXPECT_EQ(w.terminal.Remaining(), 0u) << w.ScreensSince(start);
    EXPECT_TRUE(w.Showed(start, "Add sort environment to sorted new files"));
    EXPECT_TRUE(w.Showed(start, "Add sort environment to all new files   "));
    EXPECT_TRUE(w.Showed(start, "Save as the current or the default sort mode?"));
    EXPECT_EQ(w.currentSort.mode, c.current.mode);
    EXPECT_EQ(w.currentSort.collation, c.current.collation);
    EXPECT_EQ(w.defaultSort.mode, c.defaults.mode);
    EXPECT_EQ(w.defaultSort.collation, c.defaults.collation);
    // The new-file setting is run-wide, whichever set was stored: the next update sees it.
    EXPECT_EQ(MakeUpdateContext(w.context).addToNewFiles, c.addToNewFiles);
  }
}

TEST_F(SortScreenTest, ItemsChangeAsTheUserAsks) {
  // Order: the fourth choice; key field: the field starting with "y"; both directions and the
  // pattern order flipped; the pattern file typed; then accepted as the current set.
  Run("<Enter><Down><Down><Space><Down><Down><Down><Enter>"
      "<Down><Space><Down><Space>y<Enter><Down><Space><Down><Space>notes.ptn<Enter>"
      "<Down><Space><Enter><Enter>");
  const search::SortParameters& sort = world.currentSort;
  EXPECT_EQ(sort.sortTypeOrder, (std::array<int, 3>{3, 2, 1}));
  EXPECT_FALSE(sort.nameAscending);
  EXPECT_EQ(sort.keyField, "year");
  EXPECT_FALSE(sort.keyAscending);
  EXPECT_EQ(sort.patternFile, "notes.ptn");
  EXPECT_FALSE(sort.patternFirst);
  for (const char* shown : {"By pattern, then key, then name",
                            "Sort entry names in descending order", "Sort keys in descending order",
                            "Put pattern-conforming entries last ", " Pattern file: "}) {
    EXPECT_TRUE(Showed(shown)) << shown << Screens();
  }
}

// The key field list's columns are as wide as the longest name's cells and a blank.
TEST_F(SortScreenTest, KeyFieldListColumnsFitTheLongestNamesCells) {
  const struct {
    const char* name;   // a sixth field, the longest
    const char* shown;  // a letter with its mark composed
    int cells;
  } cases[] = {
      {"\u4E2D\u6587\u4E2D\u6587\u4E2D\u6587", "\u4E2D\u6587\u4E2D\u6587\u4E2D\u6587", 12},
      {"jahr\u00B7\u00FCber", "jahr\u00B7\u00FCber", 9},
      {"re\u0301sume\u0301s", "r\u00E9sum\u00E9s", 7},
  };
  for (const auto& c : cases) {
    testing::BrowseWorld w;
    w.UseFile(kFile);
    w.fields.Append(store::FieldDefinition{.name = c.name});
    w.fields.MarkAllDeclared();
    // Key field: open its list, look, leave it and the screen.
    const std::size_t start = w.Script("<Enter><Down><Down><Down><Down><Space><Esc><Esc>");
    SortParametersScreen(w.context);
    EXPECT_EQ(w.terminal.Remaining(), 0u) << c.name << w.ScreensSince(start);
    // Three names a row: author, title, year; then note, journal and the sixth.
    bool found = false;
    for (std::size_t i = start; i < w.terminal.Presented().size() && !found; ++i) {
      const testing::PresentedScreen& shown = w.terminal.Presented()[i];
      for (int row = 1; row < screen::kMinRows && !found; ++row) {
        const std::size_t at = shown.RowText(row).find("author");
        if (at == std::string::npos || shown.RowText(row).find("title") == std::string::npos) {
          continue;
        }
        found = true;
        const int first = static_cast<int>(at) + 1;
        const int step = c.cells + 1;
        EXPECT_EQ(shown.TextCells(row, first + step, 5), "title") << c.name << shown.Text();
        EXPECT_EQ(shown.TextCells(row, first + 2 * step, 4), "year") << c.name;
        EXPECT_EQ(shown.TextCells(row + 1, first + 2 * step, c.cells), c.shown) << c.name;
      }
    }
    EXPECT_TRUE(found) << c.name << w.ScreensSince(start);
  }
}

TEST_F(SortScreenTest, APatternFileNameLeftWithWildcardsIsCleared) {
  world.currentSort.patternFile = "old.ptn";
  // No file matches: Esc on nothing, the name keeps its wildcard and is dropped.
  Run("<Enter><Down><Down><Down><Down><Down><Down><Space><Esc>" +
      (world.dir.Path() / "nothing*").string() + "<Enter><Enter><Enter>");
  EXPECT_EQ(world.currentSort.patternFile, "");
  EXPECT_TRUE(Showed("Not defined")) << Screens();
}

TEST_F(SortScreenTest, ClicksSelectChangeAndAccept) {
  const std::string ok = "<Click 71," + std::to_string(Row(9) + 2) + ">";
  // A click on Mode's value changes it; one on Collation's label only selects it; Space then
  // changes the selected item; "[ok]" accepts.
  Run("<Enter><Click " + std::to_string(kValueColumn) + "," + std::to_string(Row(1)) +
      "><Click 10," + std::to_string(Row(2)) + "><Space>" + ok + "<Enter>");
  EXPECT_EQ(world.currentSort.mode, 1);
  EXPECT_EQ(world.currentSort.collation, 0);
  EXPECT_TRUE(Showed("Sorted files expected")) << Screens();
}

TEST_F(SortScreenTest, TheCloseButtonCancels) {
  Run("<Enter><Space><Click 9,3>");
  EXPECT_EQ(world.currentSort.mode, 0);
}

TEST_F(SortScreenTest, MiscSortingFindsTheEntryAgainAfterASave) {
  world.StandAt(2);
  mark = world.Script("T<Enter><Space>s<Enter><Esc>");
  EXPECT_FALSE(MiscMenu(world.context));
  EXPECT_EQ(world.terminal.Remaining(), 0u) << Screens();
  ASSERT_EQ(testing::TempDir::Read(Path()).rfind("\\sort{", 0), 0u);
  EXPECT_EQ(world.entry.number, 2u);
  EXPECT_EQ(world.entry.key, "two");
}

}  // namespace
}  // namespace quarto::ui

// The Options screen, driven with keys and clicks: its switches, the translation choices, the
// directory lists, and what acceptance and cancelling leave in the running settings.
#include "ui/options_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "store/aux_location.h"
#include "support/browse_world.h"
#include "ui/misc_menu.h"
#include "ui/update_adapter.h"
#include "update/update_transaction.h"

namespace quarto::ui {
namespace {

namespace fs = std::filesystem;

const std::string kFile = "@book{one, title={First}}\n@book{two, title={Second}}\n";

// The screen row of line `line`, and the value it shows on the last screen.
constexpr int Row(int line) {
  return 3 + 2 * line;
}

// Keys that move the cursor from line 1 to line `line`.
std::string Down(int line) {
  std::string keys;
  for (int i = 1; i < line; ++i)
    keys += "<Down>";
  return keys;
}

class OptionsScreenTest : public ::testing::Test {
 protected:
  OptionsScreenTest() {
    world.UseFile(kFile);
    world.auxDir = "[bibdir]";
    world.auxFileName = store::CreateUniqueFile(world.dir.Path().string() + "/");
  }

  void Run(std::string_view keys) {
    mark = world.Script(keys);
    OptionsScreen(world.context);
    EXPECT_EQ(world.terminal.Remaining(), 0u) << keys << world.ScreensSince(mark);
  }
  // The value line `line` showed on the last screen, blanks at its end cut.
  std::string Value(int line) const {
    std::string value = world.terminal.LastScreen().RowText(Row(line)).substr(25, 49);
    value.erase(value.find_last_not_of(' ') + 1);
    return value;
  }
  bool Showed(std::string_view text) const { return world.Showed(mark, text); }
  std::string Screens() const { return world.ScreensSince(mark); }

  testing::BrowseWorld world;
  std::size_t mark = 0;
};

// Each switch the screen shows, as the settings hold it.
struct Switch {
  const char* name;
  int line;
  std::function<bool&(testing::BrowseWorld&)> of;
};
const Switch kSwitches[] = {
    {"AutoCapitalize", 2,
     [](testing::BrowseWorld& w) -> bool& { return w.settings.AutoCapitalize; }},
    {"CheckDuplicate", 3,
     [](testing::BrowseWorld& w) -> bool& { return w.settings.CheckDuplicate; }},
    {"AlwaysReadFields", 4,
     [](testing::BrowseWorld& w) -> bool& { return w.settings.AlwaysReadFields; }},
    {"StickyList", 5, [](testing::BrowseWorld& w) -> bool& { return w.settings.StickyList; }},
    {"AddMultiple", 6, [](testing::BrowseWorld& w) -> bool& { return w.settings.AddMultiple; }},
};

TEST_F(OptionsScreenTest, EscAfterChangingEverythingLeavesTheSettingsAsTheyWere) {
  const config::Settings before = world.settings;
  const std::string auxFileName = world.auxFileName;
  // Every switch flipped, a translation chosen, both lists typed anew; then Esc.
  Run("<Space><Down><Space><Down><Space><Down><Space><Down><Space><Down><Space>"
      "<Down><Space><Down><Down><Enter>"
      "<Down><Space><Esc>/elsewhere<Enter><Down><Space><Esc>/other<Enter><Esc>");
  EXPECT_TRUE(Showed("Leave fields as they are")) << Screens();
  EXPECT_TRUE(Showed("/elsewhere/")) << Screens();
  EXPECT_EQ(world.settings.AutoCapitalize, before.AutoCapitalize);
  EXPECT_EQ(world.settings.CheckDuplicate, before.CheckDuplicate);
  EXPECT_EQ(world.settings.AlwaysReadFields, before.AlwaysReadFields);
  EXPECT_EQ(world.settings.StickyList, before.StickyList);
  EXPECT_EQ(world.settings.AddMultiple, before.AddMultiple);
  EXPECT_FALSE(world.settings.accentChars.file7bit || world.settings.accentChars.file8bit ||
               world.settings.accentChars.prog7bit || world.settings.accentChars.prog8bit);
  EXPECT_EQ(world.settings.TexInputs, before.TexInputs);
  EXPECT_EQ(world.auxDir, "[bibdir]");
  EXPECT_EQ(world.auxFileName, auxFileName);
  EXPECT_TRUE(fs::exists(auxFileName));
}

TEST_F(OptionsScreenTest, EnterStoresTheOneSwitchChanged) {
  for (const Switch& changed : kSwitches) {
    SCOPED_TRACE(changed.name);
    testing::BrowseWorld w;
    for (const Switch& s : kSwitches)
      s.of(w) = true;
    const std::size_t start = w.Script(Down(changed.line) + "<Space><Enter>");
    OptionsScreen(w.context);
    EXPECT_EQ(w.terminal.Remaining(), 0u) << w.ScreensSince(start);
    for (const Switch& s : kSwitches) {
      EXPECT_EQ(s.of(w), s.line != changed.line) << s.name;
    }
  }
}

// The shell is never swapped out here: whatever the configuration allows, the Swap line says so
// and Space leaves it as it is.
TEST_F(OptionsScreenTest, SwapIsShownAsNotAvailable) {
  const struct {
    const char* label;
    bool allowed;
    int types;
  } cases[] = {
      {"all kinds allowed", true, 255},
      {"extended memory only", true, 4},
      {"not allowed", false, 255},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    testing::BrowseWorld w;
    w.settings.legacy.SwapEnabled = c.allowed;
    w.settings.legacy.SwapTypes = c.types;
    const config::Settings before = w.settings;
    w.Script("<Space>");
    w.Script("<Enter>");
    OptionsScreen(w.context);
    EXPECT_EQ(w.terminal.Remaining(), 0u);
    const auto& screens = w.terminal.Presented();
    ASSERT_GE(screens.size(), 2u);
    for (const auto* shown : {&screens[screens.size() - 2], &screens.back()}) {
      EXPECT_EQ(shown->RowText(Row(1)).substr(25, 29), "Not available on this system ");
    }
    EXPECT_EQ(w.settings.AutoCapitalize, before.AutoCapitalize);
    EXPECT_EQ(w.settings.CheckDuplicate, before.CheckDuplicate);
  }
}

TEST_F(OptionsScreenTest, TranslationChoicesSetTheFourSwitches) {
  const struct {
    int choice;
    std::string shown;
    config::AccentChars accents;
  } cases[] = {
      {1, "No translation", {}},
      {2, "Quarto in 8-bit mode, file in 7-bit mode", {.file7bit = true, .prog8bit = true}},
      {5, "Quarto in 7-bit mode, file in 8-bit mode", {.file8bit = true, .prog7bit = true}},
      {6, "Quarto in 8-bit mode", {.prog8bit = true}},
      {9, "File in 7-bit mode", {.file7bit = true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    testing::BrowseWorld w;
    // Start from something every choice changes.
    w.settings.accentChars = {.file7bit = true, .file8bit = true, .prog7bit = true};
    w.Script(Down(7) + "<Space>" + Down(c.choice) + "<Enter><Enter>");
    OptionsScreen(w.context);
    EXPECT_EQ(w.terminal.Remaining(), 0u);
    // The line as the screen last showed it, before Enter accepted.
    std::string shown;
    for (const auto& screen : w.terminal.Presented()) {
      const std::string& row = screen.RowText(Row(7));
      if (row.find("AccentChars:") != std::string::npos) shown = row.substr(25, 40);
    }
    EXPECT_EQ(shown, c.shown + std::string(40 - c.shown.size(), ' '));
    const config::AccentChars& a = w.settings.accentChars;
    EXPECT_EQ(a.file7bit, c.accents.file7bit);
    EXPECT_EQ(a.file8bit, c.accents.file8bit);
    EXPECT_EQ(a.prog7bit, c.accents.prog7bit);
    EXPECT_EQ(a.prog8bit, c.accents.prog8bit);
  }
}

TEST_F(OptionsScreenTest, AnEmptyAuxDirShowsEditingDisabledAndRefusesChanges) {
  // The typed list is emptied with Esc; accepting removes the working copy.
  const std::string oldCopy = world.auxFileName;
  Run(Down(8) + "<Space><Esc><Enter><Enter>");
  EXPECT_EQ(Value(8), "Empty - file editing disabled");
  EXPECT_EQ(world.auxDir, "");
  EXPECT_EQ(world.auxFileName, "");
  EXPECT_FALSE(fs::exists(oldCopy));

  // A change of the file is now refused, and the file stays as it was.
  world.StandAt(1);
  const std::size_t start = world.Script("<Enter>");
  EXPECT_FALSE(RunUpdate(world.context, {.operation = update::UpdateOperation::kDelete}));
  EXPECT_TRUE(world.Showed(start, update::kNoAuxFile)) << world.ScreensSince(start);
  EXPECT_EQ(testing::TempDir::Read(world.files.File(1).fileName), kFile);
}

TEST_F(OptionsScreenTest, AnEmptyAuxDirIsShownAsSuch) {
  world.auxDir.clear();
  Run("<Esc>");
  EXPECT_EQ(Value(8), "Empty - file editing disabled");
}

// A directory list longer than its 49 cells shows the whole characters that fit: two-byte
// letters one cell each, wide characters two and never halved.
TEST_F(OptionsScreenTest, DirectoryListsAreCutByCells) {
  const auto repeated = [](std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
      out += text;
    return out;
  };
  const struct {
    std::string list;
    std::string shown;
  } cases[] = {
      {repeated("\u00FC", 60), repeated("\u00FC", 49)},
      {repeated("\u4E2D", 30), repeated("\u4E2D", 24) + " "},
      {"/" + repeated("\u4E2D", 30), "/" + repeated("\u4E2D", 24)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    world.settings.TexInputs = c.list;
    Run("<Esc>");
    EXPECT_EQ(world.terminal.LastScreen().TextCells(Row(9), 26, 49), c.shown);
  }
}

TEST_F(OptionsScreenTest, ANewAuxDirMovesTheWorkingCopy) {
  const fs::path work = world.dir.Path() / "work";
  fs::create_directory(work);
  const std::string oldCopy = world.auxFileName;
  ASSERT_TRUE(fs::exists(oldCopy));
  Run(Down(8) + "<Space><Esc>" + work.string() + "<Enter><Enter>");
  EXPECT_EQ(world.auxDir, work.string() + "/");
  EXPECT_EQ(fs::path(world.auxFileName).parent_path(), work);
  EXPECT_TRUE(fs::exists(world.auxFileName));
  EXPECT_FALSE(fs::exists(oldCopy));
}

TEST_F(OptionsScreenTest, TexInputsAreNormalisedWithTheProgramsEnvironment) {
  const fs::path styles = world.dir.Path() / "styles";
  fs::create_directory(styles);
  world.runSwitches.environment.Set("STYLES", styles.string());
  // The same directory twice, once through the variable: it stands once.
  Run(Down(9) + "<Space><Esc>" + styles.string() + ";%STYLES<Enter><Enter>");
  EXPECT_EQ(world.settings.TexInputs, styles.string() + "/");
  EXPECT_TRUE(Showed(" TexInput: ")) << Screens();
  // The working copy stays where it was.
  EXPECT_EQ(world.auxDir, "[bibdir]");
}

TEST_F(OptionsScreenTest, ClicksChangeLinesAndAccept) {
  world.settings.AutoCapitalize = true;
  world.settings.StickyList = false;
  // A click on AutoCapitalize's value changes it; one on StickyList's label only moves there,
  // and Space changes it; "[ok]" (bottom right) accepts.
  Run("<Click 40," + std::to_string(Row(2)) + "><Click 15," + std::to_string(Row(5)) +
      "><Space><Click 71,23>");
  EXPECT_FALSE(world.settings.AutoCapitalize);
  EXPECT_TRUE(world.settings.StickyList);
}

TEST_F(OptionsScreenTest, MiscOpensTheOptionsScreen) {
  world.settings.AutoCapitalize = true;
  mark = world.Script("O<Down><Space><Click 9,3>");
  EXPECT_FALSE(MiscMenu(world.context));
  EXPECT_EQ(world.terminal.Remaining(), 0u) << Screens();
  EXPECT_TRUE(Showed("Options")) << Screens();
  EXPECT_TRUE(Showed("AlwaysReadFields:")) << Screens();
  // The close button cancelled the change of the AutoCapitalize line.
  EXPECT_TRUE(world.settings.AutoCapitalize);
}

}  // namespace
}  // namespace quarto::ui

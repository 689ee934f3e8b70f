#include "ui/widgets/settings_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/keyboard.h"
#include "screen/screen.h"
#include "support/fake_clock.h"
#include "support/scripted_terminal.h"

namespace quarto::ui {
namespace {

// The window stands at row 3, column 6, 21 rows by 70 columns: the buttons of the left end of an
// edge start at column 8, "[ok]" ends two cells before the bottom right corner.
constexpr int kTopEdge = 3;
constexpr int kBottomEdge = 23;

class SettingsWindowTest : public ::testing::Test {
 protected:
  SettingsWindowTest() { config::InstallColourScheme(colours, true); }

  // Two lines whose values Space or a click toggles between "on" and "off".
  SettingsWindowSpec Spec(bool withLoadAndSave) {
    SettingsWindowSpec spec;
    spec.title = "Switches";
    spec.labels = {"First:", "Second:"};
    spec.helpTopic = "Switches";
    spec.valueOf = [this](int line) { return values[static_cast<std::size_t>(line - 1)]; };
    spec.change = [this](int line) {
      std::string& value = values[static_cast<std::size_t>(line - 1)];
      value = value == "on" ? "off" : "on";
    };
    if (withLoadAndSave) {
      spec.load = [this] { ++loads; };
      spec.save = [this] { ++saves; };
    }
    return spec;
  }

  bool Run(const SettingsWindowSpec& spec, std::string_view keys) {
    terminal.Append(keys);
    mark = terminal.Presented().size();
    const bool accepted = RunSettingsWindow(context, spec);
    EXPECT_EQ(terminal.Remaining(), 0u) << keys;
    return accepted;
  }
  // The text of `length` cells from (column, row) as the window first showed itself.
  std::string FirstShown(int row, int column, int length) const {
    return terminal.Presented().at(mark).RowText(row).substr(static_cast<std::size_t>(column - 1),
                                                             static_cast<std::size_t>(length));
  }

  testing::ScriptedTerminal terminal;
  testing::FakeClock clock;
  screen::Screen screen;
  screen::Keyboard keyboard{terminal, screen, clock};
  config::Colours colours;
  int shadowKind = 0;
  std::vector<std::string> helpTopics;
  SettingsWindowContext context{screen, keyboard, colours, shadowKind,
                                [this](const std::string& topic) { helpTopics.push_back(topic); }};
  std::vector<std::string> values = {"on", "off"};
  int loads = 0;
  int saves = 0;
  std::size_t mark = 0;
};

TEST_F(SettingsWindowTest, DrawsItsButtonsOnTheFrame) {
  EXPECT_FALSE(Run(Spec(true), "<Esc>"));
  EXPECT_EQ(FirstShown(kTopEdge, 6, 5), "\xC9\xCD[\xFE]");
  EXPECT_EQ(FirstShown(kBottomEdge, 6, 15), "\xC8\xCD[Load]\xCD[Save]");
  EXPECT_EQ(FirstShown(kBottomEdge, 70, 6), "[ok]\xCD\xBC");
  EXPECT_EQ(FirstShown(5, 16, 11), "First: on  ");
}

TEST_F(SettingsWindowTest, ClicksOnTheButtonsAnswer) {
  const struct {
    const char* what;
    std::string keys;
    bool accepted;
    int loads;
    int saves;
  } cases[] = {
      {"ok", "<Click 71,23>", true, 0, 0},
      {"close button", "<Click 9,3>", false, 0, 0},
      {"load, then Esc", "<Click 10,23><Esc>", false, 1, 0},
      {"save, then Enter", "<Click 17,23><Enter>", true, 0, 1},
      {"the line between load and save hits neither", "<Click 14,23><Enter>", true, 0, 0},
      {"keys for load and save", "lS<Alt-L><Enter>", true, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    loads = 0;
    saves = 0;
    EXPECT_EQ(Run(Spec(true), c.keys), c.accepted);
    EXPECT_EQ(loads, c.loads);
    EXPECT_EQ(saves, c.saves);
  }
}

TEST_F(SettingsWindowTest, ChangesTheCursorLineAndShowsTheNewValue) {
  EXPECT_TRUE(Run(Spec(false), "<Down><Space><F1><Enter>"));
  EXPECT_EQ(values, (std::vector<std::string>{"on", "on"}));
  EXPECT_EQ(helpTopics, std::vector<std::string>{"Switches"});
  // The screen waiting for F1 shows the second line changed.
  EXPECT_EQ(terminal.Presented().at(mark + 2).RowText(7).substr(14, 11), "Second: on ");

  // A click on a value moves the cursor there and changes it; without load and save their keys
  // do nothing.
  EXPECT_FALSE(Run(Spec(false), "<Click 30,5>lsL<Esc>"));
  EXPECT_EQ(values, (std::vector<std::string>{"off", "on"}));
  EXPECT_EQ(FirstShown(kBottomEdge, 8, 6), std::string(6, '\xCD'));
}

// On a larger screen the window is centred, with its lines, values and buttons; a click finds
// them there; a resize while it is open centres it again.
TEST_F(SettingsWindowTest, TheWindowIsCentredOnTheScreen) {
  const struct {
    screen::ScreenSize start;
    const char* keys;
    screen::ScreenSize shownAt;  // the size of the screen the last key saw
    int row, column;             // of the window's top left corner there
    bool accepted;
  } cases[] = {
      {{25, 80}, "<Click 23,7><Click 71,23>", {25, 80}, 3, 6, true},
      {{40, 120}, "<Click 43,14><Click 91,30>", {40, 120}, 10, 26, true},
      {{60, 200}, "<Click 83,24><Click 69,20>", {60, 200}, 20, 66, false},
      {{25, 80}, "<Resize 120,40><Click 43,14><Enter>", {40, 120}, 10, 26, true},
      {{60, 200}, "<Resize 81,26><Click 23,7><Esc>", {26, 81}, 3, 6, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    terminal.SetSize(c.start);
    screen.Resize(c.start);
    values = {"on", "off"};
    EXPECT_EQ(Run(Spec(false), c.keys), c.accepted);
    EXPECT_EQ(values, (std::vector<std::string>{"on", "on"}));
    const testing::PresentedScreen& last = terminal.Presented().back();
    ASSERT_EQ(last.size, c.shownAt);
    EXPECT_EQ(last.CellAt(c.column, c.row).character, U'╔');
    EXPECT_EQ(last.CellAt(c.column + 69, c.row + 20).character, U'╝');
    EXPECT_EQ(last.TextCells(c.row + 4, c.column + 9, 11), "Second: on ");
  }
}

}  // namespace
}  // namespace quarto::ui

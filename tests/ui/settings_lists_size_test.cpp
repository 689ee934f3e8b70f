// The choice lists the sort and Options screens open, on screens larger than 80 x 25: they keep
// their place beside the settings window, which stands centred.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "support/browse_world.h"
#include "ui/options_screen.h"
#include "ui/sort_screen.h"

namespace quarto::ui {
namespace {

struct Opener {
  const char* name;
  const char* keys;       // open the list, then leave it and the screen
  const char* firstItem;  // the list's first item
  std::function<void(const BrowseContext&)> run;
};

// At 80 x 25 the list's frame starts at row 3, column 2; on a larger screen it moves with the
// settings window by half the extra rows and columns.
TEST(SettingsListsSizeTest, ListsMoveWithTheCentredSettingsWindow) {
  const Opener openers[] = {
      {"sort key field", "<Enter><Down><Down><Down><Down><Space><Esc><Esc>", "author",
       [](const BrowseContext& context) { SortParametersScreen(context); }},
      {"accent translation", "<Down><Down><Down><Down><Down><Down><Space><Esc><Esc>",
       "No translation", [](const BrowseContext& context) { OptionsScreen(context); }},
  };
  const struct {
    screen::ScreenSize size;
    int row, column;  // of the list's top left corner
  } sizes[] = {{{25, 80}, 3, 2}, {{40, 120}, 10, 22}, {{60, 200}, 20, 62}};
  for (const Opener& opener : openers) {
    for (const auto& s : sizes) {
      SCOPED_TRACE(::testing::Message()
                   << opener.name << " " << s.size.columns << "x" << s.size.rows);
      testing::BrowseWorld world;
      world.UseFile("@book{one, title={First}}\n");
      world.auxFileName = (world.dir.Path() / "work.tmp").string();
      world.terminal.SetSize(s.size);
      world.screen.Resize(s.size);
      const std::size_t mark = world.Script(opener.keys);
      opener.run(world.context);
      EXPECT_EQ(world.terminal.Remaining(), 0u);
      const std::string first = opener.firstItem;
      bool found = false;
      for (std::size_t i = mark; i < world.terminal.Presented().size() && !found; ++i) {
        const testing::PresentedScreen& shown = world.terminal.Presented()[i];
        found = shown.size == s.size && shown.CellAt(s.column, s.row).character == U'╔' &&
                shown.TextCells(s.row + 1, s.column + 2, static_cast<int>(first.size())) == first;
      }
      EXPECT_TRUE(found) << world.ScreensSince(mark);
    }
  }
}

}  // namespace
}  // namespace quarto::ui

// The shipped help file has a page for every topic a screen asks for on F1, each page fits the
// box its header asks for, and F1 in the Goto, Dump, Add and Import menus shows its page.
#include "ui/help_topics.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "common/unicode.h"
#include "display/entry_display.h"
#include "display/show_format.h"
#include "display/show_format_compiler.h"
#include "support/browse_world.h"
#include "ui/browse_menus.h"
#include "ui/widgets/help_viewer.h"

namespace quarto::ui {
namespace {

std::string ShippedHelpFile() {
  return std::string(QUARTO_SHIPPED_DATA_DIR) + "/quarto.hlp";
}

TEST(HelpTopicsTest, EveryTopicAScreenAsksForHasAPage) {
  std::vector<std::string> topics = help_topic::All();
  // The menus of the browse loop name theirs in the menu itself.
  const BrowseMenus menus = BuildBrowseMenus({}, {});
  for (const MenuDef* menu : {&menus.gotoMenu, &menus.dump}) {
    EXPECT_FALSE(menu->helpTopic.empty()) << menu->items.front();
    topics.push_back(menu->helpTopic);
  }
  for (const std::string& topic : topics) {
    HelpPage page;
    EXPECT_EQ(ReadHelpPage(ShippedHelpFile(), topic, page), HelpLookup::kFound) << topic;
  }
}

// A page's header gives its width (at most 74) and height (at most 22); its text has exactly
// that many lines, none wider than the width, so that nothing is cut off or borrowed from the
// next page.
TEST(HelpTopicsTest, EveryPageFitsItsBox) {
  std::ifstream in(ShippedHelpFile());
  ASSERT_TRUE(in);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  int pages = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty() || lines[i].front() != '[' || lines[i].back() != ']') continue;
    ++pages;
    const std::string& topic = lines[i];
    ASSERT_LT(i + 2, lines.size()) << topic;
    int width = 0;
    int height = 0;
    ASSERT_EQ(std::sscanf(lines[i + 1].c_str(), "%d %d", &width, &height), 2) << topic;
    EXPECT_GE(width, kHelpMinWidth) << topic;
    EXPECT_LE(width, kHelpMaxWidth) << topic;
    EXPECT_GE(height, kHelpMinHeight) << topic;
    EXPECT_LE(height, kHelpMaxHeight) << topic;
    ASSERT_LE(i + 2 + static_cast<std::size_t>(height), lines.size() - 1) << topic;
    for (int row = 1; row <= height; ++row) {
      const std::string& text = lines[i + 2 + static_cast<std::size_t>(row)];
      EXPECT_LE(text::CellsOf(text), width) << topic << " line " << row << ": " << text;
      EXPECT_FALSE(!text.empty() && text.front() == '[' && text.back() == ']')
          << topic << " runs into the next page at line " << row;
    }
    i += 2 + static_cast<std::size_t>(height);
  }
  EXPECT_GE(pages, static_cast<int>(help_topic::All().size()));
}

// F1 in each of the four menus shows its page over the menu; after a key the menu is back and
// Esc leaves it without a change to the file.
TEST(HelpTopicsTest, F1InTheGotoDumpAddAndImportMenusShowsTheirPages) {
  const std::string file = "@book{one, title={First}}\n@misc{two, title={Second}}\n";
  const struct {
    const char* keys;  // the bar's hot key opens the menu
    const char* title;
    const char* item;  // an item of the menu, seen again after the page
  } cases[] = {
      {"G", "Going to another entry", "Overview"},
      {"D", "Writing entries to the dump file", "Order file"},
      {"A", "Where new entries go", "After Current"},
      {"I", "Where imported entries go", "After Current"},
  };
  for (const auto& c : cases) {
    testing::BrowseWorld world;
    world.settings.LeaveConfirm = false;
    world.auxFileName = (world.dir.Path() / "work.tmp").string();
    display::ShowFormat showFormat;
    showFormat.allFieldsFormat = display::AllFieldsFormat(world.fields);
    display::EntryDisplay display{{world.screen, world.fields, world.entryTypes, showFormat,
                                   world.settings, world.colours, world.dialogs}};
    world.UseFile(file);
    const std::size_t mark = world.RunBrowseLoop(std::string(c.keys) + "<F1><Esc><Esc>Q", display);
    EXPECT_TRUE(world.Showed(mark, c.title)) << c.keys << world.ScreensSince(mark);
    const auto& screens = world.terminal.Presented();
    std::size_t page = mark;
    while (page < screens.size() && screens[page].Text().find(c.title) == std::string::npos)
      ++page;
    EXPECT_TRUE(world.Showed(page + 1, c.item)) << c.keys << " menu not back after its page";
    EXPECT_EQ(world.dir.Read(world.files.File(1).fileName), file) << c.keys;
  }
}

}  // namespace
}  // namespace quarto::ui

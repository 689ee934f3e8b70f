#include "ui/browse_menus.h"

#include <gtest/gtest.h>

#include <cctype>

#include "support/browse_world.h"

namespace quarto::ui {
namespace {

// Every menu has one hot key per item, each found in its item's text, and items of one width.
TEST(BrowseMenusTest, HotKeysMatchTheItemsAndItemsShareOneWidth) {
  BrowseMenus menus = BuildBrowseMenus({}, {});
  ASSERT_EQ(menus.top.Count(), 11);
  EXPECT_EQ(static_cast<int>(menus.top.hotKeys.size()), menus.top.Count());
  for (const MenuDef* menu : {&menus.edit, &menus.gotoMenu, &menus.misc, &menus.add, &menus.dump,
                              &menus.dumpMode, &menus.clipboard}) {
    ASSERT_EQ(static_cast<int>(menu->hotKeys.size()), menu->Count()) << menu->items.front();
    for (int i = 0; i < menu->Count(); ++i) {
      const std::string& item = menu->items[static_cast<std::size_t>(i)];
      EXPECT_EQ(item.size(), menu->items.front().size()) << item;
      EXPECT_NE(item.find(menu->hotKeys[static_cast<std::size_t>(i)]), std::string::npos) << item;
    }
  }
}

// The bar's items follow each other from left to right without overlapping.
TEST(BrowseMenusTest, TopMenuItemsDoNotOverlap) {
  const BrowseMenus menus = BuildBrowseMenus({}, {});
  for (std::size_t i = 1; i < menus.top.items.size(); ++i) {
    const MenuBarItem& before = menus.top.items[i - 1];
    EXPECT_LE(before.column + static_cast<int>(before.text.size()), menus.top.items[i].column)
        << menus.top.items[i].text;
  }
  EXPECT_LE(menus.top.items.back().column + static_cast<int>(menus.top.items.back().text.size()),
            81);
}

// The shared test world builds, opens real files and reaches the first entry.
TEST(BrowseMenusTest, TestWorldReachesTheFirstEntry) {
  testing::BrowseWorld world;
  world.UseFile("@book{knuth, title={TAOCP}}\n@misc{two, note={x}}\n");
  ASSERT_TRUE(world.scanner.LocateEntry(world.entry, 1, true, "", world.filter));
  EXPECT_EQ(world.entry.key, "knuth");
  EXPECT_EQ(world.context.entry.key, "knuth");
}

}  // namespace
}  // namespace quarto::ui

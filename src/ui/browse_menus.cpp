/*
 * Builds every menu of the browse screen once from fixed texts, and the two format menus from the
 * configured tables. In each drop-down the hot-key string has one letter per item, in item order.
 * The options swap in longer Edit and Goto menus, which moves the item numbers after the inserted
 * items.
 */
#include "ui/browse_menus.h"

#include <string>
#include <utility>
#include <vector>

#include "ui/help_topics.h"

namespace quarto::ui {
namespace {

// Every drop-down highlights its item text and has its hot keys enabled.
MenuDef DropDown(std::vector<std::string> items, std::string hotKeys) {
  MenuDef menu;
  menu.items = std::move(items);
  menu.hotKeys = std::move(hotKeys);
  menu.highlight = HighlightStyle::kItemText;
  menu.hotKeysEnabled = true;
  return menu;
}

MenuBarDef TopMenuBar() {
  MenuBarDef bar;
  // Add starts at column 30 and Imp. at 36, the same values as kAddMenuColumn and
  // kImportMenuColumn, under which the Add menu opens.
  bar.items = {{" Next ", 2, false},   {" Back ", 9, false},   {" Goto ", 16, true},
               {" Edit ", 23, true},   {" Add ", 30, true},    {" Imp. ", 36, true},
               {" Dump ", 43, true},   {" Patt. ", 50, false}, {" Misc ", 58, true},
               {" Files ", 65, false}, {" Quit ", 74, false}};
  bar.hotKeys = "NBGEAIDPMFQ";
  // The '/' key comes back from the bar as kFindKey, which the browse loop runs as Find.
  bar.commandKeys = {kFindKey};
  return bar;
}

}  // namespace

BrowseMenus BuildBrowseMenus(const config::MenuFormatTable& patternFormats,
                             const config::MenuFormatTable& dumpFormats,
                             BrowseMenuOptions options) {
  BrowseMenus menus;
  menus.top = TopMenuBar();
  menus.edit =
      DropDown({"Edit Entry", "cOpy      ", "Cut       ", "Paste     ", "Replace   ", "Quit      "},
               "EOCPRQ");
  if (options.undoItems) {
    // Undo and reDo go in before Quit, so Quit moves from item 6 to item 8. Only this Edit menu
    // has a help topic.
    menus.edit = DropDown({"Edit Entry", "cOpy      ", "Cut       ", "Paste     ", "Replace   ",
                           "Undo      ", "reDo      ", "Quit      "},
                          "EOCPRUDQ");
    menus.edit.helpTopic = help_topic::kEditMenu;
  }
  if (options.gotoFind) {
    menus.gotoMenu = DropDown({"Label   ", "Number  ", "Entry?  ", "Overview", "fInd    ",
                               "First   ", "lAst    ", "Quit    "},
                              "LNEOIFAQ");
    // fInd is item 5, so First and lAst become items 6 and 7 instead of 5 and 6.
    menus.gotoFindItem = 5;
  } else {
    menus.gotoMenu = DropDown(
        {"Label   ", "Number  ", "Entry?  ", "Overview", "First   ", "lAst    ", "Quit    "},
        "LNEOFAQ");
  }
  menus.gotoMenu.helpTopic = help_topic::kGotoMenu;
  menus.misc =
      DropDown({"About        ", "Count entries", "Options      ", "sorTing      ", "cHange dir   ",
                "DOS shell    ", "Suspend      ", "toggle View  ", "Quit         "},
               "ACOTHDSVQ");
  // The item order matches AddMenuItem, from End of File (1) to Quit (8).
  menus.add = DropDown({"End of File  ", "Current      ", "After Current", "Number       ",
                        "Before Entry?", "First entry  ", "Sorted       ", "Quit         "},
                       "ECANBFSQ");
  menus.dump =
      DropDown({"Dump current    ", "All             ", "Range           ", "Order file      ",
                "Format of dump  ", "Normal/Sort Mode", "Quit            "},
               "DAROFNQ");
  menus.dump.helpTopic = help_topic::kDumpMenu;
  menus.dumpMode = DropDown({"[X] Normal", "[ ] Sort  "}, "NS");
  menus.clipboard = DropDown({"Cut  ", "cOpy ", "Paste", "cLear", "Quit "}, "COPLQ");
  menus.editorName = DropDown({"Edit name   ", "Generate key", "Quit        "}, "EGQ");
  menus.patternFormats = PatternFormatMenu(patternFormats);
  menus.dumpFormats = DumpFormatMenu(dumpFormats);
  return menus;
}

}  // namespace quarto::ui

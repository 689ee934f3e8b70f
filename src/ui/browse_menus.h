// The program's menus, built once at start-up from fixed texts and the configured format tables,
// and kept for the whole run so that each reopens on the item chosen last time.
#pragma once

#include "config/menu_formats.h"
#include "ui/widgets/drop_down_menu.h"
#include "ui/widgets/menu_bar.h"

namespace quarto::ui {

// Item numbers of the top menu, as MenuBar returns them.
enum TopMenuItem {
  kTopNext = 1,
  kTopBack,
  kTopGoto,
  kTopEdit,
  kTopAdd,
  kTopImport,
  kTopDump,
  kTopPattern,
  kTopMisc,
  kTopFiles,
  kTopQuit
};

// The extra Alt keys of the top menu: Alt+V toggles the view, Alt+1 ... Alt+8 pick a file.
inline constexpr const char* kTopMenuExtraKeys = "V12345678";
// The plain key of the top menu that opens find as you type.
inline constexpr char kFindKey = '/';

struct BrowseMenus {
  MenuBarDef top;
  MenuDef edit;
  MenuDef gotoMenu;
  int gotoFindItem = 0;  // the Goto menu's Find item; 0 when it has none
  MenuDef misc;
  MenuDef add;
  MenuDef dump;
  MenuDef dumpMode;
  MenuDef clipboard;   // the entry editor's
  MenuDef editorName;  // the entry editor's Name menu, while entry names can be generated
  MenuDef patternFormats;
  MenuDef dumpFormats;
};

// What the menus offer beyond the fixed items.
struct BrowseMenuOptions {
  bool undoItems = false;  // the Edit menu offers Undo and reDo (when changes are journalled)
  bool gotoFind = false;   // the Goto menu offers Find
};
BrowseMenus BuildBrowseMenus(const config::MenuFormatTable& patternFormats,
                             const config::MenuFormatTable& dumpFormats,
                             BrowseMenuOptions options = {});

}  // namespace quarto::ui

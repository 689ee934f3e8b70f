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

struct BrowseMenus {
  MenuBarDef top;
  MenuDef edit;
  MenuDef gotoMenu;
  MenuDef misc;
  MenuDef add;
  MenuDef dump;
  MenuDef dumpMode;
  MenuDef clipboard;   // the entry editor's
  MenuDef editorName;  // the entry editor's Name menu, while entry names can be generated
  MenuDef patternFormats;
  MenuDef dumpFormats;
};

// With `undoItems` the Edit menu also offers Undo and reDo (when the changes are journalled).
BrowseMenus BuildBrowseMenus(const config::MenuFormatTable& patternFormats,
                             const config::MenuFormatTable& dumpFormats, bool undoItems = false);

}  // namespace quarto::ui

// The drop-down menu: a column of items in a framed window below the menu bar, chosen with the
// arrows, hot letters, Alt letters or the mouse, also by dragging down from the bar with the
// button held. Every program menu is one `MenuDef`, built once and kept, so a menu reopens on
// the item chosen last time.
#pragma once

#include <string>
#include <vector>

#include "config/colours.h"
#include "config/menu_formats.h"
#include "screen/screen.h"
#include "ui/widgets/menu_bar.h"

namespace quarto::ui {

enum class HighlightStyle {
  kWholeWidth = 1,  // a bar over the whole interior width
  kItemText = 2,    // a bar over the item text only
  kArrow = 3,       // the marker "=>" before the item
};

struct MenuDef {
  std::vector<std::string> items;  // the last one is "Quit" or its like: Esc chooses it
  // Highlighted on entry; on return, the item chosen.
  int selection = 1;
  HighlightStyle highlight = HighlightStyle::kItemText;
  bool hotKeysEnabled = true;
  // One character per item. Typed keys are compared upper-cased, so a lower-case hot key can
  // be chosen with the mouse only.
  std::string hotKeys;
  // On return: the last item was taken by Esc or a press outside the items, not chosen. A menu
  // whose last item is a choice of its own (not "Quit") tells a cancel by this.
  bool cancelled = false;
  // The help page F1 shows while the menu is open; empty: F1 is passed over.
  std::string helpTopic = {};

  int Count() const { return static_cast<int>(items.size()); }
};

// The window every program menu is shown in: `menu` colour 1 for fill and frame, a single
// line, the shadow of the configured kind, no growing animation.
screen::FrameSpec MenuFrame(const config::Colours& colours, int shadowKind, int row, int column,
                            int height, int width);

// Runs `menu` in the window the caller has opened with exactly this frame (and closes after
// the call) until an item is chosen; `menu.selection` then holds it. F1 shows the menu's help
// page and leaves the menu as it was. Esc and a press outside
// the items choose the last item. Returns true when the menu was left by a press on the menu
// bar's row: that press was not waited for, and the caller hands it on to the bar by calling
// MenuBar with the click flag set, as a user who clicks another bar item expects.
bool DropDownMenu(const MenuContext& context, MenuDef& menu, int row, int column, int height,
                  int width);

// The format menus of the pattern editor and the dump command, built from the configuration's
// "patternformats" and "dumpformats" rows.
MenuDef PatternFormatMenu(const config::MenuFormatTable& formats);
MenuDef DumpFormatMenu(const config::MenuFormatTable& formats);

}  // namespace quarto::ui

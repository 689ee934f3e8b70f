// The menu bar on screen row 1 (the top menu, the entry editor's menu): items chosen with the
// arrows, hot letters, Alt letters or the mouse, and a few navigation keys and clicks on the
// entry view's frame turned into fixed codes, so that callers only interpret numbers.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/colours.h"
#include "screen/keyboard.h"
#include "screen/screen.h"

namespace quarto::ui {

// What the menus draw on and read from, and how F1 shows a help page (may be empty: F1 is then
// passed over).
struct MenuContext {
  screen::Screen& screen;
  screen::Keyboard& keyboard;
  const config::Colours& colours;
  std::function<void(std::string_view topic)> showHelp = {};
  // For the owner of the whole screen: draws it again after the terminal was resized while the
  // bar waited (the bar then draws itself). Without it the screen keeps its cells.
  std::function<void()> redrawAfterResize = {};
};

struct MenuBarItem {
  std::string text;       // normally one blank before and after the word: " Next "
  int column = 1;         // first cell on row 1 of an 80-column screen (spread over a wider one)
  bool dropDown = false;  // the item opens a drop-down menu, so Down settles it
};

// A menu bar, built once and kept: the items and their hot keys.
struct MenuBarDef {
  std::vector<MenuBarItem> items;
  std::string hotKeys;  // upper case, one character per item in item order
  // Plain keys, no item's hot key, that settle the bar with their own character code.
  std::string commandKeys{};

  int Count() const { return static_cast<int>(items.size()); }
};

// The codes the bar returns besides the item numbers 1 ... count and the character code of an
// Alt key that is among the caller's extra keys.
inline constexpr int kMenuBarF1 = 20;
// The view's frame is the screen's last row and its first and last columns.
inline constexpr int kMenuBarPgDn = 21;    // also the arrows in the corners of the last row
inline constexpr int kMenuBarPgUp = 22;    // also the arrows in the corners of row 2
inline constexpr int kMenuBarHome = 23;    // also a click on the frame line of row 2
inline constexpr int kMenuBarEnd = 24;     // also a click on the frame line of the last row
inline constexpr int kMenuBarClick = 127;  // a press anywhere else off row 1

// The bar's row.
inline constexpr int kMenuBarRow = 1;

// Where the hot letter of `text` stands, in cells from its start: the first occurrence of `hotKey`;
// failing that, the first occurrence of it in the other letter case (a label with the hot key "O"
// but only "o" in its text still shows the letter that chooses it); failing that, the first
// non-blank character (the first character of an all-blank text). Nothing for an empty text.
std::optional<int> HotLetterIndex(std::string_view text, std::optional<char> hotKey);

// Draws the whole bar with item `selection` highlighted (none when it is no item).
void DrawMenuBar(const MenuContext& context, const MenuBarDef& bar, int selection);

// Runs the bar until a result is settled. On entry `selection` names the item to highlight (0 or
// a value above the count highlights none); when `clickFlag` is set, the first input is a mouse
// press where the pointer is now (a press another menu handed on) instead of a new one. On
// return `selection` holds the result code and `clickFlag` tells whether it is kMenuBarClick.
// After a click on an item that opens a drop-down the button is not waited for, so that the
// drop-down can follow it.
void MenuBar(const MenuContext& context, const MenuBarDef& bar, int& selection,
             std::string_view extraKeys, bool& clickFlag);

}  // namespace quarto::ui

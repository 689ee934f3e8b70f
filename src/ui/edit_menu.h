// The Edit menu of the top menu (Edit Entry and the entry clipboard: cOpy, Cut, Paste, Replace)
// and the refusals that keep a command from changing a file it may not change.
#pragma once

#include "display/entry_display.h"
#include "store/entry.h"
#include "ui/browse_context.h"

namespace quarto::ui {

// Item numbers of the Edit menu. While changes are journalled, Undo and reDo stand before Quit.
enum EditMenuItem { kEditEntry = 1, kEditCopy, kEditCut, kEditPaste, kEditReplace, kEditQuit };

// The window the Edit menu opens in, below the bar's " Edit ".
inline constexpr int kEditMenuRow = 2;
inline constexpr int kEditMenuColumn = 23;
inline constexpr int kEditMenuHeight = 8;  // with Undo and Redo, two more
inline constexpr int kEditMenuWidth = 14;

// True, after telling the user, when the open file may not be changed because it is read-only.
bool RefusedAsReadOnly(const BrowseContext& context);

// Runs the menu in its window and then the chosen item; the item chosen stays in
// `context.menus.edit.selection`. `display` and `scrollOffset` are the view's, which Edit Entry
// uses. True when the menu was left by a press on the menu bar's row, which the caller hands on
// to the bar.
bool EditMenu(const BrowseContext& context, display::EntryDisplay& display, int& scrollOffset);

// Edits the current entry in the entry editor and stores it in the file when it was saved with
// a change. Opened by a click on the view, that press is the editor's first input, and the
// scroll offset comes back when nothing was changed. True when the file was changed.
bool EditEntry(const BrowseContext& context, display::EntryDisplay& display, int& scrollOffset,
               bool openedByClick);

void CopyEntry(const BrowseContext& context);
void CutEntry(const BrowseContext& context);
void PasteEntry(const BrowseContext& context);
void ReplaceEntry(const BrowseContext& context);
// Takes back the open file's last change, or makes the last one taken back again.
void UndoChange(const BrowseContext& context);
void RedoChange(const BrowseContext& context);

}  // namespace quarto::ui

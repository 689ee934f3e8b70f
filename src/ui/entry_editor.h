// The entry editor: a private copy of one entry shown in the entry view under a menu bar of its
// own, whose commands change the type and the name, edit fields chosen from the field choice
// screen, use the entry clipboard, and finally save the copy or leave it. It never writes a file:
// the caller stores a saved entry when the changed flag says it differs from the file.
#pragma once

#include "display/entry_display.h"
#include "edit/generated_key.h"
#include "store/entry.h"
#include "ui/browse_context.h"
#include "ui/widgets/menu_bar.h"

namespace quarto::ui {

// Item numbers of the editor's menu bar.
enum EntryEditorItem {
  kEditorType = 1,
  kEditorName,
  kEditorWhich,
  kEditorFields,
  kEditorDefault,
  kEditorClipboard,
  kEditorView,
  kEditorSave,
  kEditorQuit
};

// The menu bar " Type " ... " Quit " on row 1. With `nameMenu` its " Name " opens a menu (to
// edit the name or generate one) instead of the name's prompt.
MenuBarDef EntryEditorMenuBar(bool nameMenu = false);

struct EntryEditRequest {
  // A new entry (also any entry whose position is 0): it starts as an empty "article".
  bool newEntry = false;
  // Both entry numbers on the view's top edge, passed on to the entry display.
  bool showNumbers = false;
  // The browse loop was clicked on the view: that press is the editor's first input.
  bool openedByClick = false;
  // Which names a generated entry name must not take. None: the names of the file's entries,
  // looked up in the file.
  edit::NameTaken nameTaken = nullptr;
};

// Edits a copy of `entry`. On Save, or on a confirmed save at Quit, the copy replaces `entry`.
// `scroll` (display lines hidden above the view) comes in and goes out. `changed` tells on
// return whether the entry saved differs from what the file holds; it is false when nothing was
// saved.
void EditEntry(const BrowseContext& context, display::EntryDisplay& display, store::Entry& entry,
               const EntryEditRequest& request, int& scroll, bool& changed);

}  // namespace quarto::ui

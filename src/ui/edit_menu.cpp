// The Edit menu's commands. Each command that changes the file first runs its refusals, in the
// order the user would fix them: link mode, no entry, a read-only file, an empty clipboard, no
// working copy to make the change in.
#include "ui/edit_menu.h"

#include <string>

#include "store/update_transaction.h"
#include "ui/drop_down_menu.h"
#include "ui/update_adapter.h"

namespace quarto::ui {

namespace {

bool Refuse(const BrowseContext& context, bool refused, const char* message) {
  if (refused) context.dialogs.ShowError(message);
  return refused;
}

bool RefusedInLinkMode(const BrowseContext& context, const char* message) {
  return Refuse(context, context.files.linkMode, message);
}

bool RefusedWithoutEntry(const BrowseContext& context, const char* message) {
  return Refuse(context, context.entry.number == 0, message);
}

bool RefusedWithEmptyClipboard(const BrowseContext& context) {
  return Refuse(context, ClipboardEmpty(context.clipboard), " Clipboard is empty! ");
}

bool RefusedWithoutWorkingCopy(const BrowseContext& context, const char* message) {
  return Refuse(context, context.auxFileName.empty(), message);
}

// The clipboard takes the current entry's place numbers before it is stored there.
void CopyPlace(const store::Entry& from, store::Entry& to) {
  to.number = from.number;
  to.position = from.position;
  to.lineNumber = from.lineNumber;
}

}  // namespace

bool ClipboardEmpty(const store::Entry& clipboard) {
  return clipboard.slots.empty() && clipboard.key.empty();
}

bool RefusedAsReadOnly(const BrowseContext& context) {
  if (!context.files.openReadOnly) return false;
  context.dialogs.ShowError(" " + context.CurrentFileName() + " is Read Only! ");
  return true;
}

bool EditMenu(const BrowseContext& context) {
  MenuDef& menu = context.menus.edit;
  context.screen.OpenWindow(MenuFrame(context.colours, context.shadowKind, kEditMenuRow,
                                      kEditMenuColumn, kEditMenuHeight, kEditMenuWidth));
  menu.selection = 1;
  const bool barPressed = DropDownMenu(context.Menus(), menu, kEditMenuRow, kEditMenuColumn,
                                       kEditMenuHeight, kEditMenuWidth);
  context.screen.CloseWindow();
  switch (menu.selection) {
    case kEditEntry:
      EditEntry(context, /*openedByClick=*/false);
      break;
    case kEditCopy:
      CopyEntry(context);
      break;
    case kEditCut:
      CutEntry(context);
      break;
    case kEditPaste:
      PasteEntry(context);
      break;
    case kEditReplace:
      ReplaceEntry(context);
      break;
    default:
      break;
  }
  return barPressed;
}

void EditEntry(const BrowseContext& context, [[maybe_unused]] bool openedByClick) {
  if (RefusedInLinkMode(context, " Edit not allowed while in LINK mode! ") ||
      RefusedWithoutEntry(context, " Nothing to edit! ") || RefusedAsReadOnly(context) ||
      RefusedWithoutWorkingCopy(context, " No valid aux file defined - EDIT disabled! ")) {
    return;
  }
  // The entry editor runs here (told whether a click opened it), then UpdateFile "replace".
}

void CopyEntry(const BrowseContext& context) {
  if (RefusedWithoutEntry(context, " Nothing to copy! ")) return;
  context.clipboard = context.entry;
}

void CutEntry(const BrowseContext& context) {
  if (RefusedInLinkMode(context, " Cut not allowed while in LINK mode! ") ||
      RefusedWithoutEntry(context, " Nothing to cut! ") || RefusedAsReadOnly(context) ||
      RefusedWithoutWorkingCopy(context, " No valid aux file defined - CUT disabled! ")) {
    return;
  }
  if (!context.dialogs.AskYesNo(" Delete " + context.entry.key + "? ")) return;
  context.clipboard = context.entry;
  RunUpdate(context, {.operation = store::UpdateOperation::kDelete});
}

void PasteEntry(const BrowseContext& context) {
  if (RefusedInLinkMode(context, " Paste not allowed while in LINK mode! ") ||
      RefusedAsReadOnly(context) || RefusedWithEmptyClipboard(context) ||
      RefusedWithoutWorkingCopy(context, " No valid aux file defined - PASTE disabled! ")) {
    return;
  }
  if (context.entry.number == 0) {
    // Before entry 1, when the file has one.
    context.reading.pendingLine.clear();
    context.scanner.LocateEntry(context.entry, 1, /*readFields=*/true, "", context.filter);
  }
  CopyPlace(context.entry, context.clipboard);
  RunUpdate(context,
            {.operation = store::UpdateOperation::kInsert, .newEntry = &context.clipboard});
}

void ReplaceEntry(const BrowseContext& context) {
  if (RefusedInLinkMode(context, " Replace not allowed while in LINK mode! ") ||
      RefusedAsReadOnly(context) || RefusedWithEmptyClipboard(context) ||
      RefusedWithoutWorkingCopy(context, " No valid aux file defined - REPLACE disabled! ") ||
      RefusedWithoutEntry(context, " Can't replace an empty entry! ")) {
    return;
  }
  const std::string question =
      " Replace \"" + context.entry.key + "\" by \"" + context.clipboard.key + "\"? ";
  if (!context.dialogs.AskButtons(question, "", "Yes", "No")) return;
  CopyPlace(context.entry, context.clipboard);
  RunUpdate(context,
            {.operation = store::UpdateOperation::kReplace, .newEntry = &context.clipboard});
}

}  // namespace quarto::ui

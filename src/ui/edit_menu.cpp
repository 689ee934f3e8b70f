// The Edit menu's commands. Each command that changes the file first runs its refusals, in the
// order the user would fix them: link mode, no entry, a read-only file, an empty clipboard, no
// working copy to make the change in.
#include "ui/edit_menu.h"

#include <span>
#include <string>
#include <vector>

#include "search/sort_key_record.h"
#include "search/sort_state.h"
#include "ui/entry_editor.h"
#include "ui/update_adapter.h"
#include "ui/widgets/browse_layout.h"
#include "ui/widgets/drop_down_menu.h"
#include "ui/widgets/view_frame.h"
#include "update/undo_change.h"
#include "update/update_transaction.h"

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
  return Refuse(context, context.clipboard.Empty(), " Clipboard is empty! ");
}

bool RefusedWithoutWorkingCopy(const BrowseContext& context, const char* message) {
  return Refuse(context, context.auxFileName.empty(), message);
}

// The clipboard's entries take the current entry's place numbers before they are stored there.
void CopyPlace(const store::Entry& from, std::vector<store::Entry>& to) {
  for (store::Entry& entry : to) {
    entry.number = from.number;
    entry.position = from.position;
    entry.lineNumber = from.lineNumber;
  }
}

// The clipboard's names for the Replace question: each in double quotation marks, ", " between.
std::string QuotedKeys(const std::vector<store::Entry>& entries) {
  std::string keys;
  for (const store::Entry& entry : entries) {
    if (!keys.empty()) keys += ", ";
    keys += "\"" + entry.key + "\"";
  }
  return keys;
}

// Whether the edited entry sorts exactly like the old one, so that it can stay in its place:
// always outside sort mode; in sort mode when its key, its sort-key value and its result under
// the sort's pattern file are all unchanged.
bool SortsAlike(const BrowseContext& context, const store::Entry& old, const store::Entry& edited) {
  search::SortState state =
      search::ApplySortParameters(context.currentSort, context.fields, context.settings.TexInputs);
  if (state.mode == search::kSortModeOff) return true;
  search::Pattern sortPattern;
  if (!state.sortPatternPath.empty()) {
    search::LoadSortPattern(state, sortPattern, context.dialogs, &context.patternNotice);
  }
  return search::MakeSortKeyRecord(old, 0, state, sortPattern, context.fields) ==
         search::MakeSortKeyRecord(edited, 0, state, sortPattern, context.fields);
}

}  // namespace

bool RefusedAsReadOnly(const BrowseContext& context) {
  if (!context.files.openReadOnly) return false;
  context.dialogs.ShowError(" " + context.CurrentFileName() + " is Read Only! ");
  return true;
}

bool EditMenu(const BrowseContext& context, display::EntryDisplay& display, int& scrollOffset) {
  MenuDef& menu = context.menus.edit;
  const int menuColumn = SpreadColumn(kEditMenuColumn, context.screen.Columns());  // under " Edit "
  // Two lines of frame around the items, however many there are.
  const int height = static_cast<int>(menu.items.size()) + 2;
  context.screen.OpenWindow(MenuFrame(context.colours, context.shadowKind, kEditMenuRow, menuColumn,
                                      height, kEditMenuWidth));
  menu.selection = 1;
  const bool barPressed =
      DropDownMenu(context.Menus(), menu, kEditMenuRow, menuColumn, height, kEditMenuWidth);
  context.screen.CloseWindow();
  // Items are told by their hot keys: Undo and reDo come and go with the journal.
  const auto chosen = static_cast<std::size_t>(menu.selection);
  switch (chosen >= 1 && chosen <= menu.hotKeys.size() ? menu.hotKeys[chosen - 1] : 'Q') {
    case 'E':
      EditEntry(context, display, scrollOffset, /*openedByClick=*/false);
      break;
    case 'O':
      CopyEntry(context);
      break;
    case 'C':
      CutEntry(context);
      break;
    case 'P':
      PasteEntry(context);
      break;
    case 'R':
      ReplaceEntry(context);
      break;
    case 'U':
      UndoChange(context);
      break;
    case 'D':
      RedoChange(context);
      break;
    default:
      break;
  }
  return barPressed;
}

bool EditEntry(const BrowseContext& context, display::EntryDisplay& display, int& scrollOffset,
               bool openedByClick) {
  if (RefusedInLinkMode(context, " Edit not allowed while in LINK mode! ") ||
      RefusedWithoutEntry(context, " Nothing to edit! ") || RefusedAsReadOnly(context) ||
      RefusedWithoutWorkingCopy(context, " No valid aux file defined - EDIT disabled! ")) {
    return false;
  }
  // The current entry keeps the old key and place, by which the update finds the old text.
  store::Entry edited = context.entry;
  const int scrollBefore = scrollOffset;
  bool changed = false;
  EditEntry(context, display, edited,
            {.newEntry = false,
             .showNumbers = context.filter.Restricts(),
             .openedByClick = openedByClick},
            scrollOffset, changed);
  if (!changed) {
    if (openedByClick) scrollOffset = scrollBefore;
    return false;
  }
  // Refused after all, the edit is kept on the clipboard.
  return RunUpdate(context, {.operation = update::UpdateOperation::kReplace,
                             .newEntries = std::span(&edited, 1),
                             .equivalent = SortsAlike(context, context.entry, edited),
                             .keepTypedEntries = true,
                             .editedEntry = true});
}

void CopyEntry(const BrowseContext& context) {
  if (RefusedWithoutEntry(context, " Nothing to copy! ")) return;
  context.clipboard.Hold(context.entry);
}

void CutEntry(const BrowseContext& context) {
  if (RefusedInLinkMode(context, " Cut not allowed while in LINK mode! ") ||
      RefusedWithoutEntry(context, " Nothing to cut! ") || RefusedAsReadOnly(context) ||
      RefusedWithoutWorkingCopy(context, " No valid aux file defined - CUT disabled! ")) {
    return;
  }
  if (!context.dialogs.AskYesNo(" Delete " + context.entry.key + "? ")) return;
  context.clipboard.Hold(context.entry);
  RunUpdate(context, {.operation = update::UpdateOperation::kDelete});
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
  CopyPlace(context.entry, context.clipboard.Entries());
  RunUpdate(context, {.operation = update::UpdateOperation::kInsert,
                      .newEntries = context.clipboard.Entries()});
}

void ReplaceEntry(const BrowseContext& context) {
  if (RefusedInLinkMode(context, " Replace not allowed while in LINK mode! ") ||
      RefusedAsReadOnly(context) || RefusedWithEmptyClipboard(context) ||
      RefusedWithoutWorkingCopy(context, " No valid aux file defined - REPLACE disabled! ") ||
      RefusedWithoutEntry(context, " Can't replace an empty entry! ")) {
    return;
  }
  const std::string question =
      " Replace \"" + context.entry.key + "\" by " + QuotedKeys(context.clipboard.Entries()) + "? ";
  if (!context.dialogs.AskButtons(question, "", "Yes", "No")) return;
  CopyPlace(context.entry, context.clipboard.Entries());
  RunUpdate(context, {.operation = update::UpdateOperation::kReplace,
                      .newEntries = context.clipboard.Entries()});
}

namespace {

void RunUndo(const BrowseContext& context, update::UndoDirection direction) {
  if (context.journal == nullptr ||
      RefusedInLinkMode(context, " Undo not allowed while in LINK mode! ") ||
      RefusedAsReadOnly(context)) {
    return;
  }
  update::UndoContext undo{
      .journal = *context.journal,
      .files = context.files,
      .scanner = context.scanner,
      .reading = context.reading,
      .filter = context.filter,
      .messages = context.dialogs,
      .askButtons =
          [&dialogs = context.dialogs](std::string_view text, std::string_view title,
                                       std::string_view label1, std::string_view label2) {
            return dialogs.AskButtons(text, title, label1, label2);
          },
      .fileSteps = context.fileSteps};
  update::TakeBackChange(undo, context.entry, direction);
  if (context.entry.number == 0) ClearView(context.View());
}

}  // namespace

void UndoChange(const BrowseContext& context) {
  RunUndo(context, update::UndoDirection::kUndo);
}

void RedoChange(const BrowseContext& context) {
  RunUndo(context, update::UndoDirection::kRedo);
}

}  // namespace quarto::ui

// Where the entry editor's parts lie on a screen of a given size: its window from row 2 to the
// last row over every column (the entry view and its frame), and the field editor's window one
// cell inside that frame. On an 80 x 25 screen every part is where it always was.
#pragma once

#include "edit/field_editor.h"
#include "screen/screen.h"

namespace quarto::ui {

struct EntryEditorLayout {
  int topRow = 2;                         // the top edge: the entry's name, the up arrows
  int bottomRow = screen::kMinRows;       // the bottom edge: the entry's type, the down arrows
  int rightColumn = screen::kMinColumns;  // the right edge
  int viewLines = screen::kMinRows - 3;   // display lines the view shows
  // A click edits a field only within these columns.
  int zoneFirstColumn = 2;
  int zoneLastColumn = screen::kMinColumns - 2;
  edit::FieldWindow fieldWindow;

  int WindowHeight() const { return bottomRow - topRow + 1; }
  bool operator==(const EntryEditorLayout&) const = default;
};

constexpr EntryEditorLayout LayOutEntryEditor(screen::ScreenSize size) {
  return {
      .topRow = 2,
      .bottomRow = size.rows,
      .rightColumn = size.columns,
      .viewLines = size.rows - 3,
      .zoneFirstColumn = 2,
      .zoneLastColumn = size.columns - 2,
      .fieldWindow = {.row = 3, .column = 2, .height = size.rows - 3, .width = size.columns - 2}};
}

}  // namespace quarto::ui

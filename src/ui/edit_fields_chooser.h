// The field choice screen of the entry editor: every field of the field table grouped as
// required, optional or ignored for one entry type, with the fields the entry holds marked, from
// which the user picks the fields to edit.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/colours.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "store/entry.h"
#include "store/entry_type_table.h"
#include "store/field_table.h"

namespace quarto::ui {

struct FieldChooserContext {
  screen::Screen& screen;
  screen::Keyboard& keyboard;
  const config::Colours& colours;
  const store::FieldTable& fields;
  const store::EntryTypeTable& entryTypes;
  std::function<void(const std::string& topic)> showHelp;  // may be empty
};

// One column of names on the screen: its fields from the top, and the group it belongs to.
struct ChooserColumn {
  int group = 0;  // 0 required, 1 optional, 2 ignored
  std::vector<int> fields;
};

// The screen's columns for type `typeNumber`: required fields and optional ones in the order the
// type declares them, then every other field of the table in table order; a group of more than
// 18 fields takes two columns.
std::vector<ChooserColumn> ChooserColumns(const store::FieldTable& fields,
                                          const store::EntryTypeDefinition& type);

// Lets the user choose fields of `entry` for type `typeNumber` (a row of the entry-type table),
// with `preselected` selected at the start. Nothing when the user cancelled; otherwise the
// chosen field numbers in ascending order (possibly none).
std::optional<std::vector<int>> ChooseEditFields(const FieldChooserContext& context, int typeNumber,
                                                 const store::Entry& entry,
                                                 const std::vector<int>& preselected);

}  // namespace quarto::ui

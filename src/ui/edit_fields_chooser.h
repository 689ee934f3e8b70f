// The field choice screen of the entry editor: every declared field grouped as required,
// optional or ignored for one entry type, then the fields the entry holds that the table does not
// declare, with the fields the entry holds marked, from which the user picks the fields to edit
// or names another one.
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
  // Asks for the name of a field to add ("+", or a click on the label); a valid lower-case name,
  // or nothing when the user gave none. May be empty: the screen then adds no names.
  std::function<std::optional<std::string>()> askFieldName;
};

// The chooser's answer: declared fields by number, in ascending order, then the fields the table
// does not declare by name, in the order listed.
struct ChosenFields {
  std::vector<int> declared;
  std::vector<std::string> named;
  bool Empty() const { return declared.empty() && named.empty(); }
};

// One column of names on the screen: its items from the top, and the group it belongs to. An
// item is a declared field's number, or DeclaredLength() + n for the n-th of the other names.
struct ChooserColumn {
  int group = 0;  // 0 required, 1 optional, 2 ignored
  std::vector<int> fields;
};

// The most columns the screen's 80 cells hold.
inline constexpr int kMaxChooserColumns = 4;

// The screen's columns for type `typeNumber`: required fields and optional ones in the order the
// type declares them, then every other declared field in table order followed by `otherNames`
// (fields the table does not declare); a group of more than 18 fields takes two columns. Other
// names that would need more than kMaxChooserColumns columns are left out.
std::vector<ChooserColumn> ChooserColumns(const store::FieldTable& fields,
                                          const store::EntryTypeDefinition& type,
                                          const std::vector<std::string>& otherNames = {});

// The names of the fields `entry` holds that the table does not declare, once each, in the
// entry's order.
std::vector<std::string> UndeclaredFieldNames(const store::Entry& entry,
                                              const store::FieldTable& fields);

// Lets the user choose fields of `entry` for `type` (a type the table does not declare has no
// required or optional fields), with `preselected` (declared fields) selected at the start.
// Nothing when the user cancelled; otherwise the chosen fields (possibly none).
std::optional<ChosenFields> ChooseEditFields(const FieldChooserContext& context,
                                             const store::EntryTypeDefinition& type,
                                             const store::Entry& entry,
                                             const std::vector<int>& preselected);

}  // namespace quarto::ui

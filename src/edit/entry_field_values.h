// How a value the user edited in the entry editor is taken into the entry: blanks tidied, a
// field given a slot while it is edited, an emptied field removed with its slot, and the
// changed flag set only when what the file would hold differs.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "store/entry.h"
#include "store/field_table.h"

namespace quarto::edit {

// Drops every blank at the start and every blank that follows another blank.
std::string NormaliseBlanks(std::string_view value);

// Gives field `field` a slot of its own (after the others, with an empty value) when the entry
// has none for it. Returns true when it already had one.
bool EnsureFieldSlot(store::Entry& entry, int field, const store::FieldTable& fields);

// Removes field `field` from the entry: its slot, and the earlier slots of the same name that
// no field number reaches (the entry named the field twice), which would otherwise bring an
// older value back when the entry is read again. The slots after them move up; every other
// slot, numbered or not, stays with its value and in its order.
void RemoveFieldSlot(store::Entry& entry, int field);

// What happens to a value on its way into the entry, besides tidying its blanks.
struct ValueIntake {
  // Into the form the program holds (accent translation); empty leaves the value.
  std::function<void(std::string& value, bool nameField)> translate;
  // Title capitalisation, applied to the fields configured for it (AutoCapitalize on); empty
  // leaves every value.
  std::function<void(std::string& value)> capitalize;
};

// Stores `edited` as the value of field `field`, which has a slot (EnsureFieldSlot) holding the
// value as it was before the edit; `hadSlot` tells whether the field was in the entry before.
// A value equal to the one before is left byte for byte as it was, without any intake (an empty
// one too); otherwise an empty value removes the field. The whole value is kept, whatever its
// length. Returns true when the entry changed: a field removed that it had, or a value that differs
// from before.
bool StoreEditedValue(store::Entry& entry, int field, std::string_view edited, bool hadSlot,
                      const store::FieldTable& fields, const ValueIntake& intake);

// Fields the table does not declare are addressed by their names: the rows the reader appends
// for them belong to whichever entry it read last.

// The slot (1-based) of the field called `name` that counts, the last of that name; 0 when the
// entry has none.
int SlotNamed(const store::Entry& entry, std::string_view name);

// Gives the field called `name` a slot of its own (after the others, with an empty value) when
// the entry has none. Returns true when it already had one.
bool EnsureNamedSlot(store::Entry& entry, const std::string& name);

// Removes every slot of the field called `name`; the others keep their values and order.
void RemoveNamedSlots(store::Entry& entry, std::string_view name);

// StoreEditedValue for the field called `name`, which has a slot (EnsureNamedSlot). It is taken
// as holding no person names and is never capitalised; emptied, every slot of it goes.
bool StoreEditedNamedValue(store::Entry& entry, const std::string& name, std::string_view edited,
                           bool hadSlot, const ValueIntake& intake);

// True when `edited` would put into the file what `original` holds: the same type, key and
// slots (names, values and text between fields, in their order). Edits undone, a type chosen
// again or an entry pasted over itself leave an entry that holds the same.
bool HoldsTheSame(const store::Entry& edited, const store::Entry& original);

}  // namespace quarto::edit

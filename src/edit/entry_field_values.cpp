/*
 * Takes edited values into an entry while keeping its slot vector and the field-number index
 * `slotOf` in step. Slot numbers are 1-based, and 0 in `slotOf` means no slot. Every removal goes
 * through RemoveSlots, which compacts the vector and renumbers `slotOf`. Declared fields are
 * reached through `slotOf`, others by name through SlotNamed. Both store paths share StoreInSlot
 * and differ only in how an emptied value is removed.
 */
#include "edit/entry_field_values.h"

#include <algorithm>
#include <vector>

#include "common/text.h"

namespace quarto::edit {

namespace {
constexpr char kBlank = ' ';
}  // namespace

std::string NormaliseBlanks(std::string_view value) {
  std::string tidy;
  tidy.reserve(value.size());
  for (const char c : value) {
    // Example: "  a  b " becomes "a b "; a single trailing blank survives here and is trimmed
    // later in StoreInSlot.
    if (c == kBlank && (tidy.empty() || tidy.back() == kBlank)) continue;
    tidy.push_back(c);
  }
  return tidy;
}

bool EnsureFieldSlot(store::Entry& entry, int field, const store::FieldTable& fields) {
  if (entry.Has(field)) return true;
  entry.slots.push_back(store::EntrySlot{.name = fields.Row(field).name, .value = {}});
  // The slot is appended, so its 1-based number equals the new slot count; this must follow the
  // push_back.
  entry.slotOf.at(field) = entry.SlotCount();
  return false;
}

namespace {

// Takes out the slots marked in `removed` (by 1-based slot); the others move up in their order
// and every field number follows its slot.
void RemoveSlots(store::Entry& entry, const std::vector<bool>& removed) {
  // Maps each old 1-based slot to its new number, with 0 for a removed slot; for example, removing
  // slot 2 of 3 maps 1 to 1 and 3 to 2.
  std::vector<int> renumbered(entry.slots.size() + 1, 0);
  std::vector<store::EntrySlot> kept;
  for (int s = 1; s <= entry.SlotCount(); ++s) {
    if (removed[s]) continue;
    kept.push_back(std::move(entry.slots[s - 1]));
    renumbered[s] = static_cast<int>(kept.size());
  }
  entry.slots = std::move(kept);
  for (int& s : entry.slotOf) {
    // A `slotOf` value past the old slot range becomes 0 instead of indexing past `renumbered`.
    if (s > 0) s = s < static_cast<int>(renumbered.size()) ? renumbered[s] : 0;
  }
}

// Takes `edited` into slot `slot`, as StoreEditedValue describes; `remove` takes the field out.
bool StoreInSlot(store::Entry& entry, int slot, std::string_view edited, bool hadSlot,
                 const store::FieldDefinition& definition, const ValueIntake& intake,
                 const std::function<void()>& remove) {
  std::string& held = entry.slots.at(slot - 1).value;
  // A value the user left as it was keeps every byte: no tidying, translation or
  // capitalisation may touch what they did not change, and a field the file holds empty stays.
  if (hadSlot && edited == held) return false;
  std::string value = NormaliseBlanks(edited);
  // Emptiness is judged after tidying, so a value of blanks alone removes the field.
  if (value.empty()) {
    remove();
    // Removing a field that was not in the entry before the edit is no change.
    return hadSlot;
  }
  if (intake.translate) intake.translate(value, definition.author);
  if (intake.capitalize && definition.cap) intake.capitalize(value);
  // The trim comes after the intake, so it also applies to what translation and capitalisation
  // produced.
  value = std::string(text::Trim(value));
  // Compared before `held` is overwritten.
  const bool changed = !hadSlot || held != value;
  held = std::move(value);
  return changed;
}

}  // namespace

void RemoveFieldSlot(store::Entry& entry, int field) {
  const int slot = entry.slotOf.at(field);
  if (slot <= 0) return;
  const std::string name = entry.slots.at(slot - 1).name;
  std::vector<bool> numbered(entry.slots.size() + 1, false);
  for (const int s : entry.slotOf) {
    if (s > 0 && s <= entry.SlotCount()) numbered[s] = true;
  }
  std::vector<bool> removed(entry.slots.size() + 1, false);
  removed[slot] = true;
  for (int earlier = 1; earlier < slot; ++earlier) {
    // Example: slots "title" (unreached), "year", "title" (the field): removing the field drops
    // slots 1 and 3, and "year" becomes slot 1.
    if (!numbered[earlier] && entry.slots[earlier - 1].name == name) removed[earlier] = true;
  }
  entry.slotOf.at(field) = 0;
  RemoveSlots(entry, removed);
}

bool StoreEditedValue(store::Entry& entry, int field, std::string_view edited, bool hadSlot,
                      const store::FieldTable& fields, const ValueIntake& intake) {
  return StoreInSlot(entry, entry.slotOf.at(field), edited, hadSlot, fields.Row(field), intake,
                     [&entry, field] { RemoveFieldSlot(entry, field); });
}

int SlotNamed(const store::Entry& entry, std::string_view name) {
  // Searching from the end makes the last slot of the name count; unparsed slots are skipped.
  for (int slot = entry.SlotCount(); slot >= 1; --slot) {
    const store::EntrySlot& held = entry.slots[slot - 1];
    if (!held.unparsed && held.name == name) return slot;
  }
  return 0;
}

bool EnsureNamedSlot(store::Entry& entry, const std::string& name) {
  if (SlotNamed(entry, name) > 0) return true;
  entry.slots.push_back(store::EntrySlot{.name = name, .value = {}});
  return false;
}

void RemoveNamedSlots(store::Entry& entry, std::string_view name) {
  std::vector<bool> removed(entry.slots.size() + 1, false);
  for (int slot = 1; slot <= entry.SlotCount(); ++slot) {
    const store::EntrySlot& held = entry.slots[slot - 1];
    removed[slot] = !held.unparsed && held.name == name;
  }
  RemoveSlots(entry, removed);
}

bool StoreEditedNamedValue(store::Entry& entry, const std::string& name, std::string_view edited,
                           bool hadSlot, const ValueIntake& intake) {
  // A name the table does not declare holds no person names and is not capitalised.
  const store::FieldDefinition definition{.name = name};
  return StoreInSlot(entry, SlotNamed(entry, name), edited, hadSlot, definition, intake,
                     [&entry, &name] { RemoveNamedSlots(entry, name); });
}

bool HoldsTheSame(const store::Entry& edited, const store::Entry& original) {
  const auto sameSlot = [](const store::EntrySlot& a, const store::EntrySlot& b) {
    return a.name == b.name && a.value == b.value && a.unparsed == b.unparsed;
  };
  // The four-iterator std::equal also requires both entries to have the same number of slots.
  return edited.entryType == original.entryType && edited.key == original.key &&
         std::equal(edited.slots.begin(), edited.slots.end(), original.slots.begin(),
                    original.slots.end(), sameSlot);
}

}  // namespace quarto::edit

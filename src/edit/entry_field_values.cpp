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
    if (c == kBlank && (tidy.empty() || tidy.back() == kBlank)) continue;
    tidy.push_back(c);
  }
  return tidy;
}

bool EnsureFieldSlot(store::Entry& entry, int field, const store::FieldTable& fields) {
  if (entry.Has(field)) return true;
  entry.slots.push_back(store::EntrySlot{.name = fields.Row(field).name, .value = {}});
  entry.slotOf.at(field) = entry.SlotCount();
  return false;
}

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
    if (!numbered[earlier] && entry.slots[earlier - 1].name == name) removed[earlier] = true;
  }

  // The new number of each slot that stays.
  std::vector<int> renumbered(entry.slots.size() + 1, 0);
  std::vector<store::EntrySlot> kept;
  for (int s = 1; s <= entry.SlotCount(); ++s) {
    if (removed[s]) continue;
    kept.push_back(std::move(entry.slots[s - 1]));
    renumbered[s] = static_cast<int>(kept.size());
  }
  entry.slots = std::move(kept);
  entry.slotOf.at(field) = 0;
  for (int& s : entry.slotOf) {
    if (s > 0) s = s < static_cast<int>(renumbered.size()) ? renumbered[s] : 0;
  }
}

bool StoreEditedValue(store::Entry& entry, int field, std::string_view edited, bool hadSlot,
                      const store::FieldTable& fields, const ValueIntake& intake) {
  std::string& held = entry.slots.at(entry.slotOf.at(field) - 1).value;
  // A value the user left as it was keeps every byte: no tidying, translation or
  // capitalisation may touch what they did not change, and a field the file holds empty stays.
  if (hadSlot && edited == held) return false;
  std::string value = NormaliseBlanks(edited);
  if (value.empty()) {
    RemoveFieldSlot(entry, field);
    return hadSlot;
  }
  if (intake.translate) intake.translate(value, fields.Row(field).author);
  if (intake.capitalize && fields.Row(field).cap) intake.capitalize(value);
  value = std::string(text::Trim(value));
  const bool changed = !hadSlot || held != value;
  held = std::move(value);
  return changed;
}

bool HoldsTheSame(const store::Entry& edited, const store::Entry& original) {
  const auto sameSlot = [](const store::EntrySlot& a, const store::EntrySlot& b) {
    return a.name == b.name && a.value == b.value && a.unparsed == b.unparsed;
  };
  return edited.entryType == original.entryType && edited.key == original.key &&
         std::equal(edited.slots.begin(), edited.slots.end(), original.slots.begin(),
                    original.slots.end(), sameSlot);
}

}  // namespace quarto::edit

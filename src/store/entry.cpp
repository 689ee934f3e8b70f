/*
 * Reads field values through the entry's slot map and resets an entry for reuse.
 */
#include "store/entry.h"

#include "common/utf8.h"

namespace quarto::store {

namespace {
const std::string kEmpty;
}

const std::string& Entry::Value(int fieldNumber) const {
  const int slot = slotOf.at(fieldNumber);
  // Slot 0 means absent; a static empty string is returned so the reference outlives the call.
  return slot > 0 ? slots.at(slot - 1).value : kEmpty;
}

std::string_view Entry::ShortValue(int fieldNumber) const {
  const std::string_view value = Value(fieldNumber);
  return value.substr(0, text::CharacterStartAtOrBefore(value, kShortLength));
}

void ClearEntry(Entry& entry, FieldTable& fields) {
  entry.number = 0;
  entry.position = 0;
  entry.slots.clear();
  entry.slotOf.fill(0);
  fields.CutToDeclared();
}

}  // namespace quarto::store

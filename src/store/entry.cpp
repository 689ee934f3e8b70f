#include "store/entry.h"

namespace quarto::store {

namespace {
const std::string kEmpty;
}

const std::string& Entry::Value(int fieldNumber) const {
  const int slot = slotOf.at(fieldNumber);
  return slot > 0 ? slots.at(slot - 1).value : kEmpty;
}

std::string_view Entry::ShortValue(int fieldNumber) const {
  return std::string_view(Value(fieldNumber)).substr(0, kShortLength);
}

void ClearEntry(Entry& entry, FieldTable& fields) {
  entry.number = 0;
  entry.position = 0;
  entry.slots.clear();
  entry.slotOf.fill(0);
  fields.CutToDeclared();
}

}  // namespace quarto::store

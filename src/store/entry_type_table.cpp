#include "store/entry_type_table.h"

namespace quarto::store {

int EntryTypeTable::Find(std::string_view name) const {
  for (int t = 1; t <= Length(); ++t) {
    if (rows_[t - 1].name == name) return t;
  }
  return 0;
}

int EntryTypeTable::Append(EntryTypeDefinition row) {
  if (Full()) return 0;
  rows_.push_back(std::move(row));
  return Length();
}

}  // namespace quarto::store

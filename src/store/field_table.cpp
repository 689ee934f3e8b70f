/*
 * Looks up, appends and trims the rows of the field table, whose field numbers count from 1.
 */
#include "store/field_table.h"

namespace quarto::store {

int FieldTable::Find(std::string_view name) const {
  for (int f = 1; f <= Length(); ++f) {
    // Field number f is stored at row f-1; 0 means no row has the name.
    if (rows_[f - 1].name == name) return f;
  }
  return 0;
}

int FieldTable::Append(FieldDefinition row) {
  if (Full()) return 0;
  rows_.push_back(std::move(row));
  return Length();
}

void FieldTable::CutToDeclared() {
  if (Length() > declaredLength_) rows_.resize(declaredLength_);
}

void FieldTable::Clear() {
  rows_.clear();
  declaredLength_ = 0;
}

}  // namespace quarto::store

/*
 * Helpers on field selections for the dump: whether one holds no field, building one from field
 * numbers, and comparing two. All three look only at the unnumbered flag and positions 1 to
 * kMaxFields.
 */
#include "exchange/dump_state.h"

#include <cstddef>
#include <vector>

#include "store/field_table.h"

namespace quarto::exchange {

bool IsLabelsOnly(const store::FieldSelection& selection) {
  // Selected unnumbered fields mean more than keys are written.
  if (selection.unnumbered) return false;
  for (int field = 1; field <= store::FieldTable::kMaxFields; ++field) {
    if (selection.Holds(field)) return false;
  }
  return true;
}

store::FieldSelection SelectFields(const std::vector<int>& fieldNumbers) {
  store::FieldSelection selection;
  for (const int field : fieldNumbers) {
    // Numbers out of range, 0 among them, are dropped; a duplicate sets the same bit again.
    if (field >= 1 && field <= store::FieldTable::kMaxFields) {
      selection.numbers.set(static_cast<std::size_t>(field));
    }
  }
  return selection;
}

bool SameSelection(const store::FieldSelection& a, const store::FieldSelection& b) {
  if (a.unnumbered != b.unnumbered) return false;
  // Position 0 is no field: a full selection may have it set, a chosen one not.
  for (int field = 1; field <= store::FieldTable::kMaxFields; ++field) {
    if (a.Holds(field) != b.Holds(field)) return false;
  }
  return true;
}

}  // namespace quarto::exchange

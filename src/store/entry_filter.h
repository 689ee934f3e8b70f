// Which entries count when stepping through the file set. The store knows nothing of search
// patterns: the active pattern reaches the scanner through this small interface.
#pragma once

#include <bitset>

#include "store/entry.h"
#include "store/field_table.h"

namespace quarto::store {

// A set of field numbers 1..36.
using FieldNumbers = std::bitset<FieldTable::kMaxFields + 1>;

class EntryFilter {
 public:
  virtual ~EntryFilter() = default;
  // False when every entry passes; the scanner then need not read an entry's fields to decide.
  virtual bool Restricts() const = 0;
  // Decides for an entry whose fields have been read.
  virtual bool Passes(const Entry& entry) const = 0;
  // True when Passes looks at no values but those of the fields it puts in `fields` (besides
  // the type and the key): the scanner may then read only those to decide.
  virtual bool LooksOnlyAt(FieldNumbers& /*fields*/) const { return false; }
};

// Lets every entry pass: no pattern, or the pattern switched off for a while.
class PassEveryEntry : public EntryFilter {
 public:
  bool Restricts() const override { return false; }
  bool Passes(const Entry&) const override { return true; }
};

}  // namespace quarto::store

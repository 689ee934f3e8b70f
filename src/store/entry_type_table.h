// The declared entry types with their required and optional fields. Only a declared type makes
// an "@" line an entry header.
#pragma once

#include <string>
#include <vector>

#include "store/named_table.h"

namespace quarto::store {

struct EntryTypeDefinition {
  std::string name;  // lower case, no blanks
  // Field numbers in declaration order: positive for a required field, negated for an optional
  // one. Declared fields in neither part are ignored for this type.
  std::vector<int> fields;
};

class EntryTypeTable : public NamedTable<EntryTypeDefinition, 36> {
 public:
  static constexpr int kMaxTypes = kCapacity;
  static constexpr int kMaxFieldsPerType = 36;
};

}  // namespace quarto::store

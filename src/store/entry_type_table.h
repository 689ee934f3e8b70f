// The declared entry types with their required and optional fields. Only a declared type makes
// an "@" line an entry header.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarto::store {

struct EntryTypeDefinition {
  std::string name;  // lower case, no blanks
  // Field numbers in declaration order: positive for a required field, negated for an optional
  // one. Declared fields in neither part are ignored for this type.
  std::vector<int> fields;
};

class EntryTypeTable {
 public:
  static constexpr int kMaxTypes = 36;
  static constexpr int kMaxFieldsPerType = 36;

  int Length() const { return static_cast<int>(rows_.size()); }
  bool Empty() const { return rows_.empty(); }
  bool Full() const { return Length() >= kMaxTypes; }

  // Rows are numbered from 1.
  const EntryTypeDefinition& Row(int typeNumber) const { return rows_.at(typeNumber - 1); }
  EntryTypeDefinition& Row(int typeNumber) { return rows_.at(typeNumber - 1); }

  // The type number of `name` (exact comparison), 0 when there is none.
  int Find(std::string_view name) const;
  // Appends a row and returns its number; 0 when the table is full.
  int Append(EntryTypeDefinition row);

  void Clear() { rows_.clear(); }

 private:
  std::vector<EntryTypeDefinition> rows_;
};

}  // namespace quarto::store

// The declared fields: a field number is a row of this table (1 up to 36) and is how every part
// of the program refers to a field. The reader may append rows for undeclared names it meets;
// they are cut off again whenever a new entry is read.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "store/named_table.h"

namespace quarto::store {

struct FieldDefinition {
  std::string name;     // lower case, no blanks
  bool cap = false;     // capitalised automatically when AutoCapitalize is on
  bool num = false;     // compared as a number by the pattern match
  bool author = false;  // holds person names
};

// True when `name` may be typed as a field's name: lower case letters a-z, digits, "-", "_" and
// ":", as in "urldate" or "langid".
inline bool IsFieldName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == ':';
  });
}
// What a prompt for field names says to a name IsFieldName refuses; beside the rule it states.
inline constexpr const char* kBadFieldNameMessage =
    " A field name is made of letters a-z, digits, \"-\", \"_\" and \":\"! ";

class FieldTable : public NamedTable<FieldDefinition, 36> {
 public:
  static constexpr int kMaxFields = kCapacity;

  // The rows the configuration declared; rows after them were added by the reader.
  int DeclaredLength() const { return declaredLength_; }
  void MarkAllDeclared() { declaredLength_ = Length(); }
  void CutToDeclared() {
    if (Length() > declaredLength_) rows_.resize(declaredLength_);
  }

  void Clear() {
    NamedTable::Clear();
    declaredLength_ = 0;
  }

 private:
  int declaredLength_ = 0;
};

}  // namespace quarto::store

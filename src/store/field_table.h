// The declared fields: a field number is a row of this table (1 up to 36) and is how every part
// of the program refers to a field. The reader may append rows for undeclared names it meets;
// they are cut off again whenever a new entry is read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarto::store {

struct FieldDefinition {
  std::string name;     // lower case, no blanks
  bool cap = false;     // capitalised automatically when AutoCapitalize is on
  bool num = false;     // compared as a number by the pattern match
  bool author = false;  // holds person names
};

class FieldTable {
 public:
  static constexpr int kMaxFields = 36;

  int Length() const { return static_cast<int>(rows_.size()); }
  bool Empty() const { return rows_.empty(); }
  bool Full() const { return Length() >= kMaxFields; }

  // Rows are numbered from 1.
  const FieldDefinition& Row(int fieldNumber) const { return rows_.at(fieldNumber - 1); }
  FieldDefinition& Row(int fieldNumber) { return rows_.at(fieldNumber - 1); }

  // The field number of `name` (exact comparison), 0 when there is none.
  int Find(std::string_view name) const;
  // Appends a row and returns its number; 0 when the table is full.
  int Append(FieldDefinition row);

  // The rows the configuration declared; rows after them were added by the reader.
  int DeclaredLength() const { return declaredLength_; }
  void MarkAllDeclared() { declaredLength_ = Length(); }
  void CutToDeclared();

  void Clear();

 private:
  std::vector<FieldDefinition> rows_;
  int declaredLength_ = 0;
};

}  // namespace quarto::store

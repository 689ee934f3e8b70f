// The declared entry types with their required and optional fields, and which "@" names open an
// entry: the declared ones, and with undeclared types shown, any other name but those of string
// definitions, preambles and comments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/named_table.h"

namespace quarto::store {

struct EntryTypeDefinition {
  std::string name;  // lower case, no blanks
  // Field numbers in declaration order: positive for a required field, negated for an optional
  // one. Declared fields in neither part are ignored for this type.
  std::vector<int> fields;
};

// True when `type` (lower case, no blanks) may name an entry although no table declares it: a
// name BibTeX would take for an entry type, other than "string", "preamble" and "comment", which
// open text that is no entry.
bool IsUndeclaredEntryType(std::string_view type);

class EntryTypeTable : public NamedTable<EntryTypeDefinition, 36> {
 public:
  static constexpr int kMaxTypes = kCapacity;
  static constexpr int kMaxFieldsPerType = 36;

  // Whether entries of types the table does not declare are entries too.
  void SetUndeclaredShown(bool shown) { undeclaredShown_ = shown; }
  bool UndeclaredShown() const { return undeclaredShown_; }

  // True when `type` (lower case, no blanks) makes an "@" line an entry header: the question
  // every reader of headers asks, so that each of them numbers the entries alike.
  bool OpensEntry(std::string_view type) const {
    return Find(type) > 0 || (undeclaredShown_ && IsUndeclaredEntryType(type));
  }

  // The definition of `type`: its row, or for a type the table does not declare, one without
  // required or optional fields.
  EntryTypeDefinition DefinitionOf(std::string_view type) const;

 private:
  bool undeclaredShown_ = false;
};

}  // namespace quarto::store

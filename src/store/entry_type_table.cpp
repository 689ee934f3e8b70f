#include "store/entry_type_table.h"

#include <algorithm>
#include <array>

namespace quarto::store {

namespace {

// Words after an "@" that open no entry whatever the table declares.
constexpr std::array<std::string_view, 3> kNoEntryWords = {"string", "preamble", "comment"};

// Characters BibTeX does not allow in a name. "(" and "," matter most: in "@misc(key, title={x})"
// the first "{" is the delimiter, and the text before it is no type.
constexpr std::string_view kNotInName = "\"#%'(),={}";

}  // namespace

bool IsUndeclaredEntryType(std::string_view type) {
  if (type.empty()) return false;
  const bool nameLike = std::none_of(type.begin(), type.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F ||
           kNotInName.find(c) != std::string_view::npos;
  });
  return nameLike &&
         std::find(kNoEntryWords.begin(), kNoEntryWords.end(), type) == kNoEntryWords.end();
}

EntryTypeDefinition EntryTypeTable::DefinitionOf(std::string_view type) const {
  if (const int row = Find(type); row > 0) return Row(row);
  return EntryTypeDefinition{.name = std::string(type), .fields = {}};
}

}  // namespace quarto::store

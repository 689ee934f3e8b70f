// Small pieces the sort tests share: a one-term pattern written as a real pattern file, and a
// field table with the usual names.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "search/pattern.h"
#include "search/pattern_record.h"
#include "search/sort_key_record.h"
#include "store/field_table.h"
#include "support/temp_dir.h"

namespace quarto::search {

inline void PrintTo(const SortKeyRecord& r, std::ostream* os) {
  *os << "{" << r.passes << " " << r.number << " \"" << r.key << "\" \"" << r.keyValue << "\"}";
}

// author = 1, title = 2, year = 3, journal = 4.
inline store::FieldTable SortFields() {
  store::FieldTable fields;
  for (const char* name : {"author", "title", "year", "journal"}) {
    fields.Append(store::FieldDefinition{.name = name});
  }
  fields.MarkAllDeclared();
  return fields;
}

// An active pattern of one term: field `fieldNumber` contains `text`.
inline Pattern FieldContains(int fieldNumber, const std::string& text) {
  Pattern pattern;
  pattern.program[0] = 1;
  pattern.programLength = 1;
  pattern.termCount = 1;
  pattern.depth = 1;
  pattern.texts[0] = text;
  pattern.fieldCounts[0] = 1;
  pattern.fieldLists[0][0] = static_cast<std::uint8_t>(fieldNumber);
  pattern.active = true;
  return pattern;
}

// Writes `pattern` as the pattern file `name` in `dir`; returns its full path.
inline std::string WritePatternFile(const testing::TempDir& dir, std::string_view name,
                                    const Pattern& pattern) {
  const PatternRecord record = EncodePattern(pattern);
  return dir.Write(name,
                   std::string_view(reinterpret_cast<const char*>(record.data()), record.size()));
}

}  // namespace quarto::search

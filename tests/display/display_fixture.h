// Hand-built display format code and entries for the entry display tests, so they stand alone
// from the format compiler: the byte codes are written exactly as the compiled format holds them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/fatal.h"
#include "screen/attributes.h"
#include "store/entry.h"
#include "store/entry_type_table.h"
#include "store/field_table.h"

namespace quarto::display::display_testing {

using Code = std::vector<std::uint8_t>;

inline Code operator+(Code left, const Code& right) {
  left.insert(left.end(), right.begin(), right.end());
  return left;
}

inline Code Text(std::string_view text) {
  return Code(text.begin(), text.end());
}
inline Code Value(int field) {
  return {7, static_cast<std::uint8_t>(128 + field)};
}
inline Code NameValue(int field) {
  return {11, static_cast<std::uint8_t>(128 + field)};
}
inline Code FieldByte(int field) {
  return {static_cast<std::uint8_t>(128 + field)};
}
inline Code TypeByte(int type) {
  return {static_cast<std::uint8_t>(50 + type)};
}
inline Code Cr(int count) {
  return {3, static_cast<std::uint8_t>(count)};
}
inline const Code kEol = {13};
inline Code Bold(const Code& inner) {
  return Code{1} + inner + Code{2};
}
inline Code Colour(screen::Attr attr, const Code& inner) {
  return Code{12, attr} + inner + Code{2};
}
// A conditional group opened at `level` (1 + the groups around it); \elseif and \else are
// Group(5, ...), \else with an empty condition.
inline Code Group(std::uint8_t start, const Code& condition, const Code& inner, int level = 1) {
  return Code{start} + condition + Code{6} + inner + Code{static_cast<std::uint8_t>(201 + level)};
}
inline Code If(const Code& condition, const Code& inner, int level = 1) {
  return Group(4, condition, inner, level);
}
inline Code ElseIf(const Code& condition, const Code& inner, int level = 1) {
  return Group(5, condition, inner, level);
}
inline Code Else(const Code& inner, int level = 1) {
  return Group(5, {}, inner, level);
}

// The vocabulary of the tests.
enum FieldNumber { kTitle = 1, kAuthor, kEditor, kNote, kYear };
enum TypeNumber { kBook = 1, kArticle, kNoteType };

inline store::FieldTable TestFields() {
  store::FieldTable fields;
  for (const char* name : {"title", "author", "editor", "note", "year"})
    fields.Append({name});
  fields.MarkAllDeclared();
  return fields;
}

inline store::EntryTypeTable TestTypes() {
  store::EntryTypeTable types;
  for (const char* name : {"book", "article", "note"})
    types.Append({name, {}});
  return types;
}

inline store::Entry MakeEntry(std::string type, std::string key,
                              const std::vector<std::pair<int, std::string>>& values) {
  store::Entry entry;
  entry.entryType = std::move(type);
  entry.key = std::move(key);
  const store::FieldTable fields = TestFields();
  for (const auto& [field, value] : values) {
    entry.slots.push_back({fields.Row(field).name, value});
    entry.slotOf.at(field) = entry.SlotCount();
  }
  return entry;
}

// The message of the Fatal a call throws; empty when it returns.
template <typename Call>
std::string FatalMessageOf(Call call) {
  try {
    call();
  } catch (const Fatal& fatal) {
    return fatal.what();
  }
  return {};
}

}  // namespace quarto::display::display_testing

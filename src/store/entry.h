// One bibliography entry in memory: type, key, every field in the order it was read, and its
// place in the file set. Values are held whole, whatever their length; display, search and the
// one-line editors use the short form (the first 255 characters) where a line is enough.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/field_table.h"

namespace quarto::store {

struct EntrySlot {
  std::string name;   // lower case, as the file spelt it; empty for unparsed text
  std::string value;  // the full value, outer delimiters removed
  // Text inside the entry that is not a field (a "%" comment, stray words), kept as the file
  // holds it, its lines joined by "\n": written back after the field read before it. No field
  // number ever refers to it.
  bool unparsed = false;
};

struct Entry {
  static constexpr std::size_t kShortLength = 255;

  // Logical number: entries passing the active pattern up to and including this one; 0 = before
  // the first entry.
  std::uint32_t number = 0;
  // Physical number: entry headers passed since the start of the first file; 0 = before the first.
  std::uint32_t position = 0;
  // The line of the file on which the header was found.
  std::int32_t lineNumber = 0;

  std::string key;        // blanks removed; "{UnNamed}" for an entry without a key
  std::string entryType;  // lower case, no blanks

  // Every field in reading order, however many, with the unparsed text between them. A slot that
  // no field number refers to (its name did not fit in the field table, or a later slot names the
  // same field) is still kept, so that nothing read is lost when the entry is written back.
  std::vector<EntrySlot> slots;
  // For each field number 1..36, the 1-based slot holding its value, or 0.
  std::array<int, FieldTable::kMaxFields + 1> slotOf{};

  int SlotCount() const { return static_cast<int>(slots.size()); }
  bool Has(int fieldNumber) const { return slotOf.at(fieldNumber) > 0; }
  // The full value of field `fieldNumber`; empty when the entry has no such field.
  const std::string& Value(int fieldNumber) const;
  // The first 255 characters of the value.
  std::string_view ShortValue(int fieldNumber) const;
  // True when the value is longer than its short form.
  bool IsLong(int fieldNumber) const { return Value(fieldNumber).size() > kShortLength; }
};

// The key given to an entry that has none.
inline constexpr std::string_view kUnNamedKey = "{UnNamed}";

// Empties the entry's fields and numbers and cuts the field table back to its declared length.
// Key, type and line number stay as they were.
void ClearEntry(Entry& entry, FieldTable& fields);

}  // namespace quarto::store

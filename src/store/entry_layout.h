// Where every part of one entry's text stands, byte for byte, so that an edit can change the
// bytes of the parts it changes and keep all others. The text runs from the entry's "@" to just
// after its closer, in the file's encoding. Fields are taken apart by the reader's own rules
// (the same header, value and unparsed-text scans), so the parts found are the slots the reader
// makes of the same text, in the same order.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quarto::store {

// Bytes [begin, end) of an entry's text.
struct TextSpan {
  std::size_t begin = 0;
  std::size_t end = 0;

  std::size_t Size() const { return end > begin ? end - begin : 0; }
  bool Empty() const { return end <= begin; }
  std::string_view Of(std::string_view text) const { return text.substr(begin, Size()); }
  bool operator==(const TextSpan&) const = default;
};

inline constexpr std::size_t kNoPosition = std::string_view::npos;

// One slot's text: a field, or text inside the entry that is no field (a comment, stray words).
struct FieldLayout {
  bool unparsed = false;
  // Unparsed text: `value` alone is set, from its first character to its last.
  TextSpan name;                     // the name as written
  std::size_t equals = kNoPosition;  // the "="
  // From the value's first character (its opening delimiter) to just after its last (the
  // closing delimiter, as a rule).
  TextSpan value;
  char delimiter = 0;  // "{" or '"' when the value begins with one; 0 for a bare value
  // What the reader keeps of a delimited value: between the opening delimiter and the last
  // closing one. The whole value when it is bare.
  TextSpan inner;
  // The value is more than one piece: "#" concatenation, or text outside its delimiters.
  bool concatenated = false;
  // The value's delimiter group was never closed.
  bool unclosed = false;
  std::size_t comma = kNoPosition;  // the comma that ends the field; none before a closer
  std::size_t lineStart = 0;        // where the line that holds its name begins
  bool firstOnLine = false;         // only blanks stand before it on its line
  bool lastOnLine = false;          // only blanks stand after it (and its comma) on its line
  bool multiLine = false;           // its value goes over more than one line

  // Just after the field: after its comma when it has one.
  std::size_t End() const { return comma != kNoPosition ? comma + 1 : value.end; }
};

// How the entry writes its fields' names, when all of them alike, or its type.
enum class NameCase { kLower, kUpper, kCapitalised };

// `name` (lower case) written in `nameCase`.
std::string WrittenInCase(std::string_view name, NameCase nameCase);

struct EntryLayout {
  TextSpan type;                   // the type as written, blanks around it left out
  std::size_t open = kNoPosition;  // the entry's opening delimiter
  TextSpan key;                    // the key as written, blanks around it left out
  // The header is not one the reader takes as it stands: no delimiter or no type before it, or
  // neither a comma nor the closer on the header line (the reader then looks at the next line).
  bool headerRepaired = false;
  // The slots in the reader's order.
  std::vector<FieldLayout> fields;
  std::size_t closer = kNoPosition;  // the entry's closer; none when the text ends without it
  std::string lineEnd = "\n";        // the ending of the entry's first line: "\n" or "\r\n"
  bool trailingComma = false;        // the last field is followed by a comma

  // The style an added field follows: the indentation of fields that begin their line (empty
  // when none does), where they put "=" when they line it up (bytes from the line's start; 0
  // when they do not), else the blanks around it, the delimiter most values have, and names in
  // capitals; the letter case of the type in the header.
  std::string indent;
  std::size_t equalsColumn = 0;
  std::string beforeEquals = " ";
  std::string afterEquals = " ";
  char usualDelimiter = 0;
  NameCase nameCase = NameCase::kLower;
  NameCase typeCase = NameCase::kLower;

  // The index in `fields` of the last slot that is a field; -1 when there is none.
  int LastField() const;
};

// Maps `text`, one entry from its "@" to just after its closer.
EntryLayout ParseEntryLayout(std::string_view text);

}  // namespace quarto::store

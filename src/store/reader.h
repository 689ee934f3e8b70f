// Turns the text of one BibTeX entry into an Entry: the header the scanner found, then (when
// asked) every field, reading on through the open file for as long as the entry lasts: up to its
// closer, or to a line that opens an entry of a declared type when the closer is missing.
// Tolerant: it never reports a syntax error, and text it cannot take as a field is kept as it
// stands between the fields.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "common/encoding.h"
#include "store/entry.h"
#include "store/entry_filter.h"
#include "store/field_table.h"
#include "store/line_pass.h"
#include "store/reading_state.h"

namespace quarto::store {

// Translates a value just read in place (accent commands to 8-bit characters); `authorField`
// tells whether the field holds person names.
using ValueTranslator = std::function<void(std::string& value, bool authorField)>;

struct ReadContext {
  ReadContext(ReadingState& readingState, FieldTable& fieldTable)
      : state(readingState), fields(fieldTable) {}

  ReadingState& state;
  // Undeclared field names met while reading are appended here while it has room.
  FieldTable& fields;
  // Read the fields even when the caller asks for the header only.
  bool alwaysReadFields = false;
  // The file's encoding: type, key, names, values and unparsed text are decoded from it to UTF-8
  // before anything else looks at them.
  text::Encoding encoding = text::Encoding::kUtf8;
  // Empty when values are kept as read.
  ValueTranslator translateIn;
  // When set, only the values of these fields are kept; the others are passed over by the same
  // rules without being taken, and get no slot. The entry still ends on the same line with the
  // same rest, and (unless onlyDeclaredNames) the field table grows by the same names.
  const FieldNumbers* onlyFields = nullptr;
  // Set with onlyFields when every chosen field is a declared one whose name no earlier row
  // has: a name is then compared with the chosen fields' names alone, and a field passed over
  // is neither looked up nor added to the field table.
  bool onlyDeclaredNames = false;
  // With onlyDeclaredNames, how the lines that hold nothing but fields not chosen are passed:
  // many at once as the header-only scan passes them, or one at a time as any other line.
  LinePass unchosenLines = LinePass::kLineByLine;
};

// Where the parts of an entry's header line lie.
struct HeaderParts {
  std::size_t open = std::string::npos;  // the delimiter: the first "{", else the first "("
  char entryCloser = 0;                  // "}" or ")"; 0 when the line has no delimiter
  std::size_t keyStart = 0;              // the key's text, blanks still in it
  std::size_t keyEnd = 0;
  std::size_t restStart = 0;    // where the text after the key begins
  bool closedInHeader = false;  // the closer came before any comma: no fields follow
  // The line held neither a comma nor the closer, so the file's next line was looked at.
  bool lookedAtNextLine = false;
};

// Takes a header line apart in place: tabs become blanks and trailing blanks go. When the line
// holds neither a comma nor the entry's closer, the key may stand on the next line, so the next
// non-empty line of the file is appended first, unless it begins with a field's name and "=" or
// with an "@": the key then ends with the line, and the file is left just after it. The entry
// reader and the entry end finder both start here, so they agree on where an entry's fields
// begin.
HeaderParts TakeHeaderApart(std::string& header, ReadingState& state);
// Sets `entry.entryType` (when the line names one) and `entry.key` from a header taken apart.
void SetTypeAndKey(Entry& entry, std::string_view header, const HeaderParts& parts);

// Fills `entry.entryType` and `entry.key` from `headerLine`; with `readFields` (or
// alwaysReadFields) also every field, and then leaves whatever follows the entry on its last
// line in the pending line, so that a header there is still found. The header-only form changes
// nothing else, the pending line included.
void ReadEntry(Entry& entry, std::string_view headerLine, bool readFields, ReadContext& context);

// When `line` is empty, fills it with the next line of the file that is not empty once tabs are
// blanks and blanks at both ends are removed; every line read counts in the line counter. A line
// that is not empty is left as it is. Returns whether the file has ended.
bool ReadContinuation(std::string& line, ReadingState& state);
inline bool ReadContinuation(std::string& line, ReadContext& context) {
  return ReadContinuation(line, context.state);
}

}  // namespace quarto::store

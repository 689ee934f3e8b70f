// Where a field value ends: the one scan that both the entry reader and the entry end finder use,
// so that reading an entry and skipping over it always stop at the same character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quarto::store {

// What the scan of one value has seen so far, carried from line to line.
struct ValueScan {
  int depth = 0;
  char closer = 0;         // closes the group at depth 1; 0 while no group was opened
  bool delimited = false;  // a brace or quote group was met
  bool bare = false;       // a non-blank character was met outside any group
  bool ended = false;      // a "," at depth 0 or the entry's closer ended the value
  // The value ended where the next field's name begins: the comma between them is missing.
  bool atField = false;
};

// Where the "=" stands when `rest` begins with a field's name and its "=": characters BibTeX
// allows in a name (not a blank, nor any of "#%'(),={}), then blanks, then "="; npos otherwise.
std::size_t FieldNameEquals(std::string_view rest);
inline bool StartsWithFieldName(std::string_view rest) {
  return FieldNameEquals(rest) != std::string_view::npos;
}

// A backslash before one of these is an escape: the pair is text, never a delimiter.
inline bool IsEscapedByBackslash(char c) {
  return c == '\\' || c == '{' || c == '}' || c == '%' || c == '"';
}

// Scans `rest` from its start until the value ends: a "," at depth 0, or a ")" or "}" at depth 0,
// which closes the entry too (the depth becomes -1), or, once the value holds something, a field's
// name and "=" at depth 0 after a blank or at the start of a line (its comma forgotten). Returns
// the position of the character that ended it, or npos when the whole line belongs to the value.
// Called while the value has not ended.
std::size_t ScanValuePiece(std::string_view rest, ValueScan& scan);

// How much of the piece a value that ended at `end` used up: the "," or closer that ended it
// goes with it, the name of the next field does not.
inline std::size_t UsedUpTo(std::size_t end, const ValueScan& scan) {
  return scan.atField ? end : end + 1;
}

// Text in an entry where a field's name should stand but does not (a "%" comment, stray words):
// it lasts to the end of its line, and on over the next lines while a brace group opened in it
// stays open, unless the entry's closer at depth 0 ends it and the entry together. Braces count
// as in a value, escapes included; quotes do not.
struct UnparsedScan {
  int depth = 0;
};

// Scans one line's part of such text. Returns the position of the entry's closer (`entryCloser`,
// or either closer when it is 0) when it ends the text and the entry, else npos: the whole of
// `rest` belongs to the text, which goes on to the next line while `scan.depth` is above 0.
std::size_t ScanUnparsedPiece(std::string_view rest, UnparsedScan& scan, char entryCloser);

}  // namespace quarto::store

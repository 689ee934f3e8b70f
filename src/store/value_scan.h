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
};

// A backslash before one of these is an escape: the pair is text, never a delimiter.
inline bool IsEscapedByBackslash(char c) {
  return c == '\\' || c == '{' || c == '}' || c == '%' || c == '"';
}

// Scans `rest` from its start until the value ends: a "," at depth 0, or a ")" or "}" at depth 0,
// which closes the entry too (the depth becomes -1). Returns the position of the character that
// ended it, or npos when the whole line belongs to the value. Called while the value has not
// ended.
std::size_t ScanValuePiece(std::string_view rest, ValueScan& scan);

}  // namespace quarto::store

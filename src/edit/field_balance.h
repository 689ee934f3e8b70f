// The brace test and repair for whole field values: unlike a one-line text, a value must close
// each brace after opening it, and a value that begins with "@" is the text of a whole entry.
#pragma once

#include <string>
#include <string_view>

#include "edit/brace_balance.h"

namespace quarto::edit {

// A character counts as escaped when a backslash stands right before it. Outside an entry
// text, a "}" that closes more than was opened makes the value unbalanced whatever follows;
// `hasQuote` tells whether an unescaped double quote occurs. For an entry text ("@...") every
// "{" or opening quote must be closed in order; `hasQuote` is then always false.
LineBalance CheckFieldBalance(std::string_view value);

// Drops the surplus "}" (at the start, and wherever one closes more than was opened) and
// appends the missing closing braces. In an entry text, a "}" met directly inside a quoted
// part closes it as a double quote instead. Values of any length are kept whole.
void RepairFieldBraces(std::string& value);

}  // namespace quarto::edit

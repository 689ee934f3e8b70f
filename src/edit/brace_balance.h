// The brace test and repair for one-line texts: whatever the line editor hands back ends up in
// BibTeX entries or pattern files, where an unbalanced brace would swallow what follows.
#pragma once

#include <string>
#include <string_view>

#include "store/value_balance.h"

namespace quarto::edit {

// Balanced, and whether an unescaped double quote occurs.
using LineBalance = store::ValueBalance;

// Escaped braces and quotes ("\{", "\}", "\"") do not count; a backslash pairs with the
// character after it as in field values, so the brace after "\\" counts. A text that begins with
// "@" is a whole entry and must close what it opens, in order; any other text only needs as many
// "{" as "}".
LineBalance CheckLineBalance(std::string_view text);

// Adds "{" at the front or "}" at the end until the counts match. A text already at 255
// characters loses its run of surplus braces at the end or the front instead (a single surplus
// brace when there is no such run); the result is always balanced.
void RepairLineBraces(std::string& text);

}  // namespace quarto::edit

// The brace test and repair for one-line texts: whatever the line editor hands back ends up in
// BibTeX entries or pattern files, where an unbalanced brace would swallow what follows.
#pragma once

#include <string>
#include <string_view>

namespace quarto::edit {

struct LineBalance {
  bool balanced = true;
  // The text holds a double quote that is not escaped by a backslash; the entry writer must
  // then delimit the value with braces. Always false for the text of a whole entry.
  bool hasQuote = false;
  bool operator==(const LineBalance&) const = default;
};

// Escaped braces and quotes ("\{", "\}", "\"") do not count. A text that begins with "@" is a
// whole entry and must close what it opens, in order; any other text only needs as many "{"
// as "}".
LineBalance CheckLineBalance(std::string_view text);

// Adds "{" at the front or "}" at the end until the counts match. A text already at 255
// characters loses its run of surplus braces at the end or the front instead (a single surplus
// brace when there is no such run); the result is always balanced.
void RepairLineBraces(std::string& text);

}  // namespace quarto::edit

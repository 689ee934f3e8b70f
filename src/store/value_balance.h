// The brace rule for field values, in one place for the field editor (which tests and repairs
// what the user typed) and the writer (which tests every value again on its way into a file).
// A value must read back alike in this program's reader, where a backslash pairs with the
// character after it, and in BibTeX, which knows no escapes and counts every brace.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quarto::store {

struct ValueBalance {
  bool balanced = true;
  // The text holds a double quote that is not escaped by a backslash. Always false for the
  // text of a whole entry.
  bool hasQuote = false;
  bool operator==(const ValueBalance&) const = default;
};

// Walks `text` as the reader reads a value: a backslash pairs with the character after it, so
// "\\" is a backslash pair and a brace or quote right after it counts. Calls
// `visit(position, escaped)` for every "{", "}" and double quote; `escaped` when a backslash
// pairs with it.
template <typename Visit>
void ForEachBraceOrQuote(std::string_view text, Visit&& visit) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool escaped = text[i] == '\\' && i + 1 < text.size();
    if (escaped) ++i;
    const char c = text[i];
    if (c == '{' || c == '}' || c == '"') visit(i, escaped);
  }
}

// True when `text` cannot be written between double quotes: it holds an unescaped double quote
// (the reader would end the value there), or one outside all braces, escaped or not (BibTeX,
// counting every brace, would).
bool QuoteEndsQuotedValue(std::string_view text);

// Balanced means: for the reader, each unescaped "}" closes an earlier "{" and every "{" is
// closed; for BibTeX the same holds with escaped braces counted too. A value that begins with
// "@" is the text of a whole entry (written without delimiters): every "{" or opening quote
// must be closed in order, and `hasQuote` is false. Otherwise `hasQuote` tells whether an
// unescaped double quote occurs before the first "}" that closes too much.
ValueBalance CheckFieldBalance(std::string_view value);

// Makes the value pass CheckFieldBalance, keeping as much of it as it can: a "}" that closes
// nothing is dropped, and so is an escaped "}" that closes no escaped "{"; what is still open
// is closed at the end ("\}" for an escaped "{"; in an entry text an escaped "{" left open is
// dropped instead, since its end is outside any group). In an entry text a "}" met directly
// inside a quoted part closes it as a double quote. Values of any length are kept whole.
void RepairFieldBraces(std::string& value);

}  // namespace quarto::store

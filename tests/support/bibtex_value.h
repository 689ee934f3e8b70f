// Reads a field's braced value the way BibTeX does, as a check that what the writer wrote means
// the same to BibTeX as to this program: BibTeX knows no escapes, so every "{" and "}" counts,
// a backslash before it or not.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quarto::testing {

// The value of the first field written as `name = {...}` in `text`, up to the brace that closes
// its opening one; nothing when the text ends first.
inline std::optional<std::string> BibTeXBracedValue(std::string_view text, std::string_view name) {
  const std::string start = std::string(name) + " = {";
  const std::size_t open = text.find(start);
  if (open == std::string_view::npos) return std::nullopt;
  const std::size_t valueStart = open + start.size();
  int depth = 1;
  for (std::size_t i = valueStart; i < text.size(); ++i) {
    if (text[i] == '{') ++depth;
    if (text[i] == '}' && --depth == 0) return std::string(text.substr(valueStart, i - valueStart));
  }
  return std::nullopt;
}

}  // namespace quarto::testing

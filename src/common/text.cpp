/*
 * Byte-wise helpers that treat a string as plain `char` values with no UTF-8 decoding: the case
 * functions map each byte through the header's ASCII helpers, and `Split` and `RemoveChars`
 * compare single bytes. The trims return views into the caller's text, so they must not outlive
 * it.
 */
#include "common/text.h"

#include <algorithm>

namespace quarto::text {

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), AsciiLower);
  return out;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), AsciiUpper);
  return out;
}

std::string RemoveBlanks(std::string_view s) {
  return RemoveChars(s, " ");
}

std::string RemoveChars(std::string_view s, std::string_view chars) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (chars.find(c) == std::string_view::npos) out.push_back(c);
  }
  return out;
}

std::string TabsToBlanks(std::string_view s) {
  std::string out(s);
  std::replace(out.begin(), out.end(), kTab, kBlank);
  return out;
}

std::string_view TrimLeft(std::string_view s, char c) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == c)
    ++i;
  return s.substr(i);
}

std::string_view TrimRight(std::string_view s, char c) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == c)
    --n;
  return s.substr(0, n);
}

std::string_view Trim(std::string_view s, char c) {
  // Trims the right end first, then the left; a text made only of `c` gives an empty view.
  return TrimLeft(TrimRight(s, c), c);
}

bool Contains(std::string_view s, std::string_view part) {
  return s.find(part) != std::string_view::npos;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

int Count(std::string_view s, char c) {
  return static_cast<int>(std::count(s.begin(), s.end(), c));
}

std::vector<std::string> Split(std::string_view s, std::string_view separators, bool skipEmpty) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  // Runs one past the end so the last piece is pushed too: "a,,b" split at "," gives "a", "", "b"
  // ("a", "b" with `skipEmpty`), and an empty text gives one empty piece unless `skipEmpty`.
  for (std::size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || separators.find(s[i]) != std::string_view::npos) {
      if (!skipEmpty || i > start) pieces.emplace_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return pieces;
}

}  // namespace quarto::text

#include "store/label_match.h"

#include <algorithm>

#include "common/text.h"

namespace quarto::store {

namespace {

bool SameLetters(char a, char b) {
  return text::AsciiLower(a) == text::AsciiLower(b);
}

// The first place where `part` occurs in `s`, letters compared without regard to case.
std::size_t FindIgnoringCase(std::string_view s, std::string_view part) {
  const auto found = std::search(s.begin(), s.end(), part.begin(), part.end(), SameLetters);
  return found == s.end() && !part.empty() ? std::string_view::npos
                                           : static_cast<std::size_t>(found - s.begin());
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SameLetters);
}

}  // namespace

std::string HeaderKeyText(std::string_view headerLine) {
  // The delimiter as the scanner finds it: a "(" counts only on a line without "{".
  std::size_t open = headerLine.find('{');
  if (open == std::string_view::npos) open = headerLine.find('(');
  if (open == std::string_view::npos) return {};
  const char closer = headerLine[open] == '{' ? '}' : ')';
  const std::string_view afterOpen = headerLine.substr(open + 1);
  const std::size_t end = afterOpen.find_first_of(std::string{',', closer});
  return text::RemoveBlanks(afterOpen.substr(0, end));
}

bool HeaderMatchesLabel(std::string_view headerLine, std::string_view label) {
  const bool atStart = !label.empty() && label.front() == '<';
  if (atStart) label.remove_prefix(1);
  const bool atEnd = !label.empty() && label.back() == '>';
  if (atEnd) label.remove_suffix(1);

  if (!atStart && !atEnd) return FindIgnoringCase(headerLine, label) != std::string_view::npos;

  const std::string key = HeaderKeyText(headerLine);
  if (atStart && atEnd) return EqualIgnoringCase(key, label);
  if (label.size() > key.size()) return false;
  if (atStart) return EqualIgnoringCase(std::string_view(key).substr(0, label.size()), label);
  return EqualIgnoringCase(std::string_view(key).substr(key.size() - label.size()), label);
}

}  // namespace quarto::store

#include "store/label_match.h"

#include <algorithm>

#include "common/fold.h"
#include "common/text.h"

namespace quarto::store {

namespace {

bool SameLetters(char a, char b) {
  return text::AsciiLower(a) == text::AsciiLower(b);
}

// How two texts are compared: by their folded forms, or, for a label that folds to nothing (only
// braces or marks), as they are with A-Z read as a-z.
class LabelComparison {
 public:
  explicit LabelComparison(std::string_view label)
      : label_(text::Folded(label)), folded_(!label_.empty() || label.empty()) {
    if (!folded_) label_ = label;
  }

  // True when the label occurs in `s`.
  bool OccursIn(std::string_view s) const {
    if (folded_) return text::Folded(s).find(label_) != std::string::npos;
    return std::search(s.begin(), s.end(), label_.begin(), label_.end(), SameLetters) != s.end();
  }

  enum class Anchor { kWhole, kStart, kEnd };
  // True when the label is the whole of `key`, or its start, or its end.
  bool Fits(std::string_view key, Anchor anchor) const {
    const std::string form = folded_ ? text::Folded(key) : std::string(key);
    const std::string_view k = form;
    if (label_.size() > k.size() || (anchor == Anchor::kWhole && label_.size() != k.size())) {
      return false;
    }
    const std::string_view part =
        anchor == Anchor::kEnd ? k.substr(k.size() - label_.size()) : k.substr(0, label_.size());
    return std::equal(part.begin(), part.end(), label_.begin(), label_.end(), SameLetters);
  }

 private:
  std::string label_;  // folded, or as typed when it folds to nothing
  bool folded_;
};

}  // namespace

std::string_view LabelKeyText(std::string_view headerLine) {
  std::size_t open = headerLine.find('{');
  if (open == std::string_view::npos) open = headerLine.find('(');
  if (open == std::string_view::npos) return {};
  const char closer = headerLine[open] == '{' ? '}' : ')';
  int depth = 0;
  std::size_t end = open + 1;
  for (; end < headerLine.size(); ++end) {
    const char c = headerLine[end];
    if (c == ',' || (c == closer && depth == 0)) break;
    if (c == '{') ++depth;
    if (c == '}' && depth > 0) --depth;
  }
  return headerLine.substr(open + 1, end - open - 1);
}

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

  const LabelComparison comparison(label);
  if (!atStart && !atEnd) return comparison.OccursIn(headerLine);
  using Anchor = LabelComparison::Anchor;
  const Anchor anchor =
      atStart && atEnd ? Anchor::kWhole : (atStart ? Anchor::kStart : Anchor::kEnd);
  return comparison.Fits(text::RemoveBlanks(LabelKeyText(headerLine)), anchor);
}

}  // namespace quarto::store

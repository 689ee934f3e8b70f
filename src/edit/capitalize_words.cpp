#include "edit/capitalize_words.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace quarto::edit {

namespace {

constexpr std::array<std::string_view, 28> kSmallWords = {
    "on",   "of",    "the", "in",   "at", "for",  "a",   "an", "and", "with",
    "over", "under", "as",  "from", "to", "some", "by",  "or", "its", "their",
    "his",  "our",   "her", "vs",   "et", "al",   "der", "de"};

unsigned char AsciiUpper(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// Checked after upper-casing: letters, digits, the characters TeX accent commands are built
// from, and every 8-bit character.
bool IsWordCharacter(unsigned char upper) {
  if ((upper >= 'A' && upper <= 'Z') || (upper >= '0' && upper <= '9')) return true;
  if (upper >= 128 && upper <= 254) return true;
  return upper == 21 ||
         std::string_view("\"#'@\\^_`~").find(static_cast<char>(upper)) != std::string_view::npos;
}

class Capitalizer {
 public:
  Capitalizer(std::string& value, const AccentTables& tables) : value_(value), tables_(tables) {}

  void Run();

 private:
  int Length() const { return static_cast<int>(value_.size()); }
  // The byte at a 1-based position; 0 outside the value.
  unsigned char At(int i) const {
    return i >= 1 && i <= Length()
               ? static_cast<unsigned char>(value_[static_cast<std::size_t>(i - 1)])
               : 0;
  }
  bool Escaped(int i) const { return At(i - 1) == '\\'; }

  void AtWordStart(int i);
  bool FollowsControlWord(int i) const;
  void Capitalize(int i);
  void CapitalizeEightBit(int i);
  void CapitalizeAccentCommand(int i);

  std::string& value_;
  const AccentTables& tables_;
  int depth_ = 0;
  bool wordStart_ = true;
  bool sentenceStart_ = true;
  bool math_ = false;
};

void Capitalizer::Run() {
  const bool entryText = !value_.empty() && value_.front() == '@';
  // An entry text is outside every field until its first brace.
  depth_ = entryText ? -1 : 0;
  // The length changes when an 8-bit letter becomes an accent command.
  for (int i = 1; i <= Length(); ++i) {
    const unsigned char c = AsciiUpper(At(i));
    if (IsWordCharacter(c) && !math_) {
      if (depth_ == 0 && wordStart_) AtWordStart(i);
      wordStart_ = false;
      sentenceStart_ = false;
      continue;
    }
    if ((c == '{' && !Escaped(i)) || (c == '"' && depth_ == -1)) {
      ++depth_;
      sentenceStart_ = false;
    } else if ((c == '}' && !Escaped(i)) || (c == '"' && entryText && depth_ == 0)) {
      if (depth_ > 0) --depth_;
      sentenceStart_ = false;
    } else if ((c == '!' || c == '.' || c == '?') && depth_ == 0 && !math_) {
      sentenceStart_ = true;
    } else if (c == '$' && !Escaped(i) && depth_ == 0) {
      math_ = !math_;
    } else {
      wordStart_ = true;
    }
    if (sentenceStart_ || math_) wordStart_ = true;
  }
}

void Capitalizer::AtWordStart(int i) {
  int end = i;
  while (end < Length() && IsWordCharacter(AsciiUpper(At(end + 1))))
    ++end;
  const std::string_view word = std::string_view(value_).substr(
      static_cast<std::size_t>(i - 1), static_cast<std::size_t>(end - i + 1));
  bool small = (i > 1 && At(i - 1) == '\'') ||
               std::find(kSmallWords.begin(), kSmallWords.end(), word) != kSmallWords.end();
  // "a." is an initial, not the article.
  if (word == "a" && At(end + 1) == '.') small = false;
  // A sentence that starts with "and" or "or" goes on from the previous one.
  if (i > 1 && sentenceStart_ && (word == "and" || word == "or")) sentenceStart_ = false;
  if (small && !sentenceStart_) return;
  const bool letter = IsAccentLetter(At(i));
  if (letter && FollowsControlWord(i)) return;
  Capitalize(i);
}

// Going back over blanks and tabs, then over one or more letters, a backslash is found: the
// word is the argument of a TeX command such as "\em".
bool Capitalizer::FollowsControlWord(int i) const {
  int j = i - 1;
  while (j >= 1 && (At(j) == ' ' || At(j) == '\t'))
    --j;
  const int lastLetter = j;
  while (j >= 1 && IsAccentLetter(At(j)))
    --j;
  return j < lastLetter && j >= 1 && At(j) == '\\';
}

void Capitalizer::Capitalize(int i) {
  const unsigned char c = At(i);
  if (c > 127) {
    CapitalizeEightBit(i);
    return;
  }
  value_[static_cast<std::size_t>(i - 1)] = static_cast<char>(AsciiUpper(c));
  if (c == '\\' &&
      std::string_view("\"'^`~").find(static_cast<char>(At(i + 1))) != std::string_view::npos &&
      i + 2 <= Length())
    CapitalizeAccentCommand(i);
}

void Capitalizer::CapitalizeEightBit(int i) {
  const unsigned char c = At(i);
  if (!tables_.smallLetters.test(c)) return;
  const auto pair = std::find_if(tables_.casePairs.begin(), tables_.casePairs.end(),
                                 [c](const CasePair& p) { return p.small == c; });
  if (pair != tables_.casePairs.end()) {
    value_[static_cast<std::size_t>(i - 1)] = static_cast<char>(pair->capital);
    return;
  }
  const auto accent = std::find_if(tables_.accents.begin(), tables_.accents.end(),
                                   [c](const AccentEntry& e) { return e.code == c; });
  if (accent == tables_.accents.end()) return;
  std::string form(accent->form);
  if (form.size() >= 3 && form.ends_with("\\i ")) {
    form.replace(form.size() - 3, 3, "I");
  } else if (form.size() >= 2 && form.back() == ' ') {
    form[form.size() - 2] =
        static_cast<char>(AsciiUpper(static_cast<unsigned char>(form[form.size() - 2])));
  } else if (!form.empty()) {
    form.back() = static_cast<char>(AsciiUpper(static_cast<unsigned char>(form.back())));
  }
  value_.replace(static_cast<std::size_t>(i - 1), 1, "\\" + form);
}

// "\'e" becomes "\'E"; a dotless i, "\i" or "{\i}", becomes "I".
void Capitalizer::CapitalizeAccentCommand(int i) {
  const auto letter = static_cast<std::size_t>(i + 1);  // index of the third character
  if (At(i + 2) == '\\' && At(i + 3) == 'i' && !IsAccentLetter(At(i + 4))) {
    value_.replace(letter, 2, "I");
    if (At(i + 3) == ' ') value_.erase(letter + 1, 1);
  } else if (value_.compare(letter, 4, "{\\i}") == 0) {
    value_.replace(letter, 4, "I");
  } else {
    value_[letter] = static_cast<char>(AsciiUpper(At(i + 2)));
  }
}

}  // namespace

void CapitalizeWords(std::string& value, const AccentTables& tables) {
  Capitalizer(value, tables).Run();
}

}  // namespace quarto::edit

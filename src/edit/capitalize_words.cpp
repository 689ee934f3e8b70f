#include "edit/capitalize_words.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "common/tex_accents.h"
#include "common/unicode.h"
#include "common/utf8.h"

namespace quarto::edit {

namespace {

constexpr std::array<std::string_view, 29> kSmallWords = {
    "on",   "of",    "the", "in",   "at", "for",  "a",   "an", "and", "with",
    "over", "under", "as",  "from", "to", "some", "by",  "or", "its", "their",
    "his",  "our",   "her", "vs",   "et", "al",   "der", "de", "die"};

constexpr char32_t kRightQuote = U'\u2019';  // the apostrophe of typeset text

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// What words are made of: letters, marks and digits of every script, the apostrophes, the
// characters TeX accent commands are built from, and bytes that are not UTF-8 (they may be part
// of a word of a file in another encoding, which must not be cut in two).
bool IsPartOfWord(const text::Utf8Unit& unit) {
  if (!unit.valid) return true;
  const char32_t c = unit.character;
  if (c >= 0x80) return text::IsWordCharacter(c) || c == kRightQuote;
  if (IsAsciiLetter(static_cast<char>(c)) || (c >= '0' && c <= '9')) return true;
  return c == 21 ||
         std::string_view("\"#'@\\^_`~").find(static_cast<char>(c)) != std::string_view::npos;
}

// The title form a character takes at a word start, or nothing when it keeps its form. The
// sharp s keeps its form: the capital of "ß" is "SS", never one letter at a word start. So does
// the micro sign, a unit's prefix ("µm"), whose capital would be the Greek letter Mu.
std::optional<char32_t> TitleOf(char32_t character) {
  if (!text::IsLetter(character) || character == U'ß' || character == U'µ') return std::nullopt;
  const char32_t title = text::ToTitle(character);
  if (title == character) return std::nullopt;
  return title;
}

class Capitalizer {
 public:
  explicit Capitalizer(std::string& value) : value_(value) {}

  void Run();

 private:
  text::Utf8Unit UnitAt(std::size_t pos) const { return text::DecodeUtf8At(value_, pos); }
  char ByteBefore(std::size_t pos) const { return pos > 0 ? value_[pos - 1] : '\0'; }
  bool Escaped(std::size_t pos) const { return ByteBefore(pos) == '\\'; }

  void AtWordStart(std::size_t pos);
  bool FollowsControlWord(std::size_t pos) const;
  bool FollowsApostrophe(std::size_t pos) const;
  void Capitalize(std::size_t pos);
  void CapitalizeAccentCommand(std::size_t pos);

  std::string& value_;
  int depth_ = 0;
  bool wordStart_ = true;
  bool sentenceStart_ = true;
  bool math_ = false;
};

void Capitalizer::Run() {
  const bool entryText = !value_.empty() && value_.front() == '@';
  // An entry text is outside every field until its first brace.
  depth_ = entryText ? -1 : 0;
  // The length changes when a word start is raised ("\i" → "I", "ı" → "I").
  std::size_t pos = 0;
  while (pos < value_.size()) {
    if (IsPartOfWord(UnitAt(pos)) && !math_) {
      if (depth_ == 0 && wordStart_) AtWordStart(pos);
      wordStart_ = false;
      sentenceStart_ = false;
      pos += UnitAt(pos).length;
      continue;
    }
    const char c = value_[pos];
    if ((c == '{' && !Escaped(pos)) || (c == '"' && depth_ == -1)) {
      ++depth_;
      sentenceStart_ = false;
    } else if ((c == '}' && !Escaped(pos)) || (c == '"' && entryText && depth_ == 0)) {
      if (depth_ > 0) --depth_;
      sentenceStart_ = false;
    } else if ((c == '!' || c == '.' || c == '?') && depth_ == 0 && !math_) {
      sentenceStart_ = true;
    } else if (c == '$' && !Escaped(pos) && depth_ == 0) {
      math_ = !math_;
    } else {
      wordStart_ = true;
    }
    if (sentenceStart_ || math_) wordStart_ = true;
    pos += UnitAt(pos).length;
  }
}

void Capitalizer::AtWordStart(std::size_t pos) {
  std::size_t end = pos;
  while (end < value_.size() && IsPartOfWord(UnitAt(end)))
    end += UnitAt(end).length;
  const std::string_view word = std::string_view(value_).substr(pos, end - pos);
  bool small = FollowsApostrophe(pos) ||
               std::find(kSmallWords.begin(), kSmallWords.end(), word) != kSmallWords.end();
  // "a." is an initial, not the article.
  if (word == "a" && end < value_.size() && value_[end] == '.') small = false;
  // A sentence that starts with "and" or "or" goes on from the previous one.
  if (pos > 0 && sentenceStart_ && (word == "and" || word == "or")) sentenceStart_ = false;
  if (small && !sentenceStart_) return;
  const text::Utf8Unit first = UnitAt(pos);
  if (first.valid && text::IsLetter(first.character) && FollowsControlWord(pos)) return;
  Capitalize(pos);
}

bool Capitalizer::FollowsApostrophe(std::size_t pos) const {
  if (ByteBefore(pos) == '\'') return true;
  const std::string_view quote = "\u2019";
  return pos >= quote.size() &&
         std::string_view(value_).substr(pos - quote.size(), quote.size()) == quote;
}

// Going back over blanks and tabs, then over one or more letters, a backslash is found: the
// word is the argument of a TeX command such as "\em".
bool Capitalizer::FollowsControlWord(std::size_t pos) const {
  std::size_t j = pos;
  while (j > 0 && (value_[j - 1] == ' ' || value_[j - 1] == '\t'))
    --j;
  const std::size_t lastLetter = j;
  while (j > 0 && IsAsciiLetter(value_[j - 1]))
    --j;
  return j < lastLetter && j > 0 && value_[j - 1] == '\\';
}

void Capitalizer::Capitalize(std::size_t pos) {
  const text::Utf8Unit unit = UnitAt(pos);
  if (!unit.valid) return;
  if (unit.character == '\\') {
    CapitalizeAccentCommand(pos);
    return;
  }
  if (unit.character < 0x80) {
    value_[pos] = AsciiUpper(value_[pos]);
    return;
  }
  if (const std::optional<char32_t> title = TitleOf(unit.character)) {
    value_.replace(pos, unit.length, text::Utf8Of(*title));
  }
}

// "\ss", "\o", "\ae": a command that is a control word of its own, with no argument.
bool IsBareControlWord(std::string_view command) {
  return command.size() >= 2 && command.front() == '\\' &&
         std::all_of(command.begin() + 1, command.end(), IsAsciiLetter);
}

// Raises the letter of an accent command and keeps its spelling where it can: "\'e" → "\'E",
// "\"{u}" → "\"{U}", "\c c" → "\c C", "\ae" → "\AE". A dotless i becomes "I": "\i le" → "Ile",
// "\"\i le" → "\"Ile", "\"{\i}le" → "\"Ile".
void Capitalizer::CapitalizeAccentCommand(std::size_t pos) {
  const std::optional<text::TexDecoded> command = text::DecodeTexAccentAt(value_, pos);
  if (!command) return;
  const std::optional<char32_t> title = TitleOf(command->character);
  if (!title) return;
  const std::string_view spelling = std::string_view(value_).substr(pos, command->length);
  if (*title < 0x80) {
    // The dotless i or j on its own, with the blanks or the group that end it.
    value_.replace(pos, spelling.size(), 1, static_cast<char>(*title));
    return;
  }
  const std::optional<std::string> written = text::TexCommandFor(command->character, false);
  if (written && IsBareControlWord(*written) && spelling.starts_with(*written)) {
    value_.replace(pos, written->size(), *text::TexCommandFor(*title, false));
    return;
  }
  const bool letterAccent = IsAsciiLetter(spelling[1]);
  for (const std::string_view dotless : {"{\\i}", "{\\j}", "\\i", "\\j"}) {
    const std::size_t at = spelling.find(dotless, 2);
    if (at == std::string_view::npos) continue;
    if (letterAccent) {
      // "\u\i" cannot take a bare "I": the command is written anew, "\u{I}".
      value_.replace(pos, spelling.size(), *text::TexCommandFor(*title, false));
      return;
    }
    std::size_t end = at + dotless.size();
    while (end < spelling.size() && spelling[end] == ' ')
      ++end;
    value_.replace(pos + at, end - at, 1, dotless.find('i') != std::string_view::npos ? 'I' : 'J');
    return;
  }
  // The accent stands over the last letter of the command.
  const std::size_t letter =
      spelling.find_last_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
  value_[pos + letter] = AsciiUpper(value_[pos + letter]);
}

}  // namespace

void CapitalizeWords(std::string& value) {
  Capitalizer(value).Run();
}

}  // namespace quarto::edit

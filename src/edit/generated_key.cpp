#include "edit/generated_key.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/fold.h"
#include "common/text.h"
#include "store/entry_year.h"

namespace quarto::edit {

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '~';
}

bool IsAsciiAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Letters folding keeps as they are, and the ASCII a key writes them as.
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kPlainLetters{{
    {"ø", "o"},
    {"ł", "l"},
    {"đ", "d"},
    {"ð", "d"},
    {"þ", "th"},
    {"æ", "ae"},
    {"œ", "oe"},
    {"ı", "i"},
    {"ŋ", "n"},
}};

// `text` folded (TeX accents read, braces and accents dropped, lower case), then reduced to
// ASCII letters and digits.
std::string FoldedAscii(std::string_view text) {
  const std::string folded = text::Folded(text);
  std::string ascii;
  for (std::size_t i = 0; i < folded.size();) {
    const char c = folded[i];
    if (IsAsciiAlnum(c)) {
      ascii.push_back(text::AsciiLower(c));
      ++i;
      continue;
    }
    bool replaced = false;
    for (const auto& [letter, plain] : kPlainLetters) {
      if (folded.compare(i, letter.size(), letter) == 0) {
        ascii += plain;
        i += letter.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) ++i;
  }
  return ascii;
}

// The words of `text` separated by blanks outside braces; a braced group stays in its word.
std::vector<std::string_view> WordsOutsideBraces(std::string_view text) {
  std::vector<std::string_view> words;
  int depth = 0;
  std::size_t start = std::string_view::npos;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const bool end = i == text.size();
    const char c = end ? ' ' : text[i];
    if (c == '{') ++depth;
    if (c == '}' && depth > 0) --depth;
    if (depth == 0 && IsSpace(c)) {
      if (start != std::string_view::npos) words.push_back(text.substr(start, i - start));
      start = std::string_view::npos;
    } else if (start == std::string_view::npos) {
      start = i;
    }
  }
  return words;
}

// The names of a name list: split at " and " outside braces, in any letter case.
std::vector<std::string_view> SplitNames(std::string_view names) {
  std::vector<std::string_view> parts;
  const std::vector<std::string_view> words = WordsOutsideBraces(names);
  std::size_t first = 0;
  const auto take = [&](std::size_t end) {
    if (end > first) {
      const char* begin = words[first].data();
      const char* finish = words[end - 1].data() + words[end - 1].size();
      parts.emplace_back(begin, static_cast<std::size_t>(finish - begin));
    }
  };
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (text::Lower(words[i]) == "and") {
      take(i);
      first = i + 1;
    }
  }
  take(words.size());
  return parts;
}

// A particle ("von", "de", "van der") begins with a lower-case letter. A word in braces
// ("{Van} Dyke", "{von Neumann}") counts as part of the last name, whatever it holds, unless it
// is an accented letter ("{\'e}tienne" is as lower case as "étienne").
bool IsParticle(std::string_view word) {
  if (word.size() >= 2 && word[0] == '{' && word[1] != '\\') return false;
  const std::string kept = text::Folded(word, text::LetterCase::kKept);
  for (const char c : kept) {
    if (c >= 'a' && c <= 'z') return true;
    if (c >= 'A' && c <= 'Z') return false;
  }
  return false;
}

// The words of a "First von Last" name that make its last name: the last word, and before it
// every word after the last particle.
std::vector<std::string_view> LastNameWords(const std::vector<std::string_view>& words) {
  if (words.empty()) return {};
  std::size_t start = words.size() - 1;
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    if (IsParticle(words[i])) start = i + 1;
  }
  return {words.begin() + static_cast<std::ptrdiff_t>(start), words.end()};
}

// The first comma outside braces, or npos.
std::size_t CommaOutsideBraces(std::string_view name) {
  int depth = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '{') ++depth;
    if (name[i] == '}' && depth > 0) --depth;
    if (depth == 0 && name[i] == ',') return i;
  }
  return std::string_view::npos;
}

// True when the whole name is one group in braces: a corporate name.
bool IsBracedWhole(std::string_view name) {
  if (name.size() < 2 || name.front() != '{' || name.back() != '}') return false;
  int depth = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '{') ++depth;
    if (name[i] == '}') --depth;
    if (depth == 0 && i + 1 < name.size()) return false;
  }
  return true;
}

std::string FoldedLastName(std::string_view name) {
  name = text::Trim(name);
  if (IsBracedWhole(name)) return FoldedAscii(name);
  std::vector<std::string_view> words;
  const std::size_t comma = CommaOutsideBraces(name);
  if (comma != std::string_view::npos) {
    // "von Last, Jr, First": the particles lead the part before the first comma.
    words = WordsOutsideBraces(name.substr(0, comma));
    std::size_t start = 0;
    while (start + 1 < words.size() && IsParticle(words[start]))
      ++start;
    words.erase(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(start));
  } else {
    words = LastNameWords(WordsOutsideBraces(name));
  }
  std::string last;
  for (const std::string_view word : words)
    last += FoldedAscii(word);
  return last;
}

bool IsSmallWord(std::string_view word) {
  static constexpr std::array<std::string_view, 24> kSmallWords{
      "a",  "an", "the",  "on",  "of",  "in",  "for", "to", "and", "at", "by", "with",
      "or", "as", "from", "der", "die", "das", "le",  "la", "les", "el", "un", "une"};
  for (const std::string_view small : kSmallWords) {
    if (word == small) return true;
  }
  return false;
}

std::string FirstTitleWord(std::string_view title) {
  const std::string folded = text::Folded(title);
  std::string word;
  const auto finished = [&word] { return !word.empty() && !IsSmallWord(word); };
  for (std::size_t i = 0; i <= folded.size(); ++i) {
    const char c = i < folded.size() ? folded[i] : ' ';
    if (IsAsciiAlnum(c)) {
      word.push_back(c);
    } else if (static_cast<unsigned char>(c) < 0x80) {
      // A letter beyond ASCII stays inside its word and is written as FoldedAscii would.
      if (finished()) return word;
      word.clear();
    } else {
      std::size_t end = i + 1;
      while (end < folded.size() && (static_cast<unsigned char>(folded[end]) & 0xC0) == 0x80)
        ++end;
      word += FoldedAscii(std::string_view(folded).substr(i, end - i));
      i = end - 1;
    }
  }
  return {};
}

std::string KeyYear(const KeyFields& fields) {
  std::string year = FoldedAscii(fields.year);
  if (year.empty()) year = std::string(store::LeadingYear(fields.date));
  return year;
}

// The names that [auth] and [authors] read: the authors, else the editors.
std::vector<std::string> KeyNames(const KeyFields& fields) {
  std::vector<std::string> names = FoldedLastNames(fields.author);
  if (names.empty()) names = FoldedLastNames(fields.editor);
  return names;
}

// Text a key may hold: no blanks, nor what closes or breaks a BibTeX header.
void AppendLiteral(std::string_view literal, std::string& key) {
  for (const char c : literal) {
    if (c == ' ' || c == '\t' || c == ',' || c == '{' || c == '}' || c == '%' || c == '\\' ||
        c == '"' || c == '#' || c == '=' || c == '(' || c == ')') {
      continue;
    }
    key.push_back(c);
  }
}

}  // namespace

KeyFields KeyFieldsOf(const store::Entry& entry) {
  return {.author = store::ValueNamed(entry, "author"),
          .editor = store::ValueNamed(entry, "editor"),
          .year = store::ValueNamed(entry, "year"),
          .date = store::ValueNamed(entry, "date"),
          .title = store::ValueNamed(entry, "title")};
}

std::vector<std::string> FoldedLastNames(std::string_view names) {
  std::vector<std::string> lastNames;
  for (const std::string_view name : SplitNames(names)) {
    std::string last = FoldedLastName(name);
    if (!last.empty()) lastNames.push_back(std::move(last));
  }
  return lastNames;
}

std::string KeyFromPattern(std::string_view pattern, const KeyFields& fields) {
  std::string key;
  bool asksForNames = false;
  bool foundNames = false;
  std::size_t pos = 0;
  while (pos < pattern.size()) {
    const std::size_t open = pattern.find('[', pos);
    const std::size_t close =
        open == std::string_view::npos ? std::string_view::npos : pattern.find(']', open);
    if (close == std::string_view::npos) {
      AppendLiteral(pattern.substr(pos), key);
      break;
    }
    AppendLiteral(pattern.substr(pos, open - pos), key);
    const std::string part = text::Lower(text::Trim(pattern.substr(open + 1, close - open - 1)));
    pos = close + 1;
    if (part == "auth" || part == "authors") {
      asksForNames = true;
      const std::vector<std::string> names = KeyNames(fields);
      foundNames = foundNames || !names.empty();
      if (names.empty()) continue;
      if (part == "auth") {
        key += names.front();
      } else {
        for (const std::string& name : names)
          key.push_back(name.front());
      }
    } else if (part == "year") {
      key += KeyYear(fields);
    } else if (part == "title") {
      key += FirstTitleWord(fields.title);
    }
  }
  // A key that should name a person and cannot is no key worth offering.
  if (asksForNames && !foundNames) return {};
  return key;
}

std::string FirstFreeName(const std::string& base, const NameTaken& taken) {
  if (!taken(base)) return base;
  for (std::size_t n = 0;; ++n) {
    // n = 0, 1, ... as "a".."z", "aa".."az", "ba", ...: bijective base 26.
    std::string suffix;
    for (std::size_t m = n + 1; m > 0; m = (m - 1) / 26)
      suffix.insert(suffix.begin(), static_cast<char>('a' + (m - 1) % 26));
    std::string name = base + suffix;
    if (!taken(name)) return name;
  }
}

std::string GenerateKey(std::string_view pattern, const store::Entry& entry,
                        const NameTaken& taken) {
  const std::string base = KeyFromPattern(pattern, KeyFieldsOf(entry));
  if (base.empty()) return {};
  return FirstFreeName(base, taken);
}

}  // namespace quarto::edit

#include "common/tex_accents.h"

#include <algorithm>
#include <array>

#include "common/utf8.h"

namespace quarto::text {
namespace {

struct TexLetter {
  char32_t character;
  std::string_view command;
};

// Each letter with the command written for it, in the order of the characters. The cedilla keeps
// the blank form it has always been written in ("\c c"); the other accents named by a letter take
// their argument in braces ("\H{o}"); the dotless i and j go in braces under an accent.
constexpr TexLetter kLetters[] = {
    {U'À', R"(\`A)"},    {U'Á', R"(\'A)"},    {U'Â', R"(\^A)"},    {U'Ã', R"(\~A)"},
    {U'Ä', R"(\"A)"},    {U'Å', R"(\AA)"},    {U'Æ', R"(\AE)"},    {U'Ç', R"(\c C)"},
    {U'È', R"(\`E)"},    {U'É', R"(\'E)"},    {U'Ê', R"(\^E)"},    {U'Ë', R"(\"E)"},
    {U'Ì', R"(\`I)"},    {U'Í', R"(\'I)"},    {U'Î', R"(\^I)"},    {U'Ï', R"(\"I)"},
    {U'Ð', R"(\DH)"},    {U'Ñ', R"(\~N)"},    {U'Ò', R"(\`O)"},    {U'Ó', R"(\'O)"},
    {U'Ô', R"(\^O)"},    {U'Õ', R"(\~O)"},    {U'Ö', R"(\"O)"},    {U'Ø', R"(\O)"},
    {U'Ù', R"(\`U)"},    {U'Ú', R"(\'U)"},    {U'Û', R"(\^U)"},    {U'Ü', R"(\"U)"},
    {U'Ý', R"(\'Y)"},    {U'Þ', R"(\TH)"},    {U'ß', R"(\ss)"},    {U'à', R"(\`a)"},
    {U'á', R"(\'a)"},    {U'â', R"(\^a)"},    {U'ã', R"(\~a)"},    {U'ä', R"(\"a)"},
    {U'å', R"(\aa)"},    {U'æ', R"(\ae)"},    {U'ç', R"(\c c)"},   {U'è', R"(\`e)"},
    {U'é', R"(\'e)"},    {U'ê', R"(\^e)"},    {U'ë', R"(\"e)"},    {U'ì', R"(\`{\i})"},
    {U'í', R"(\'{\i})"}, {U'î', R"(\^{\i})"}, {U'ï', R"(\"{\i})"}, {U'ð', R"(\dh)"},
    {U'ñ', R"(\~n)"},    {U'ò', R"(\`o)"},    {U'ó', R"(\'o)"},    {U'ô', R"(\^o)"},
    {U'õ', R"(\~o)"},    {U'ö', R"(\"o)"},    {U'ø', R"(\o)"},     {U'ù', R"(\`u)"},
    {U'ú', R"(\'u)"},    {U'û', R"(\^u)"},    {U'ü', R"(\"u)"},    {U'ý', R"(\'y)"},
    {U'þ', R"(\th)"},    {U'ÿ', R"(\"y)"},    {U'Ā', R"(\=A)"},    {U'ā', R"(\=a)"},
    {U'Ă', R"(\u{A})"},  {U'ă', R"(\u{a})"},  {U'Ą', R"(\k{A})"},  {U'ą', R"(\k{a})"},
    {U'Ć', R"(\'C)"},    {U'ć', R"(\'c)"},    {U'Ĉ', R"(\^C)"},    {U'ĉ', R"(\^c)"},
    {U'Ċ', R"(\.C)"},    {U'ċ', R"(\.c)"},    {U'Č', R"(\v{C})"},  {U'č', R"(\v{c})"},
    {U'Ď', R"(\v{D})"},  {U'ď', R"(\v{d})"},  {U'Đ', R"(\DJ)"},    {U'đ', R"(\dj)"},
    {U'Ē', R"(\=E)"},    {U'ē', R"(\=e)"},    {U'Ĕ', R"(\u{E})"},  {U'ĕ', R"(\u{e})"},
    {U'Ė', R"(\.E)"},    {U'ė', R"(\.e)"},    {U'Ę', R"(\k{E})"},  {U'ę', R"(\k{e})"},
    {U'Ě', R"(\v{E})"},  {U'ě', R"(\v{e})"},  {U'Ĝ', R"(\^G)"},    {U'ĝ', R"(\^g)"},
    {U'Ğ', R"(\u{G})"},  {U'ğ', R"(\u{g})"},  {U'Ġ', R"(\.G)"},    {U'ġ', R"(\.g)"},
    {U'Ģ', R"(\c G)"},   {U'ģ', R"(\c g)"},   {U'Ĥ', R"(\^H)"},    {U'ĥ', R"(\^h)"},
    {U'Ĩ', R"(\~I)"},    {U'ĩ', R"(\~{\i})"}, {U'Ī', R"(\=I)"},    {U'ī', R"(\={\i})"},
    {U'Ĭ', R"(\u{I})"},  {U'ĭ', R"(\u{\i})"}, {U'Į', R"(\k{I})"},  {U'į', R"(\k{i})"},
    {U'İ', R"(\.I)"},    {U'ı', R"(\i)"},     {U'Ĳ', R"(\IJ)"},    {U'ĳ', R"(\ij)"},
    {U'Ĵ', R"(\^J)"},    {U'ĵ', R"(\^{\j})"}, {U'Ķ', R"(\c K)"},   {U'ķ', R"(\c k)"},
    {U'Ĺ', R"(\'L)"},    {U'ĺ', R"(\'l)"},    {U'Ļ', R"(\c L)"},   {U'ļ', R"(\c l)"},
    {U'Ľ', R"(\v{L})"},  {U'ľ', R"(\v{l})"},  {U'Ł', R"(\L)"},     {U'ł', R"(\l)"},
    {U'Ń', R"(\'N)"},    {U'ń', R"(\'n)"},    {U'Ņ', R"(\c N)"},   {U'ņ', R"(\c n)"},
    {U'Ň', R"(\v{N})"},  {U'ň', R"(\v{n})"},  {U'Ŋ', R"(\NG)"},    {U'ŋ', R"(\ng)"},
    {U'Ō', R"(\=O)"},    {U'ō', R"(\=o)"},    {U'Ŏ', R"(\u{O})"},  {U'ŏ', R"(\u{o})"},
    {U'Ő', R"(\H{O})"},  {U'ő', R"(\H{o})"},  {U'Œ', R"(\OE)"},    {U'œ', R"(\oe)"},
    {U'Ŕ', R"(\'R)"},    {U'ŕ', R"(\'r)"},    {U'Ŗ', R"(\c R)"},   {U'ŗ', R"(\c r)"},
    {U'Ř', R"(\v{R})"},  {U'ř', R"(\v{r})"},  {U'Ś', R"(\'S)"},    {U'ś', R"(\'s)"},
    {U'Ŝ', R"(\^S)"},    {U'ŝ', R"(\^s)"},    {U'Ş', R"(\c S)"},   {U'ş', R"(\c s)"},
    {U'Š', R"(\v{S})"},  {U'š', R"(\v{s})"},  {U'Ţ', R"(\c T)"},   {U'ţ', R"(\c t)"},
    {U'Ť', R"(\v{T})"},  {U'ť', R"(\v{t})"},  {U'Ũ', R"(\~U)"},    {U'ũ', R"(\~u)"},
    {U'Ū', R"(\=U)"},    {U'ū', R"(\=u)"},    {U'Ŭ', R"(\u{U})"},  {U'ŭ', R"(\u{u})"},
    {U'Ů', R"(\r{U})"},  {U'ů', R"(\r{u})"},  {U'Ű', R"(\H{U})"},  {U'ű', R"(\H{u})"},
    {U'Ų', R"(\k{U})"},  {U'ų', R"(\k{u})"},  {U'Ŵ', R"(\^W)"},    {U'ŵ', R"(\^w)"},
    {U'Ŷ', R"(\^Y)"},    {U'ŷ', R"(\^y)"},    {U'Ÿ', R"(\"Y)"},    {U'Ź', R"(\'Z)"},
    {U'ź', R"(\'z)"},    {U'Ż', R"(\.Z)"},    {U'ż', R"(\.z)"},    {U'Ž', R"(\v{Z})"},
    {U'ž', R"(\v{z})"},  {U'ȷ', R"(\j)"},
};

// Spellings read but never written: accents over a dotted i or j, and the ring over an a.
constexpr TexLetter kOtherSpellings[] = {
    {U'ì', R"(\`i)"}, {U'í', R"(\'i)"},   {U'î', R"(\^i)"}, {U'ï', R"(\"i)"},   {U'ĩ', R"(\~i)"},
    {U'ī', R"(\=i)"}, {U'ĭ', R"(\u{i})"}, {U'ĵ', R"(\^j)"}, {U'å', R"(\r{a})"}, {U'Å', R"(\r{A})"},
};

static_assert(std::is_sorted(std::begin(kLetters), std::end(kLetters),
                             [](const TexLetter& a, const TexLetter& b) {
                               return a.character < b.character;
                             }));

// The names a command of the table can have: the accents written with a symbol, the accents
// written with a letter, and the letters that are control words of their own.
constexpr std::string_view kNames[] = {
    "\"", "'",  "^",  "`",  "~",  "=",  ".",  "c",  "v",  "H",  "k",  "u",
    "r",  "ss", "aa", "AA", "o",  "O",  "l",  "L",  "ae", "AE", "oe", "OE",
    "i",  "j",  "DH", "dh", "TH", "th", "NG", "ng", "DJ", "dj", "IJ", "ij",
};
constexpr int kNameCount = static_cast<int>(std::size(kNames));
constexpr int kFirstLetterAccent = 7;
constexpr int kFirstLetterWord = 13;

// What an accent stands over: an ASCII letter, the dotless i or j, or nothing for a letter that
// is a control word of its own. The codes index the lookup table below.
constexpr unsigned char kNoArgument = 0;
constexpr unsigned char kDotlessI = 1;
constexpr unsigned char kDotlessJ = 2;
constexpr int kArgumentCodes = 128;

struct Parsed {
  int name = 0;
  unsigned char argument = kNoArgument;
  std::size_t end = 0;
};

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

int NameIndex(std::string_view name) {
  const auto* found = std::find(std::begin(kNames), std::end(kNames), name);
  return found == std::end(kNames) ? -1 : static_cast<int>(found - std::begin(kNames));
}

std::size_t SkipBlanks(std::string_view text, std::size_t at) {
  while (at < text.size() && text[at] == ' ')
    ++at;
  return at;
}

// TeX swallows the blanks after a control word; without a blank, an empty group ends it.
std::size_t EndOfControlWord(std::string_view text, std::size_t at) {
  const std::size_t afterBlanks = SkipBlanks(text, at);
  if (afterBlanks > at) return afterBlanks;
  return text.substr(at, 2) == "{}" ? at + 2 : at;
}

// The argument of an accent: blanks, any number of opening braces, a letter or "\i" or "\j",
// and the braces closed again.
std::optional<Parsed> ReadArgument(std::string_view text, std::size_t at, int name) {
  at = SkipBlanks(text, at);
  int braces = 0;
  while (at < text.size() && text[at] == '{') {
    ++braces;
    ++at;
  }
  if (at >= text.size()) return std::nullopt;
  unsigned char argument = kNoArgument;
  if (IsAsciiLetter(text[at])) {
    argument = static_cast<unsigned char>(text[at]);
    ++at;
  } else if (text[at] == '\\' && at + 1 < text.size() &&
             (text[at + 1] == 'i' || text[at + 1] == 'j') &&
             (at + 2 == text.size() || !IsAsciiLetter(text[at + 2]))) {
    argument = text[at + 1] == 'i' ? kDotlessI : kDotlessJ;
    at = SkipBlanks(text, at + 2);
  } else {
    return std::nullopt;
  }
  for (; braces > 0; --braces) {
    if (at >= text.size() || text[at] != '}') return std::nullopt;
    ++at;
  }
  return Parsed{name, argument, at};
}

// The command whose backslash is at `position`, whether or not the table has its letter.
std::optional<Parsed> ParseCommand(std::string_view text, std::size_t position) {
  std::size_t at = position + 1;
  if (text[position] != '\\' || at >= text.size()) return std::nullopt;
  if (IsAsciiLetter(text[at])) {
    std::size_t end = at;
    while (end < text.size() && IsAsciiLetter(text[end]))
      ++end;
    const int name = NameIndex(text.substr(at, end - at));
    if (name < 0) return std::nullopt;
    if (name >= kFirstLetterWord) return Parsed{name, kNoArgument, EndOfControlWord(text, end)};
    return ReadArgument(text, end, name);
  }
  const int name = NameIndex(text.substr(at, 1));
  if (name < 0 || name >= kFirstLetterAccent) return std::nullopt;
  ++at;
  // "\"u": the letter right after the accent, and nothing more.
  if (at < text.size() && IsAsciiLetter(text[at])) {
    return Parsed{name, static_cast<unsigned char>(text[at]), at + 1};
  }
  return ReadArgument(text, at, name);
}

// The character of every (name, argument) pair the table spells, found by reading the table's
// own commands, so that what is written and what is read cannot disagree.
class CommandLookup {
 public:
  CommandLookup() {
    for (const TexLetter& letter : kOtherSpellings)
      Add(letter);
    for (const TexLetter& letter : kLetters)
      Add(letter);
  }

  char32_t Find(const Parsed& parsed) const { return characters_[Slot(parsed)]; }

 private:
  static std::size_t Slot(const Parsed& parsed) {
    return static_cast<std::size_t>(parsed.name) * kArgumentCodes + parsed.argument;
  }

  void Add(const TexLetter& letter) {
    const std::optional<Parsed> parsed = ParseCommand(letter.command, 0);
    if (parsed && parsed->end == letter.command.size())
      characters_[Slot(*parsed)] = letter.character;
  }

  std::array<char32_t, static_cast<std::size_t>(kNameCount) * kArgumentCodes> characters_{};
};

const CommandLookup& Lookup() {
  static const CommandLookup lookup;
  return lookup;
}

std::optional<TexDecoded> DecodeCommandAt(std::string_view text, std::size_t position) {
  const std::optional<Parsed> parsed = ParseCommand(text, position);
  if (!parsed) return std::nullopt;
  const char32_t character = Lookup().Find(*parsed);
  if (character == 0) return std::nullopt;
  return TexDecoded{character, parsed->end - position};
}

}  // namespace

std::optional<std::string> TexCommandFor(char32_t character, bool braced) {
  const auto* found =
      std::lower_bound(std::begin(kLetters), std::end(kLetters), character,
                       [](const TexLetter& letter, char32_t c) { return letter.character < c; });
  if (found == std::end(kLetters) || found->character != character) return std::nullopt;
  std::string command(found->command);
  if (braced) command = "{" + command + "}";
  return command;
}

std::optional<TexDecoded> DecodeTexAccentAt(std::string_view text, std::size_t position) {
  if (position >= text.size()) return std::nullopt;
  if (text[position] == '\\') return DecodeCommandAt(text, position);
  if (text[position] != '{' || position + 1 >= text.size()) return std::nullopt;
  const std::optional<TexDecoded> inner = DecodeCommandAt(text, position + 1);
  if (!inner) return std::nullopt;
  const std::size_t close = position + 1 + inner->length;
  if (close >= text.size() || text[close] != '}') return std::nullopt;
  return TexDecoded{inner->character, close + 1 - position};
}

std::string DecodeTexAccents(std::string_view text, bool dropWrappingBraces,
                             const std::function<bool(char32_t)>& accepts) {
  if (text.find('\\') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  // After a control word left as it is ("\emph"), a group is its argument, not a wrapper.
  bool argumentMayFollow = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char c = text[pos];
    if (c == '\\' || (c == '{' && dropWrappingBraces && !argumentMayFollow)) {
      const std::optional<TexDecoded> decoded = DecodeTexAccentAt(text, pos);
      if (decoded) {
        // A command refused stays whole: its argument ("\~{\i}") is not read on its own.
        if (accepts(decoded->character)) {
          AppendUtf8(out, decoded->character);
        } else {
          out.append(text.substr(pos, decoded->length));
        }
        pos += decoded->length;
        argumentMayFollow = false;
        continue;
      }
    }
    if (c == '\\' && pos + 1 < text.size() && static_cast<unsigned char>(text[pos + 1]) < 0x80) {
      // Copied whole, so that what a backslash escapes ("\\", "\{") is not read again.
      std::size_t end = pos + 2;
      argumentMayFollow = IsAsciiLetter(text[pos + 1]);
      while (argumentMayFollow && end < text.size() && IsAsciiLetter(text[end]))
        ++end;
      out.append(text.substr(pos, end - pos));
      pos = end;
      continue;
    }
    if (c != ' ') argumentMayFollow = false;
    out += c;
    ++pos;
  }
  return out;
}

std::string ShowAccents(std::string_view text) {
  return DecodeTexAccents(text, /*dropWrappingBraces=*/true, [](char32_t) { return true; });
}

std::string WithoutTexGrouping(std::string_view text) {
  constexpr std::string_view kEscaped = "&%$#_{}";
  std::string plain;
  plain.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      const char next = text[i + 1];
      if (kEscaped.find(next) != std::string_view::npos) {
        plain += next;
      } else {
        // A command, or an escaped backslash, stays whole.
        plain += c;
        plain += next;
      }
      ++i;
    } else if (c != '{' && c != '}') {
      plain += c;
    }
  }
  return plain;
}

}  // namespace quarto::text

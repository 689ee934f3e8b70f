#include "common/fold.h"

#include <array>
#include <cstdint>
#include <optional>

#include "common/tex_accents.h"
#include "common/unicode.h"
#include "common/utf8.h"

namespace quarto::text {
namespace {

// Latin letters without a decomposition that a reader takes for plain letters all the same.
struct PlainLetter {
  char32_t small;  // looked up by the small letter; its capital has the capital plain form
  std::string_view plain;
  std::string_view capital;
};

constexpr PlainLetter kPlainLetters[] = {
    {U'æ', "ae", "AE"}, {U'ð', "d", "D"},   {U'ø', "o", "O"},   {U'þ', "th", "TH"},
    {U'đ', "d", "D"},   {U'ħ', "h", "H"},   {U'ı', "i", "I"},   {U'ŀ', "l", "L"},
    {U'ł', "l", "L"},   {U'ŋ', "ng", "NG"}, {U'œ', "oe", "OE"}, {U'ŧ', "t", "T"},
    {U'ß', "ss", "SS"},
};

// The plain letters `character` stands for, in its case unless case is folded; empty when it is
// none of the letters above.
std::string_view PlainFormOf(char32_t character, LetterCase letterCase) {
  if (character < U'Æ') return {};  // the first of them: spares the case lookup for the rest
  const char32_t small = ToLower(character);
  for (const PlainLetter& letter : kPlainLetters) {
    if (letter.small != small) continue;
    return letterCase == LetterCase::kKept && character != small ? letter.capital : letter.plain;
  }
  return {};
}

// The scripts whose marks carry meaning a reader does not drop (Hangul jamo, CJK with kana,
// Yi, Hangul syllables): kept unfolded.
bool KeptAsItIs(char32_t character) {
  return (character >= 0x1100 && character <= 0x11FF) ||
         (character >= 0x2E80 && character <= 0xA4CF) ||
         (character >= 0xAC00 && character <= 0xD7FF);
}

// The fold of one character, worked out in full.
void AppendFoldedSlowly(char32_t character, std::string& out, LetterCase letterCase) {
  if (KeptAsItIs(character)) {
    AppendUtf8(out, character);
    return;
  }
  const std::string_view plain = PlainFormOf(character, letterCase);
  if (!plain.empty()) {
    out += plain;
    return;
  }
  const std::size_t start = out.size();
  AppendDecomposedFolded(character, out, letterCase);
  // A decomposition may hold a plain letter ("Ǿ" → "ø"): replaced where it stands.
  for (std::size_t at = start; at < out.size();) {
    const Utf8Unit unit = DecodeUtf8At(out, at);
    const std::string_view part = PlainFormOf(unit.character, letterCase);
    if (part.empty()) {
      at += unit.length;
    } else {
      out.replace(at, unit.length, part);
      at += part.size();
    }
  }
}

// The folds of the Latin characters from U+0080 to U+024F, worked out once for each way of
// treating case: they are what bibliographies hold most.
class LatinFolds {
 public:
  static constexpr char32_t kFirst = 0x80;
  static constexpr char32_t kEnd = 0x250;

  explicit LatinFolds(LetterCase letterCase) : letterCase_(letterCase) {
    for (char32_t c = kFirst; c < kEnd; ++c) {
      offsets_[c - kFirst] = static_cast<std::uint16_t>(bytes_.size());
      AppendFoldedSlowly(c, bytes_, letterCase);
    }
    offsets_[kEnd - kFirst] = static_cast<std::uint16_t>(bytes_.size());
  }

  std::string_view Of(char32_t character) const {
    const std::size_t index = character - kFirst;
    return std::string_view(bytes_).substr(offsets_[index], offsets_[index + 1] - offsets_[index]);
  }

  LetterCase Case() const { return letterCase_; }

 private:
  LetterCase letterCase_;
  std::array<std::uint16_t, kEnd - kFirst + 1> offsets_{};
  std::string bytes_;
};

const LatinFolds& Latin(LetterCase letterCase) {
  if (letterCase == LetterCase::kKept) {
    static const LatinFolds kept(LetterCase::kKept);
    return kept;
  }
  static const LatinFolds folded(LetterCase::kFolded);
  return folded;
}

char AsciiInCase(char c, LetterCase letterCase) {
  const bool lower = letterCase == LetterCase::kFolded && c >= 'A' && c <= 'Z';
  return lower ? static_cast<char>(c - 'A' + 'a') : c;
}

void AppendFoldedCharacter(char32_t character, std::string& out, const LatinFolds& latin) {
  if (character < LatinFolds::kFirst) {
    out += AsciiInCase(static_cast<char>(character), latin.Case());
  } else if (character < LatinFolds::kEnd) {
    out += latin.Of(character);
  } else {
    AppendFoldedSlowly(character, out, latin.Case());
  }
}

constexpr std::array<bool, 256> MakeFullFoldBytes() {
  std::array<bool, 256> bytes{};
  for (std::size_t b = 0x80; b < bytes.size(); ++b)
    bytes[b] = true;
  bytes['\\'] = bytes['{'] = bytes['}'] = true;
  return bytes;
}

constexpr std::array<bool, 256> kFullFoldBytes = MakeFullFoldBytes();

}  // namespace

bool NeedsFullFold(std::string_view text) {
  for (const char c : text) {
    if (kFullFoldBytes[static_cast<unsigned char>(c)]) return true;
  }
  return false;
}

void AppendFolded(std::string_view text, std::string& out, LetterCase letterCase) {
  const LatinFolds& latin = Latin(letterCase);
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char c = text[pos];
    if (!kFullFoldBytes[static_cast<unsigned char>(c)]) {
      // A run of plain ASCII (most of a text, often all of it) is copied at once.
      std::size_t end = pos + 1;
      while (end < text.size() && !kFullFoldBytes[static_cast<unsigned char>(text[end])])
        ++end;
      const std::size_t start = out.size();
      out.append(text, pos, end - pos);
      if (letterCase == LetterCase::kFolded) {
        for (std::size_t at = start; at < out.size(); ++at)
          out[at] = AsciiInCase(out[at], letterCase);
      }
      pos = end;
      continue;
    }
    if (static_cast<unsigned char>(c) < 0x80) {
      if (c == '\\') {
        if (const std::optional<TexDecoded> decoded = DecodeTexAccentAt(text, pos)) {
          AppendFoldedCharacter(decoded->character, out, latin);
          pos += decoded->length;
          continue;
        }
        // Another command or an escaped character ("\{"): kept with what follows.
        out += c;
        ++pos;
        if (pos < text.size() && static_cast<unsigned char>(text[pos]) < 0x80) {
          out += AsciiInCase(text[pos++], letterCase);
        }
        continue;
      }
      if (c != '{' && c != '}') out += AsciiInCase(c, letterCase);
      ++pos;
      continue;
    }
    const Utf8Unit unit = DecodeUtf8At(text, pos);
    if (unit.valid) {
      AppendFoldedCharacter(unit.character, out, latin);
    } else {
      out += c;
    }
    pos += unit.length;
  }
}

std::string Folded(std::string_view text, LetterCase letterCase) {
  std::string out;
  out.reserve(text.size());
  AppendFolded(text, out, letterCase);
  return out;
}

}  // namespace quarto::text

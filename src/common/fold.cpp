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
  char32_t character;  // the small letter: case is folded first
  std::string_view folded;
};

constexpr PlainLetter kPlainLetters[] = {
    {U'æ', "ae"}, {U'ð', "d"}, {U'ø', "o"}, {U'þ', "th"}, {U'đ', "d"},  {U'ħ', "h"},
    {U'ı', "i"},  {U'ŀ', "l"}, {U'ł', "l"}, {U'ŋ', "ng"}, {U'œ', "oe"}, {U'ŧ', "t"},
};

std::string_view PlainFormOf(char32_t small) {
  for (const PlainLetter& letter : kPlainLetters) {
    if (letter.character == small) return letter.folded;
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
void AppendFoldedSlowly(char32_t character, std::string& out) {
  if (KeptAsItIs(character)) {
    AppendUtf8(out, character);
    return;
  }
  const std::string_view plain = PlainFormOf(ToLower(character));
  if (!plain.empty()) {
    out += plain;
    return;
  }
  const std::size_t start = out.size();
  AppendDecomposedFolded(character, out);
  // A decomposition may hold a plain letter ("Ǿ" → "ø"): replaced where it stands.
  for (std::size_t at = start; at < out.size();) {
    const Utf8Unit unit = DecodeUtf8At(out, at);
    const std::string_view part = PlainFormOf(unit.character);
    if (part.empty()) {
      at += unit.length;
    } else {
      out.replace(at, unit.length, part);
      at += part.size();
    }
  }
}

// The folds of the Latin characters from U+0080 to U+024F, worked out once: they are what
// bibliographies hold most.
class LatinFolds {
 public:
  static constexpr char32_t kFirst = 0x80;
  static constexpr char32_t kEnd = 0x250;

  LatinFolds() {
    for (char32_t c = kFirst; c < kEnd; ++c) {
      offsets_[c - kFirst] = static_cast<std::uint16_t>(bytes_.size());
      AppendFoldedSlowly(c, bytes_);
    }
    offsets_[kEnd - kFirst] = static_cast<std::uint16_t>(bytes_.size());
  }

  std::string_view Of(char32_t character) const {
    const std::size_t index = character - kFirst;
    return std::string_view(bytes_).substr(offsets_[index], offsets_[index + 1] - offsets_[index]);
  }

 private:
  std::array<std::uint16_t, kEnd - kFirst + 1> offsets_{};
  std::string bytes_;
};

const LatinFolds& Latin() {
  static const LatinFolds folds;
  return folds;
}

char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

void AppendFoldedCharacter(char32_t character, std::string& out, const LatinFolds& latin) {
  if (character < LatinFolds::kFirst) {
    out += AsciiLower(static_cast<char>(character));
  } else if (character < LatinFolds::kEnd) {
    out += latin.Of(character);
  } else {
    AppendFoldedSlowly(character, out);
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

void AppendFolded(std::string_view text, std::string& out) {
  if (!NeedsFullFold(text)) {
    const std::size_t start = out.size();
    out += text;
    for (std::size_t at = start; at < out.size(); ++at)
      out[at] = AsciiLower(out[at]);
    return;
  }
  const LatinFolds& latin = Latin();
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char c = text[pos];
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
          out += AsciiLower(text[pos++]);
        }
        continue;
      }
      if (c != '{' && c != '}') out += AsciiLower(c);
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

std::string Folded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendFolded(text, out);
  return out;
}

}  // namespace quarto::text

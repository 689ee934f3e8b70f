#include "search/folded_letters.h"

#include <array>

#include "common/fold.h"
#include "common/text.h"
#include "common/utf8.h"

namespace quarto::search {

namespace {

constexpr char32_t kLatinEnd = 0x250;

// Characters whose folds hold no ASCII: kana, CJK ideographs, Hangul syllables.
bool FoldsToNoAscii(char32_t c) {
  return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) ||
         (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7A3);
}

// The ASCII characters of the fold of each character from U+0080 to U+024F, worked out once.
class LatinLetters {
 public:
  LatinLetters() {
    for (char32_t c = 0x80; c < kLatinEnd; ++c)
      letters_[c - 0x80] = FoldedLetters::Needed(text::Folded(text::Utf8Of(c)));
  }
  const FoldedLetters& Of(char32_t c) const { return letters_[c - 0x80]; }

 private:
  std::array<FoldedLetters, kLatinEnd - 0x80> letters_;
};

const LatinLetters& Latin() {
  static const LatinLetters letters;
  return letters;
}

}  // namespace

FoldedLetters FoldedLetters::Needed(std::string_view folded) {
  FoldedLetters letters;
  for (const char c : folded) {
    if (static_cast<unsigned char>(c) >= 0x80) continue;
    letters.Add(static_cast<unsigned char>(text::AsciiLower(c)));
  }
  return letters;
}

FoldedLetters FoldedLetters::MayAppearIn(std::string_view value) {
  FoldedLetters letters;
  const LatinLetters* latin = nullptr;
  for (std::size_t at = 0; at < value.size();) {
    const unsigned char c = static_cast<unsigned char>(value[at]);
    if (c < 0x80) {
      letters.Add(static_cast<unsigned char>(text::AsciiLower(static_cast<char>(c))));
      ++at;
      continue;
    }
    const text::Utf8Unit unit = text::DecodeUtf8At(value, at);
    at += unit.length;
    // A byte that is no UTF-8 is kept as it is: no ASCII.
    if (!unit.valid || FoldsToNoAscii(unit.character)) continue;
    if (unit.character >= kLatinEnd) {
      letters.any_ = true;
      return letters;
    }
    if (latin == nullptr) latin = &Latin();
    const FoldedLetters& of = latin->Of(unit.character);
    letters.bits_[0] |= of.bits_[0];
    letters.bits_[1] |= of.bits_[1];
  }
  return letters;
}

bool FoldedLetters::Covers(const FoldedLetters& needed) const {
  if (any_) return true;
  return (needed.bits_[0] & ~bits_[0]) == 0 && (needed.bits_[1] & ~bits_[1]) == 0;
}

}  // namespace quarto::search

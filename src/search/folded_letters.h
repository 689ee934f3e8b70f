// A quick test that rules out most values a folded text cannot occur in, without folding them:
// the ASCII characters a value's folded form may hold, against those the text needs.
#pragma once

#include <cstdint>
#include <string_view>

namespace quarto::search {

class FoldedLetters {
 public:
  // The ASCII characters `folded`, a folded text, holds, A-Z taken as a-z: a value must be able
  // to hold each of them. Its other characters ask for nothing. A text folded with its case kept
  // (a search that respects case) asks for the same letters as when folded in full.
  static FoldedLetters Needed(std::string_view folded);
  // The ASCII characters the folded form of `value` may hold (see text::AppendFolded): its own
  // ASCII characters in lower case (an accent command spells the letters it stands for), those of
  // the folds of its Latin letters up to U+024F, none for CJK and Hangul characters; any at all
  // when it holds other characters (a full-width "Ａ" folds to "a").
  static FoldedLetters MayAppearIn(std::string_view value);

  // False when `needed` holds a character these letters do not: a text with those letters
  // cannot occur in the value these are of.
  bool Covers(const FoldedLetters& needed) const;

 private:
  void Add(unsigned char c) { bits_[c >> 6] |= std::uint64_t{1} << (c & 63); }

  std::uint64_t bits_[2] = {0, 0};
  bool any_ = false;  // any character may be there
};

}  // namespace quarto::search

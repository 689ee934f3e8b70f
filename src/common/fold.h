// The folded form of a text: what matching and sorting compare, so that a person finds what they
// mean. TeX accent commands are read as their characters, braces are dropped, accents and other
// marks removed, compatibility forms replaced and case folded: "Gödel", "GÖDEL", "G{\"o}del",
// "G\"{o}del", "{G}ödel" and a decomposed "Go\u0308del" all fold to "godel". East Asian
// scripts (CJK, kana, Hangul) are kept as they are. A search that respects case folds the same
// way but keeps the case of each letter: "Gödel", "G{\"o}del" and "Go\u0308del" give "Godel",
// "GÖDEL" gives "GODEL".
#pragma once

#include <string>
#include <string_view>

#include "common/unicode.h"

namespace quarto::text {

// False when folding `text` is only lower-casing ASCII (keeping case: leaving it as it is): no
// byte ≥ 0x80, no backslash, no brace.
bool NeedsFullFold(std::string_view text);

// Appends the folded form of `text` to `out`. Bytes that are not UTF-8 are kept as they are, so
// they match only themselves. Allocates nothing but what `out` grows.
void AppendFolded(std::string_view text, std::string& out,
                  LetterCase letterCase = LetterCase::kFolded);
std::string Folded(std::string_view text, LetterCase letterCase = LetterCase::kFolded);

}  // namespace quarto::text

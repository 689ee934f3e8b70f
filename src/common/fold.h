// The folded form of a text: what matching and sorting compare, so that a person finds what they
// mean. TeX accent commands are read as their characters, braces are dropped, accents and other
// marks removed, compatibility forms replaced and case folded: "Gödel", "GÖDEL", "G{\"o}del",
// "G\"{o}del", "{G}ödel" and a decomposed "Go\u0308del" all fold to "godel". East Asian
// scripts (CJK, kana, Hangul) are kept as they are.
#pragma once

#include <string>
#include <string_view>

namespace quarto::text {

// False when folding `text` is only lower-casing ASCII: no byte ≥ 0x80, no backslash, no brace.
bool NeedsFullFold(std::string_view text);

// Appends the folded form of `text` to `out`. Bytes that are not UTF-8 are kept as they are, so
// they match only themselves. Allocates nothing but what `out` grows.
void AppendFolded(std::string_view text, std::string& out);
std::string Folded(std::string_view text);

}  // namespace quarto::text

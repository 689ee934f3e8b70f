// The word-wise moves and the word deletion both text editors share (Tab, Shift-Tab, Ctrl-W);
// positions count from 1, and length + 1 is the place after the last character.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/unicode.h"

namespace quarto::edit {

// On whole characters: positions count the grapheme clusters `clusters` of `text`, and a blank
// is any space character (Unicode Zs, so the ideographic space too) or a tab.

// Tab: skips the rest of the word, then the blanks; lands on the first character of the next
// word, or after the end of the text.
int WordRight(std::string_view text, std::span<const text::Cluster> clusters, int pos);
// Shift-Tab: lands on the first character of the word under the cursor, or of the previous
// word when the cursor is already at a word's start, on a blank, or at position 1.
int WordLeft(std::string_view text, std::span<const text::Cluster> clusters, int pos);
// Ctrl-W: deletes the character at `pos` (even a blank) and the following ones up to the next
// blank, which stays; nothing happens after the end of the text. Deletes the bytes of those
// clusters from `text`; `clusters` are those of `text` before.
void DeleteWordAt(std::string& text, std::span<const text::Cluster> clusters, int pos);

}  // namespace quarto::edit

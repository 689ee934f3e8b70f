// The word-wise moves and the word deletion both text editors share (Tab, Shift-Tab, Ctrl-W);
// positions count from 1, and length + 1 is the place after the last character.
#pragma once

#include <string>
#include <string_view>

namespace quarto::edit {

// Tab: skips the rest of the word, then the blanks; lands on the first character of the next
// word, or after the end of the text.
int WordRight(std::string_view text, int pos);

// Shift-Tab: lands on the first character of the word under the cursor, or of the previous
// word when the cursor is already at a word's start, on a blank, or at position 1.
int WordLeft(std::string_view text, int pos);

// Ctrl-W: deletes the character at `pos` (even a blank) and the following ones up to the next
// blank, which stays. Nothing happens after the end of the text.
void DeleteWordAt(std::string& text, int pos);

}  // namespace quarto::edit

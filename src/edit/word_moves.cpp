#include "edit/word_moves.h"

namespace quarto::edit {

namespace {

// The character at a 1-based position; 0 outside the text.
char At(std::string_view text, int position) {
  return position >= 1 && position <= static_cast<int>(text.size())
             ? text[static_cast<std::size_t>(position - 1)]
             : '\0';
}

}  // namespace

int WordRight(std::string_view text, int pos) {
  const int length = static_cast<int>(text.size());
  while (pos <= length && At(text, pos) != ' ')
    ++pos;
  while (pos <= length && At(text, pos) == ' ')
    ++pos;
  return pos;
}

int WordLeft(std::string_view text, int pos) {
  const int length = static_cast<int>(text.size());
  // At the start of a word (or between words) the word to reach is the previous one.
  if (pos == 1 || At(text, pos) == ' ' || At(text, pos - 1) == ' ') {
    while (pos > 1 && At(text, pos) != ' ')
      --pos;
    while (pos > 1 && At(text, pos) == ' ')
      --pos;
  }
  while (At(text, pos) != ' ' && pos > 1)
    --pos;
  while (At(text, pos) == ' ' && pos < length)
    ++pos;
  return pos;
}

void DeleteWordAt(std::string& text, int pos) {
  if (pos < 1 || pos > static_cast<int>(text.size())) return;
  const auto first = static_cast<std::size_t>(pos - 1);
  // The word's first character goes even if it is a blank; the blank that ends it stays.
  const std::size_t blank = text.find(' ', first + 1);
  text.erase(first, blank == std::string::npos ? std::string::npos : blank - first);
}

}  // namespace quarto::edit

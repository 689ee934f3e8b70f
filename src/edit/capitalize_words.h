// Title capitalisation of a field value: the first letter of each word outside braces and math
// is raised, small words ("of", "the", "and", ...) are left alone except at a sentence start.
#pragma once

#include <string>

namespace quarto::edit {

// Capitalises `value` (UTF-8) in place. Braced text ("{DNA}"), text between "$" signs and a word
// right after a TeX command ("\em light") keep their case. A word start is raised only when it
// is a letter with a title form of its own ("ä" → "Ä", "ǆ" → "ǅ"), or a TeX accent command over
// one ("\'e" → "\'E", "\H{o}" → "\H{O}"); every other character, a CJK or Hangul one or a byte
// that is not UTF-8, stays as it is.
void CapitalizeWords(std::string& value);

}  // namespace quarto::edit

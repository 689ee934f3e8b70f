// Title capitalisation of a field value: the first letter of each word outside braces and math
// is raised, small words ("of", "the", "and", ...) are left alone except at a sentence start.
#pragma once

#include <string>

#include "edit/accent_tables.h"

namespace quarto::edit {

// Capitalises `value` in place. Braced text ("{DNA}"), text between "$" signs and a word right
// after a TeX command ("\em light") keep their case; an 8-bit small letter becomes its capital,
// or the TeX accent command of its capital when the code page has no capital for it.
void CapitalizeWords(std::string& value, const AccentTables& tables);

}  // namespace quarto::edit

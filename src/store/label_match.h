// The label test of Goto Label: does an entry's header line match what the user typed?
#pragma once

#include <string>
#include <string_view>

namespace quarto::store {

// Without anchors the label may occur anywhere in the header line, entry type included. A
// leading "<" anchors it at the start of the key, a trailing ">" at its end; with both the key
// must be the label itself. Letters compare without regard to case.
bool HeaderMatchesLabel(std::string_view headerLine, std::string_view label);

// The key as the header line spells it, blanks removed: the text after the delimiter up to the
// first comma, or up to the entry's closer when that comes first, or to the end of the line.
std::string HeaderKeyText(std::string_view headerLine);

}  // namespace quarto::store

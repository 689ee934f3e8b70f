// The label test of Goto Label: does an entry's header line match what the user typed?
#pragma once

#include <string>
#include <string_view>

namespace quarto::store {

// Without anchors the label may occur anywhere in the header line, entry type included. A
// leading "<" anchors it at the start of the key, a trailing ">" at its end; with both the key
// must be the label itself; there braces within the key hold what they enclose ("G{\"o}del31"
// is the key). Label and header compare by their folded forms (see text::AppendFolded), so
// "<gödel" and "<godel" find "G{\"o}del31" and "GÖDEL31"; a label that folds to nothing ("{")
// compares as it is, A-Z read as a-z. The header line is UTF-8: a caller decodes the line of an
// 8-bit file first.
bool HeaderMatchesLabel(std::string_view headerLine, std::string_view label);

// The key as the header line spells it, blanks removed: the text after the delimiter up to the
// first comma, or up to the entry's closer when that comes first, or to the end of the line.
std::string HeaderKeyText(std::string_view headerLine);

// The key as a label is matched with: like HeaderKeyText, except that braces within the key
// hold what they enclose ("G{\"o}del31" is one key), so that a key with an accent command can be
// found by the letter it stands for. Blanks are kept.
std::string_view LabelKeyText(std::string_view headerLine);

}  // namespace quarto::store

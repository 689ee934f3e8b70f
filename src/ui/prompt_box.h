// A one-line question in a framed box of its own: the box opens, the answer is edited on its
// interior row with the line editor, and the box closes again. The add and import commands ask
// all their questions (entry name, entry number, import file) through it.
#pragma once

#include <string>

#include "edit/line_editor.h"
#include "ui/browse_context.h"

namespace quarto::ui {

struct PromptBox {
  int row = 4;  // the box's top frame line; it is 3 rows high
  int column = 1;
  int width = 40;
  const char* title = "";  // on the top frame line; empty for none
  const char* prompt = "";
  int maxLength = 50;
  // From the prompt's first character to the field's end.
  int fieldWidth = 38;
};

// Edits `answer` (which comes in as the starting text) in the box; empty after Esc.
void AskInBox(const BrowseContext& context, const PromptBox& box, std::string& answer,
              const edit::ExcludedChars& excluded);

// The characters an entry name may not hold: the control characters except 21, the blank, the
// comma, the backslash and 255.
edit::ExcludedChars EntryNameExcluded();

}  // namespace quarto::ui

// A one-line question in a framed box of its own: the box opens, the answer is edited on its
// interior row with the line editor, and the box closes again. Every one-line question of the
// program (entry names, labels, numbers, file names, directory lists) is asked through it.
#pragma once

#include <string>
#include <string_view>

#include "config/colours.h"
#include "edit/line_editor.h"
#include "screen/screen.h"

namespace quarto::ui {

// What a prompt box draws with and edits with.
struct PromptContext {
  screen::Screen& screen;
  const config::Colours& colours;
  const int& shadowKind;  // read as the box opens
  edit::LineEditor& lineEditor;
};

struct PromptBox {
  int row = 4;  // the box's top frame line; it is 3 rows high
  int column = 1;
  int width = 40;
  std::string_view title = "";  // on the top frame line; empty for none
  std::string_view prompt = "";
  int maxLength = 50;
  // From the prompt's first character to the field's end.
  int fieldWidth = 38;
  bool shadow = true;                             // the configured shadow; false for none
  bool explode = true;                            // grows from its centre as it opens
  screen::Attr shadowAttr = screen::kShadowAttr;  // what the shadow is drawn in
  std::string_view helpTopic = "";                // F1's page; empty for the line editor's own
};

// Edits `answer` (which comes in as the starting text) in the box; empty after Esc.
void AskInBox(const PromptContext& context, const PromptBox& box, std::string& answer,
              const edit::ExcludedChars& excluded);

// The two halves of AskInBox, for a screen that asks more than once before the box closes (it
// closes with Screen::CloseWindow): the box opens with its title, and `prompt` (rather than the
// box's own) is asked on its interior row.
void OpenPromptBox(const PromptContext& context, const PromptBox& box);
void AskInOpenBox(const PromptContext& context, const PromptBox& box, std::string_view prompt,
                  std::string& answer, const edit::ExcludedChars& excluded);

// The characters a field value or a pattern's text may not hold: the control characters except
// 21, and 255.
edit::ExcludedChars ValueExcluded();
// The characters an entry name or label may not hold: those of ValueExcluded, the blank, the
// comma, the backslash and the braces.
edit::ExcludedChars EntryNameExcluded();

}  // namespace quarto::ui

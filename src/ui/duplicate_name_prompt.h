// The box that asks for another entry name when the one given is taken or refused.
#pragma once

#include "config/colours.h"
#include "edit/line_editor.h"
#include "screen/screen.h"
#include "search/duplicate_names.h"

namespace quarto::ui {

// The prompt CheckDuplicateName calls: a framed box at row 4, column 13 in which the name is
// edited (" Enter new entry name: "); the typed name comes back, empty after Esc. Control
// characters, blanks, "," and "\" cannot be typed: none of them may stand in an entry name. The
// references must outlive the prompt.
search::NewNamePrompt MakeNewNamePrompt(screen::Screen& screen, const config::Colours& colours,
                                        const int& shadowKind, edit::LineEditor& lineEditor);

}  // namespace quarto::ui

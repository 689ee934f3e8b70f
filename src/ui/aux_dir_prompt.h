// The box that asks for a new AuxDir list when no place of the old one can take a working copy.
#pragma once

#include "config/colours.h"
#include "edit/line_editor.h"
#include "screen/screen.h"
#include "store/aux_location.h"

namespace quarto::ui {

// The prompt ChooseAuxLocation calls: a framed box at row 10, column 4 in which the current list
// is edited (" Enter new AuxDir: "); the typed text comes back. The references must outlive it.
store::AuxDirPrompt MakeAuxDirPrompt(screen::Screen& screen, const config::Colours& colours,
                                     const int& shadowKind, edit::LineEditor& lineEditor);

}  // namespace quarto::ui

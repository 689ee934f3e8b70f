// The Options screen: the run-time settings the user may change until the program ends (swapping,
// the editing and list switches, accent translation, the AuxDir and TexInputs lists).
#pragma once

#include "ui/browse_context.h"

namespace quarto::ui {

// Shows the screen on copies of the settings; Enter or "[ok]" stores them, Esc stores nothing.
// A changed AuxDir list also gets the open file a new working copy (the old one is removed).
void OptionsScreen(const BrowseContext& context);

}  // namespace quarto::ui

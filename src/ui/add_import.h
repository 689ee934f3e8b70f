// The browse loop's Add and Imp. commands: new entries made one by one in the entry editor, or
// the entries of another bibliography file that pass the active pattern, stored in the open file
// through one update each time.
#pragma once

#include <string>

#include "display/entry_display.h"
#include "ui/browse_context.h"

namespace quarto::ui {

// The exact texts of the two commands.
inline constexpr const char* kImportHalted = " Disk/memory full - Import halted! ";
inline constexpr const char* kImportOutOfSpace = " Out of memory/disk space - Import halted! ";

// Adds entries where the user chooses; with the AddMultiple option on, one after another until
// an empty name is given. True when a menu was left by a press on the menu bar, which the caller
// hands on to the bar.
bool AddCommand(const BrowseContext& context, display::EntryDisplay& display);

// Imports another file's entries where the user chooses. True as for AddCommand.
bool ImportCommand(const BrowseContext& context);

// Asks for the file to import until one that can be read is named: the full path, or empty when
// the user gave up.
std::string AskImportFile(const BrowseContext& context);

}  // namespace quarto::ui

// Looks a terminal type up in the system's terminal descriptions without touching the
// terminal: whether it can show a full screen, with colours, with a mouse. A type that cannot
// is refused before ncurses is started on it (ncurses, asked to start on one, gives up but
// keeps memory it never frees).
#pragma once

#include <string>

namespace quarto::platform {

struct TerminalTypeInfo {
  // The description exists, moves the cursor anywhere and is neither generic nor a printer.
  bool fullScreen = false;
  bool colours = false;  // as ncurses' has_colors() will say
  bool mouse = false;    // the xterm mouse protocol, which ncurses will use
};

// All false when the system does not know `terminalType`. `fd` is the terminal.
TerminalTypeInfo LookUpTerminalType(const std::string& terminalType, int fd);

}  // namespace quarto::platform

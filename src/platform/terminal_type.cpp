#include "platform/terminal_type.h"

#include "platform/ncurses_api.h"
// Kept to this file: it names every terminal capability as a macro.
#include <term.h>

namespace quarto::platform {

namespace {

bool HasString(const char* capability) {
  const char* const value = tigetstr(capability);
  return value != nullptr && value != reinterpret_cast<const char*>(-1) && value[0] != '\0';
}

}  // namespace

TerminalTypeInfo LookUpTerminalType(const std::string& terminalType, int fd) {
  TerminalTypeInfo info;
  TERMINAL* const current = cur_term;  // a running screen's description stays the current one
  int found = 0;
  if (setupterm(terminalType.c_str(), fd, &found) != OK) return info;
  info.fullScreen = HasString("cup") && tigetflag("gn") <= 0 && tigetflag("hc") <= 0;
  // ncurses' own test: numbers of colours and pairs, and a way to set both colours.
  info.colours = tigetnum("colors") > 0 && tigetnum("pairs") > 0 &&
                 ((HasString("setaf") && HasString("setab")) ||
                  (HasString("setf") && HasString("setb")) || HasString("scp"));
  // ncurses speaks the xterm mouse protocol to terminals that announce a mouse key or are
  // xterms by name.
  info.mouse = HasString("kmous") || terminalType.find("xterm") != std::string::npos;
  del_curterm(set_curterm(current));
  return info;
}

}  // namespace quarto::platform

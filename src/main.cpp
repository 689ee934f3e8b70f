#include <iostream>

#include "app/app.h"
#include "platform/ncurses_terminal.h"
#include "platform/process.h"
#include "platform/system_clock.h"
#include "platform/termination_signals.h"

int main(int argc, char** argv) {
  // Before the terminal starts, so that these handlers, not ncurses' own, get the signals.
  quarto::platform::InstallTerminationHandlers();
  quarto::platform::ProcessContext process = quarto::platform::ReadProcessContext(argc, argv);
  quarto::platform::NcursesTerminal terminal(process.environment.Get("TERM"));
  quarto::platform::SystemClock clock;
  quarto::app::App app(std::move(process), terminal, clock, std::cout, std::cerr);
  return app.Run();
}

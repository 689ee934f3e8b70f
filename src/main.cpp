#include <iostream>

#include "app/app.h"
#include "platform/ncurses_terminal.h"
#include "platform/process.h"
#include "platform/system_clock.h"

int main(int argc, char** argv) {
  quarto::platform::ProcessContext process = quarto::platform::ReadProcessContext(argc, argv);
  quarto::platform::NcursesTerminal terminal(process.environment.Get("TERM"));
  quarto::platform::SystemClock clock;
  quarto::app::App app(std::move(process), terminal, clock, std::cout, std::cerr);
  return app.Run();
}

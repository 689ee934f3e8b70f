// The App owns one run's state and wires the subsystems together: it reads the command line
// and the configuration, runs the program, and turns a fatal error into its message and exit
// code 1.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/process.h"
#include "screen/clock.h"
#include "screen/explode_presenter.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "screen/terminal.h"
#include "search/sort_parameters.h"
#include "startup/command_line.h"
#include "startup/config.h"
#include "startup/show_format.h"
#include "store/reading_state.h"
#include "ui/dialogs.h"

namespace quarto::app {

// Run-wide switches owned by subsystems that are set from the command line.
struct RunFlags {
  bool linkMode = false;
  bool emsEnabled = true;  // memory working copies allowed
  bool xmsEnabled = true;
  bool debugMessages = false;
  int shadowKind = 2;  // 2 on a colour display, 0 on a monochrome one
};

class App {
 public:
  // The screen goes to `terminal`, which starts full-screen mode only when it is first needed;
  // console output (the usage screen, errors before the screen is up) goes to `out`, and what
  // cannot be shown for want of a terminal to `err`.
  App(platform::ProcessContext process, screen::Terminal& terminal, screen::Clock& clock,
      std::ostream& out, std::ostream& err);
  int Run();

 private:
  enum class Outcome { kReady, kUsageShown };

  Outcome Configure();
  void ReadConfiguration();
  void CheckConfiguration();
  // The second reading of the configuration file: the display format.
  void CompileDisplayFormat();
  void ReportFatal(const std::string& message);
  void WriteSummary();
  // Closes the open bibliography file, removes the working copy when asked, and gives the
  // terminal back to the user.
  void ExitCleanup(bool removeWorkingCopy);

  platform::ProcessContext process_;
  screen::Terminal& terminal_;
  std::ostream& out_;
  std::ostream& err_;

  startup::CommandLineState commandLine_;
  startup::Config config_;
  RunFlags flags_;
  screen::Screen screen_;
  screen::Keyboard keyboard_;
  screen::ExplodePresenter explodePresenter_;
  ui::Dialogs dialogs_;
  startup::ShowFormat showFormat_;
  search::SortParameters currentSort_;
  int addToNewFiles_ = 0;
  std::vector<int> overviewFields_;
  std::vector<std::vector<int>> defaultEditFields_;
  std::vector<std::string> bibFileNames_;
  std::string dumpFile_;
  store::ReadingState reading_;
  std::string auxFileName_;
};

}  // namespace quarto::app

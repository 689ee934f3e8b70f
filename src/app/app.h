// The App owns one run's state and wires the subsystems together: it reads the command line
// and the configuration, runs the program, and turns a fatal error into its message and exit
// code 1.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "app/console_messages.h"
#include "platform/process.h"
#include "search/sort_parameters.h"
#include "startup/command_line.h"
#include "startup/config.h"
#include "store/reading_state.h"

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
  // Console output (usage screen, fatal errors, messages before the screen) goes to `out`.
  App(platform::ProcessContext process, std::ostream& out);
  int Run();

 private:
  enum class Outcome { kReady, kUsageShown };

  Outcome Configure();
  void ReadConfiguration();
  void CheckConfiguration();
  void ReportFatal(const std::string& message);
  void WriteSummary();
  // Closes the open bibliography file and, when asked, removes the working copy.
  void ExitCleanup(bool removeWorkingCopy);

  platform::ProcessContext process_;
  std::ostream& out_;
  ConsoleMessages consoleMessages_;

  startup::CommandLineState commandLine_;
  startup::Config config_;
  RunFlags flags_;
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

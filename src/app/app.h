// The App owns one run's state and wires the subsystems together: it reads the command line
// and the configuration, opens the bibliography files, runs the browse loop, and turns a fatal
// error into its message and exit code 1.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "config/command_line.h"
#include "config/config.h"
#include "display/entry_display.h"
#include "display/show_format.h"
#include "edit/accent_translation.h"
#include "edit/line_editor.h"
#include "exchange/dump_state.h"
#include "platform/file_steps.h"
#include "platform/open_files.h"
#include "platform/posix_shell_runner.h"
#include "platform/process.h"
#include "screen/clock.h"
#include "screen/explode_presenter.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "screen/terminal.h"
#include "search/pattern.h"
#include "search/pattern_filter.h"
#include "search/sort_parameters.h"
#include "store/bib_file_set.h"
#include "store/entry.h"
#include "store/reader.h"
#include "store/reading_state.h"
#include "store/scanner.h"
#include "ui/browse_context.h"
#include "ui/browse_menus.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/help_viewer.h"
#include "update/undo_journal.h"

namespace quarto::app {

// Run-wide switches owned by subsystems that are set from the command line.
struct RunFlags {
  bool linkMode = false;
  bool debugMessages = false;
  int shadowKind = 2;  // 2 on a colour display, 0 on a monochrome one
};

class App {
 public:
  // The screen goes to `terminal`, which starts full-screen mode only when it is first needed;
  // console output (the usage screen, errors before the screen is up) goes to `out`, and what
  // cannot be shown for want of a terminal to `err`. Updates write and rename their files through
  // `fileSteps`.
  App(platform::ProcessContext process, screen::Terminal& terminal, screen::Clock& clock,
      std::ostream& out, std::ostream& err,
      platform::FileSteps& fileSteps = platform::SystemFileSteps());
  int Run();

 private:
  // Start-up up to the display format and the machine's settings. The exit code when the
  // command line alone ends the run (the usage screen, --help, --version, an unknown --word).
  std::optional<int> Configure();
  // Answers what the command line asks before a run; the exit code when it asked something.
  std::optional<int> AnswerCommandLine();
  config::ConfigSearchPlaces ConfigPlaces() const;
  // The name the program was started by, for messages in the GNU style.
  std::string ProgramName() const;
  void ReadConfiguration();
  void CheckConfiguration();
  // The second reading of the configuration file: the display format.
  void CompileDisplayFormat();
  void SettleCodePage();
  void FindCommandInterpreter();
  void ShowDebugSettings();

  // Start-up from the bibliography files on: names checked, the current file opened with its
  // sort environment, link mode, the working copy, the dump file and the pattern.
  void OpenBibliography();
  void SettleFileNames();
  void OpenCurrentFile();
  // The undo journal the configuration asks for, in the user's state directory.
  void OpenUndoJournal();

  void ReportFatal(const std::string& message);
  // Closes the open bibliography file, removes the working copy when asked, and gives the
  // terminal back to the user.
  void ExitCleanup(bool removeWorkingCopy);

  platform::ProcessContext process_;
  screen::Terminal& terminal_;
  std::ostream& out_;
  std::ostream& err_;

  config::CommandLineState commandLine_;
  config::Config config_;
  RunFlags flags_;
  screen::Screen screen_;
  screen::Keyboard keyboard_;
  screen::ExplodePresenter explodePresenter_;
  ui::Dialogs dialogs_;
  ui::HelpViewer help_;
  edit::LineEditor lineEditor_;
  ui::BrowseMenus menus_;
  display::ShowFormat showFormat_;
  display::EntryDisplay display_;
  search::SortParameters currentSort_;
  search::PatternFileNotice patternNotice_;
  std::vector<int> overviewFields_;
  std::vector<std::vector<int>> defaultEditFields_;
  ui::RunSwitches runSwitches_;
  exchange::DumpState dumpState_;
  int codePage_ = 437;
  // The accent translation; values pass through it as the switches say.
  edit::AccentTranslator accents_;
  int viewMode_ = 1;

  store::BibFileSet files_;
  store::ReadingState reading_;
  store::ReadContext readContext_;
  store::Scanner scanner_;
  store::Entry entry_;
  ui::EntryClipboard clipboard_;
  search::Pattern pattern_;
  search::PatternFilter filter_;
  std::string auxFileName_;
  // Keeps the working copy open while the run uses it: another session then leaves it alone.
  platform::FileHold workingCopyHold_;
  std::string dumpFile_;
  std::string comspec_;
  platform::PosixShellRunner shell_;
  store::ValueTranslator translateOut_;
  // The changes made, for Undo and Redo; none while the configuration keeps no journal.
  std::optional<update::UndoJournal> journal_;
  ui::ScreenBackdrop backdrop_;
  ui::BrowseContext context_;
};

}  // namespace quarto::app

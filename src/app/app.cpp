/*
 * Builds the run's subsystems around shared members and drives one run: `Run` configures from the
 * command line, opens the bibliography, hands control to the browse loop and cleans up. Every
 * caught failure goes through `ExitCleanup`, which closes the bibliography text, can remove the
 * working copy and restores the terminal. `ReportFatal` picks how to show a fatal message by how
 * far start-up got.
 */
#include "app/app.h"

#include "app/installed_data.h"
#include "common/fatal.h"
#include "common/tex_accents.h"
#include "common/text.h"
#include "store/working_copy.h"
#include "ui/browse_loop.h"

namespace quarto::app {

// Members are initialised in their declaration order in app.h. `config_`, `flags_` and `screen_`
// come before the subsystems that hold references to them, and `context_` comes last, so every
// member it refers to already exists.
App::App(platform::ProcessContext process, screen::Terminal& terminal, screen::Clock& clock,
         std::ostream& out, std::ostream& err, platform::FileSteps& fileSteps)
    : process_(std::move(process)),
      terminal_(terminal),
      out_(out),
      err_(err),
      keyboard_(terminal, screen_, clock),
      explodePresenter_(terminal, clock),
      dialogs_(screen_, keyboard_, terminal, config_.colours, flags_.shadowKind),
      help_(screen_, keyboard_, config_.colours, flags_.shadowKind, dialogs_,
            [this] {
              // The help file is looked up only when the viewer calls this, not while the App is
              // being built.
              return ui::LocateHelpFile(process_.executablePath, process_.environment,
                                        InstalledDataDirs(process_.executablePath));
            }),
      lineEditor_({.screen = screen_,
                   .keyboard = keyboard_,
                   .messages = dialogs_,
                   .colours = config_.colours,
                   .registers = config_.registers,
                   .showHelp = [this](std::string_view topic) { help_.ShowHelp(topic); },
                   .markCursorCell = false}),
      display_({.screen = screen_,
                .fields = config_.fields,
                .entryTypes = config_.entryTypes,
                .showFormat = showFormat_,
                .settings = config_.settings,
                .colours = config_.colours,
                .messages = dialogs_}),
      readContext_(reading_, config_.fields),
      scanner_(files_, readContext_, config_.entryTypes, dialogs_),
      filter_(pattern_, config_.fields),
      shell_(terminal),
      context_{
          .screen = screen_,
          .keyboard = keyboard_,
          .colours = config_.colours,
          .shadowKind = flags_.shadowKind,
          .dialogs = dialogs_,
          .help = help_,
          .lineEditor = lineEditor_,
          .menus = menus_,
          .files = files_,
          .reading = reading_,
          .scanner = scanner_,
          .entry = entry_,
          .clipboard = clipboard_,
          .pattern = pattern_,
          .filter = filter_,
          .fields = config_.fields,
          .settings = config_.settings,
          .currentSort = currentSort_,
          .defaultSort = config_.defaultSort,
          .patternNotice = patternNotice_,
          .overviewFields = overviewFields_,
          .viewMode = viewMode_,
          .auxFileName = auxFileName_,
          .dumpFile = dumpFile_,
          .comspec = comspec_,
          .shell = shell_,
          .auxDir = config_.settings.AuxDir,
          .debugMessages = flags_.debugMessages,
          .translateOut = translateOut_,
          .entryTypes = config_.entryTypes,
          .accents = accents_,
          .codePage = codePage_,
          .defaultEditFields = defaultEditFields_,
          .runSwitches = runSwitches_,
          .patternFormats = config_.patternFormats,
          .dump = {dumpState_, config_.dumpFormats},
          .fileSteps = &fileSteps,
          .workingCopyHold = &workingCopyHold_,
          .texFallback =
              [](char32_t character) { return text::TexCommandFor(character, /*braced=*/true); },
          .backdrop = &backdrop_} {
  // Both `screen_` and `explodePresenter_` are fully built only at this point, so the observer is
  // connected here rather than in the initialiser list.
  screen_.SetExplodeObserver(&explodePresenter_);
}

int App::Run() {
  try {
    // When the command line ends the run, this returns before any file is opened and without
    // `ExitCleanup`.
    if (const std::optional<int> exitCode = Configure()) return *exitCode;
    runSwitches_ = {.environment = process_.environment};
    OpenBibliography();
    ui::BrowseLoop(context_, display_);
    // On a normal end the working copy is removed too.
    ExitCleanup(true);
    return 0;
  } catch (const Fatal& fatal) {
    // `ReportFatal` runs its own cleanup for each start-up phase.
    ReportFatal(fatal.what());
  } catch (const screen::TerminalUnavailable& unavailable) {
    // The terminal is restored before the message is written, so the message lands on the normal
    // console.
    ExitCleanup(true);
    err_ << unavailable.what() << '\n';
  } catch (const screen::TerminationRequested& request) {
    ExitCleanup(true);
    err_ << request.what() << '\n';
  }
  // Each caught failure ends with exit code 1.
  return 1;
}

void App::ReportFatal(const std::string& message) {
  // For example, phase 1 prints the message under "Configuration file error:". Phase 2 or later
  // shows it in a dialog box on the screen.
  switch (commandLine_.startupPhase) {
    case 0:
      ExitCleanup(true);
      out_ << '\n' << message << '\n';
      break;
    case 1:
      ExitCleanup(true);
      out_ << "\nConfiguration file error:\n   " << message << '\n';
      break;
    default:
      try {
        // The box is shown before `ExitCleanup`, because cleanup gives the terminal back and no
        // box could be drawn after that.
        dialogs_.ShowError(message);
      } catch (const screen::TerminalUnavailable&) {
        // No screen for the box: the message still reaches the user.
        err_ << text::Trim(message) << '\n';
      } catch (const screen::TerminationRequested&) {
        // Ended while the box waited: the message still reaches the user.
        err_ << text::Trim(message) << '\n';
      }
      ExitCleanup(true);
      break;
  }
  // Flushed so that the message is out before the process exits.
  out_.flush();
}

void App::ExitCleanup(bool removeWorkingCopy) {
  // The file is closed first, so the working copy is no longer in use when it is deleted.
  reading_.bibText.Close();
  if (removeWorkingCopy) store::DeleteFileQuiet(auxFileName_);
  terminal_.Restore();
}

}  // namespace quarto::app

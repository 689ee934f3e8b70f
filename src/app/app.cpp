#include "app/app.h"

#include "common/fatal.h"
#include "common/text.h"
#include "startup/config_reader.h"
#include "startup/derived_tables.h"
#include "startup/show_format_compiler.h"
#include "startup/usage.h"
#include "store/file_names.h"
#include "store/working_copy.h"

namespace quarto::app {

App::App(platform::ProcessContext process, screen::Terminal& terminal, screen::Clock& clock,
         std::ostream& out, std::ostream& err)
    : process_(std::move(process)),
      terminal_(terminal),
      out_(out),
      err_(err),
      keyboard_(terminal, screen_, clock),
      explodePresenter_(terminal, clock),
      dialogs_(screen_, keyboard_, terminal, config_.colours, flags_.shadowKind) {
  screen_.SetExplodeObserver(&explodePresenter_);
}

int App::Run() {
  try {
    if (Configure() == Outcome::kUsageShown) return 0;
    ExitCleanup(true);
    WriteSummary();
    return 0;
  } catch (const Fatal& fatal) {
    ReportFatal(fatal.what());
  } catch (const screen::TerminalUnavailable& unavailable) {
    ExitCleanup(true);
    err_ << unavailable.what() << '\n';
  }
  return 1;
}

App::Outcome App::Configure() {
  const startup::Arguments& arguments = process_.arguments;
  if (startup::CheckOptions(arguments, commandLine_) == startup::OptionCheck::kShowUsage) {
    startup::WriteUsage(out_, process_.stdoutIsTerminal);
    return Outcome::kUsageShown;
  }
  // Whether the terminal shows colours is known from its type without taking the screen over.
  config_.colours.colourDisplay = terminal_.HasColours();
  startup::InstallColourScheme(config_.colours, config_.colours.colourDisplay);

  const startup::EarlyOptions early = startup::ReadEarlyOptions(arguments, commandLine_);
  if (early.colourDisplay) config_.colours.colourDisplay = *early.colourDisplay;
  flags_.linkMode = early.linkMode;
  if (early.noEms) flags_.emsEnabled = false;
  if (early.noXms) flags_.xmsEnabled = false;

  startup::LocateConfigFile(commandLine_, process_.environment,
                            {process_.executablePath, QUARTO_DATA_DIR});
  ReadConfiguration();
  CheckConfiguration();

  const startup::DisplayOptions display = startup::ReadDisplayOptions(arguments);
  if (display.colourDisplay) config_.colours.colourDisplay = *display.colourDisplay;
  flags_.debugMessages = display.debugMessages;
  // Colours from the file mean nothing on a monochrome display.
  if (!config_.colours.colourDisplay) startup::InstallColourScheme(config_.colours, false);
  flags_.shadowKind = config_.colours.colourDisplay ? 2 : 0;

  overviewFields_ = startup::ResolveOverviewFields(config_.settings.OverviewFields, config_.fields);
  currentSort_ = config_.defaultSort;
  addToNewFiles_ = config_.defaultSort.addToNewFiles;

  if (auto auxDir = startup::ReadAuxDirOptions(arguments, process_.environment, dialogs_)) {
    config_.settings.AuxDir = *auxDir;
  }
  CompileDisplayFormat();
  startup::ReadMouseOption(arguments, config_.settings.MouseEnabled);
  keyboard_.SetMouseEnabled(config_.settings.MouseEnabled && terminal_.HasMouse());

  for (const std::string& name : startup::CollectFileArguments(arguments)) {
    std::string completed = name;
    if (store::SplitFileName(completed).extension.empty()) {
      completed += config_.settings.DefaultExtension;
    }
    bibFileNames_.push_back(store::ExpandPath(completed));
  }
  if (bibFileNames_.empty()) FatalError(" No bibliography files to process! ");

  dumpFile_ = startup::ReadDumpFileOption(arguments, config_.settings.DumpFile,
                                          config_.settings.DefaultExtension, dialogs_);
  defaultEditFields_ = startup::DefaultEditFields(config_.settings.EditFieldsMode,
                                                  config_.entryTypes, config_.fields);
  return Outcome::kReady;
}

void App::ReadConfiguration() {
  store::LineReader file;
  if (!file.Open(commandLine_.configFileName)) {
    FatalError("Can't open \"" + commandLine_.configFileName + "\"!");
  }
  const startup::ConfigReadContext context{process_.environment, dialogs_,
                                           commandLine_.commandLineAuxDir,
                                           commandLine_.commandLineDumpFile};
  startup::ReadConfigurationFirst(file, config_, context);
  if (file.Failed()) FatalError("Can't read \"" + commandLine_.configFileName + "\"!");
}

void App::CompileDisplayFormat() {
  store::LineReader file;
  if (!file.Open(commandLine_.configFileName)) {
    FatalError("Can't open \"" + commandLine_.configFileName + "\"!");
  }
  const bool compiled = startup::ReadConfigurationSecond(
      file, startup::MakeShowFormatCompiler(config_.fields, config_.entryTypes, showFormat_));
  if (!compiled) FatalError(" \"ShowFormat\" environment missing in .CFG file! ");
}

void App::CheckConfiguration() {
  if (!config_.settings.versionSeen) {
    FatalError(" Missing version number in the configuration file! ");
  }
  commandLine_.startupPhase = 2;
  if (config_.fields.Empty()) FatalError(" No fields defined in the configuration file! ");
  if (config_.entryTypes.Empty()) FatalError(" No entry types defined in the configuration file! ");
  config_.fields.MarkAllDeclared();
}

void App::WriteSummary() {
  out_ << "Quarto " << startup::kProgramVersion << ": " << commandLine_.configFileName << ": "
       << config_.fields.Length() << " fields, " << config_.entryTypes.Length()
       << " entry types; files:";
  for (const std::string& name : bibFileNames_) {
    out_ << ' ' << name << (store::FileExists(name) ? "" : " (missing)");
  }
  out_ << '\n';
}

void App::ReportFatal(const std::string& message) {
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
        dialogs_.ShowError(message);
      } catch (const screen::TerminalUnavailable&) {
        // No screen for the box: the message still reaches the user.
        err_ << text::Trim(message) << '\n';
      }
      ExitCleanup(true);
      break;
  }
  out_.flush();
}

void App::ExitCleanup(bool removeWorkingCopy) {
  reading_.bibText.Close();
  if (removeWorkingCopy) store::DeleteFileQuiet(auxFileName_);
  terminal_.Restore();
}

}  // namespace quarto::app

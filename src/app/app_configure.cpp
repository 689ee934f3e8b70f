// Start-up from the command line to the machine's settings: options, configuration file,
// colours, display format, code page, command interpreter, mouse.
#include <optional>
#include <string>

#include "app/app.h"
#include "app/installed_data.h"
#include "common/encoding.h"
#include "common/fatal.h"
#include "config/code_page_setting.h"
#include "config/command_interpreter.h"
#include "config/config_reader.h"
#include "config/derived_tables.h"
#include "config/usage.h"
#include "display/show_format_compiler.h"
#include "store/file_names.h"
#include "ui/widgets/help_viewer.h"

namespace quarto::app {

namespace {
// The exit code of a command line GNU programs would call misused.
constexpr int kCommandLineMisuse = 2;
}  // namespace

std::optional<int> App::AnswerCommandLine() {
  switch (config::CheckOptions(process_.arguments, commandLine_)) {
    case config::OptionCheck::kContinue:
      return std::nullopt;
    case config::OptionCheck::kShowUsage:
      config::WriteUsage(out_, process_.stdoutIsTerminal);
      return 0;
    case config::OptionCheck::kShowHelp:
      config::WriteGnuHelp(out_, ProgramName());
      return 0;
    case config::OptionCheck::kShowVersion:
      // The files a run would read: /c counts, as at start-up.
      config::ReadEarlyOptions(process_.arguments, commandLine_);
      config::WriteVersion(
          out_, config::FindConfigFile(commandLine_, process_.environment, ConfigPlaces()),
          ui::LocateHelpFile(process_.executablePath, process_.environment,
                             InstalledDataDirs(process_.executablePath)));
      return 0;
    case config::OptionCheck::kUnknownLongOption:
      config::WriteUnknownOption(err_, ProgramName(), commandLine_.unknownLongOption);
      return kCommandLineMisuse;
  }
  return std::nullopt;
}

config::ConfigSearchPlaces App::ConfigPlaces() const {
  const config::Arguments& arguments = process_.arguments;
  return {.programPath = process_.executablePath,
          .installedDataDir = InstalledDataDirs(process_.executablePath),
          .startedAs = arguments.empty() ? "" : arguments.front()};
}

std::string App::ProgramName() const {
  const std::string name =
      process_.arguments.empty() ? "" : store::SplitFileName(process_.arguments.front()).name;
  return name.empty() ? "quarto" : name;
}

std::optional<int> App::Configure() {
  if (const std::optional<int> exitCode = AnswerCommandLine()) return exitCode;
  const config::Arguments& arguments = process_.arguments;
  // Whether the terminal shows colours is known from its type without taking the screen over.
  config_.colours.colourDisplay = terminal_.HasColours();
  config::InstallColourScheme(config_.colours, config_.colours.colourDisplay);

  const config::EarlyOptions early = config::ReadEarlyOptions(arguments, commandLine_);
  if (early.colourDisplay) config_.colours.colourDisplay = *early.colourDisplay;
  flags_.linkMode = early.linkMode;

  config::LocateConfigFile(commandLine_, process_.environment, ConfigPlaces());
  ReadConfiguration();
  CheckConfiguration();

  const config::DisplayOptions display = config::ReadDisplayOptions(arguments);
  if (display.colourDisplay) config_.colours.colourDisplay = *display.colourDisplay;
  flags_.debugMessages = display.debugMessages;
  // Colours from the file mean nothing on a monochrome display.
  if (!config_.colours.colourDisplay) config::InstallColourScheme(config_.colours, false);
  flags_.shadowKind = config_.colours.colourDisplay ? 2 : 0;

  overviewFields_ = config::ResolveOverviewFields(config_.settings.OverviewFields, config_.fields);
  currentSort_ = config_.defaultSort;
  readContext_.alwaysReadFields = config_.settings.AlwaysReadFields;

  // The screen takes the terminal's size before anything is drawn on it.
  if (const std::optional<screen::ScreenSize> size = terminal_.Size()) screen_.Resize(*size);
  screen_.FillArea(1, 1, screen_.Rows(), screen_.Columns(), ' ',
                   config_.colours.Get(config::ColourRole::kEntry, 1));
  SettleCodePage();
  FindCommandInterpreter();

  if (auto auxDir = config::ReadAuxDirOptions(arguments, process_.environment, dialogs_)) {
    config_.settings.AuxDir = *auxDir;
  }
  CompileDisplayFormat();
  // No multitasker runs the program here: nothing limits the mouse, memory or the shell.
  config::ReadMouseOption(arguments, config_.settings.MouseEnabled);
  if (!terminal_.HasMouse()) config_.settings.MouseEnabled = false;
  keyboard_.SetMouseEnabled(config_.settings.MouseEnabled);
  ShowDebugSettings();
  return std::nullopt;
}

void App::ReadConfiguration() {
  store::LineReader file;
  if (!file.Open(commandLine_.configFileName)) {
    FatalError("Can't open \"" + commandLine_.configFileName + "\"!");
  }
  const config::ConfigReadContext context{process_.environment, dialogs_,
                                          commandLine_.commandLineAuxDir,
                                          commandLine_.commandLineDumpFile};
  config::ReadConfigurationFirst(file, config_, context);
  if (file.Failed()) FatalError("Can't read \"" + commandLine_.configFileName + "\"!");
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

void App::CompileDisplayFormat() {
  store::LineReader file;
  if (!file.Open(commandLine_.configFileName)) {
    FatalError("Can't open \"" + commandLine_.configFileName + "\"!");
  }
  const bool compiled = config::ReadConfigurationSecond(
      file, display::MakeShowFormatCompiler(config_.fields, config_.entryTypes, showFormat_));
  if (!compiled) FatalError(" \"ShowFormat\" environment missing in .CFG file! ");
}

void App::SettleCodePage() {
  codePage_ = config::ResolveCodePage(config_.settings.codePage, process_.utf8Locale);
  config::SettleAccentSwitches(codePage_, config_.settings.accentChars);
  if (flags_.debugMessages) {
    dialogs_.ShowMessage(" Using code page " + std::to_string(codePage_) + ". ");
  }
  // The switches are read at each value: the Options screen may change them. The file read
  // from, and the one an update or a dump writes for, is the current one of the set (the
  // scanner makes each linked file current as it reads it).
  readContext_.translateIn = [this](std::string& value, bool nameField) {
    accents_.ToProgramForm(value, nameField, config_.settings.accentChars,
                           files_.Current().encoding);
  };
  translateOut_ = [this](std::string& value, bool nameField) {
    // A value longer than one line's worth is a long text: it matters for the dotless i.
    const edit::TextForm form = value.size() > store::Entry::kShortLength
                                    ? edit::TextForm::kLongText
                                    : edit::TextForm::kString;
    accents_.ToFileForm(value, nameField, form, config_.settings.accentChars,
                        files_.Current().encoding);
  };
}

void App::FindCommandInterpreter() {
  comspec_ = config::FindCommandInterpreter(process_.environment);
  if (comspec_.empty()) {
    dialogs_.ShowError(" Can't find a command interpreter - set COMSPEC appropriately! ");
  }
}

void App::ShowDebugSettings() {
  if (!flags_.debugMessages) return;
  const config::Settings& settings = config_.settings;
  const auto quoted = [](const std::string& text) { return "\"" + text + "\""; };
  dialogs_.ShowMessage(" Comspec=" + quoted(comspec_) + " ");
  dialogs_.ShowMessage(" TexInputs=" + quoted(settings.TexInputs) + " ");
  dialogs_.ShowMessage(" AuxDir=" + quoted(settings.AuxDir) + " ");
  dialogs_.ShowMessage(" Config File=" + quoted(commandLine_.configFileName) + " ");
  dialogs_.ShowMessage(" FreeDiskRequired = MAX(" + std::to_string(settings.freeDiskBase) +
                       ",[bibsize]+" + std::to_string(settings.freeDiskExtra) + ") bytes. ");
  dialogs_.ShowMessage(" FreeListRequired = " + std::to_string(settings.FreeListRequired) +
                       " bytes. ");
}

}  // namespace quarto::app

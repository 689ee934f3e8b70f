#include "config/command_line.h"

#include <algorithm>
#include <array>
#include <vector>

#include "common/fatal.h"
#include "common/text.h"
#include "store/dir_list.h"
#include "store/file_names.h"

namespace quarto::config {

namespace {

constexpr std::array<std::string_view, 17> kOptionNames = {
    "a",      "c",     "d",      "p",     "h",        "?",     "help",  "mono",   "link",
    "linked", "color", "colour", "debug", "readonly", "noems", "noxms", "nomouse"};

constexpr std::size_t kMaxFileArguments = 8;

bool IsOptionName(std::string_view name) {
  return std::find(kOptionNames.begin(), kOptionNames.end(), name) != kOptionNames.end();
}

// "--" alone ends the options.
constexpr std::string_view kEndOfOptions = "--";

// The first argument the options may not reach: the "--" that ends them, or the end.
std::size_t OptionsEnd(const Arguments& arguments) {
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == kEndOfOptions) return i;
  }
  return arguments.size();
}

// "--word": the GNU form of an option.
bool IsLongForm(std::string_view argument) {
  return argument.size() > kEndOfOptions.size() && argument.starts_with(kEndOfOptions);
}

// The options written as words (not single letters, not the usage screen's "help", which two
// dashes make the GNU help) may take two dashes, as GNU programs' options do.
bool IsLongOptionName(std::string_view name) {
  return name.size() > 1 && name != "help" && IsOptionName(name);
}

// An option starts with "-" or "/". Absolute paths start with "/" too, so a "/" argument is an
// option only when it names one; a "-" argument always is.
bool IsOption(std::string_view argument) {
  if (argument.empty()) return false;
  if (argument[0] == '-') return true;
  return argument[0] == '/' && IsOptionName(text::Lower(argument.substr(1)));
}

// The option as the passes compare it: lower case, with "/" in front; a known "--word" as its
// one-dash form, --help, --version and unknown words with their two dashes.
std::string OptionOf(std::string_view argument) {
  if (!IsOption(argument)) return {};
  if (IsLongForm(argument)) {
    const std::string name = text::Lower(argument.substr(kEndOfOptions.size()));
    return (IsLongOptionName(name) ? "/" : "--") + name;
  }
  return "/" + text::Lower(argument.substr(1));
}

// The argument after `i`, or empty when there is none.
std::string NextArgument(const Arguments& arguments, std::size_t i) {
  return i + 1 < arguments.size() ? arguments[i + 1] : std::string();
}

// Wildcards are allowed in a pattern file name: the first two "*" and every "?" are replaced by
// letters for the check, so a third "*" still fails it.
bool IsValidPatternFileName(std::string name) {
  int starsReplaced = 0;
  for (char& c : name) {
    if (c == '*' && starsReplaced < 2) {
      c = 'x';
      ++starsReplaced;
    } else if (c == '?') {
      c = 'h';
    }
  }
  return store::IsValidFileName(name);
}

// Environment lists are separated by ":" or ";"; lists of the program by ";".
std::string EnvironmentList(const std::string& value) {
  std::string list = value;
  std::replace(list.begin(), list.end(), ':', ';');
  return list;
}

std::string DirectoryOf(const std::string& path) {
  return store::SplitFileName(path).directory;
}

std::string UserConfigDirectory(const Environment& environment) {
  const std::string xdg = environment.Get("XDG_CONFIG_HOME");
  if (!xdg.empty()) return xdg + "/quarto";
  const std::string home = environment.Get("HOME");
  return home.empty() ? std::string() : home + "/.config/quarto";
}

}  // namespace

OptionCheck CheckOptions(const Arguments& arguments, CommandLineState& state) {
  const std::size_t end = OptionsEnd(arguments);
  for (std::size_t i = 1; i < end; ++i) {
    if (!IsOption(arguments[i])) continue;
    const std::string option = OptionOf(arguments[i]);
    if (option == "--help") return OptionCheck::kShowHelp;
    if (option == "--version") return OptionCheck::kShowVersion;
    if (text::StartsWith(option, kEndOfOptions)) {
      state.unknownLongOption = arguments[i];
      return OptionCheck::kUnknownLongOption;
    }
    const std::string rest = option.substr(1);
    if (!IsOptionName(rest)) {
      FatalError("Illegal option \"/" + rest + "\". Try \"/?\" for a list of allowed options.");
    }
    // The value must come before the "--" that ends the options.
    const bool last = i + 1 == end;
    if (last && (rest == "c" || rest == "d" || rest == "p")) {
      FatalError("\"/" + rest + "\" must be followed by a file name!");
    }
    if (last && rest == "a") FatalError("\"/a\" must be followed by a directory list!");
    if (rest == "a" || rest == "readonly") state.commandLineAuxDir = true;
    if (rest == "d") state.commandLineDumpFile = true;
    if (rest == "h" || rest == "?" || rest == "help") return OptionCheck::kShowUsage;
  }
  return OptionCheck::kContinue;
}

EarlyOptions ReadEarlyOptions(const Arguments& arguments, CommandLineState& state) {
  EarlyOptions early;
  const std::size_t end = OptionsEnd(arguments);
  for (std::size_t i = 1; i < end; ++i) {
    const std::string option = OptionOf(arguments[i]);
    if (option == "/c") {
      state.configFileName = text::RemoveBlanks(NextArgument(arguments, i));
      if (state.configFileName.empty() || !store::IsValidFileName(state.configFileName)) {
        FatalError("Error in command line - /c");
      }
    } else if (option == "/p") {
      state.patternFileName = text::RemoveBlanks(NextArgument(arguments, i));
      if (state.patternFileName.empty() || !IsValidPatternFileName(state.patternFileName)) {
        FatalError("Error in command line - /p");
      }
    } else if (option == "/mono") {
      early.colourDisplay = false;
    } else if (option == "/color" || option == "/colour") {
      early.colourDisplay = true;
    } else if (option == "/link" || option == "/linked") {
      early.linkMode = true;
    } else if (option == "/noems") {
      early.noEms = true;
    } else if (option == "/noxms") {
      early.noXms = true;
    }
  }
  return early;
}

std::string FindConfigFile(const CommandLineState& state, const Environment& environment,
                           const ConfigSearchPlaces& places) {
  std::string given = state.configFileName;
  if (given.empty()) {
    const std::string fromEnvironment = environment.Get("QUARTOCFG");
    if (!fromEnvironment.empty()) given = store::ExpandPath(fromEnvironment);
  }
  // Without a name given, the name the program was started by is looked for everywhere first,
  // then the real program's own: a link made only to shorten the command still finds the
  // configuration that came with the program.
  std::vector<std::string> names;
  if (!given.empty()) {
    names.push_back(given);
  } else {
    for (const std::string& path : {places.startedAs, places.programPath}) {
      const std::string name = store::SplitFileName(path).name;
      if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) {
        names.push_back(name);
      }
    }
  }
  const std::string searchList = ".;" + EnvironmentList(environment.Get("PATH")) + ";" +
                                 DirectoryOf(places.programPath) + ";" +
                                 UserConfigDirectory(environment) + ";" + places.installedDataDir;
  for (const std::string& name : names) {
    // Whatever extension was given, the file read is the ".cfg" one.
    const store::SplitName split = store::SplitFileName(name);
    const std::string fileName = split.name + ".cfg";
    // A name with a directory is used without a search, even when the file is missing.
    if (!split.directory.empty()) return store::ExpandPath(split.directory + fileName);
    std::string found = store::SearchFile(fileName, searchList);
    if (!found.empty()) return found;
  }
  return {};
}

void LocateConfigFile(CommandLineState& state, const Environment& environment,
                      const ConfigSearchPlaces& places) {
  state.programPath = places.programPath;
  const std::string chosen = FindConfigFile(state, environment, places);
  if (chosen.empty()) FatalError("Can't find a configuration file!");
  state.configFileName = chosen;
  state.startupPhase = 1;
}

DisplayOptions ReadDisplayOptions(const Arguments& arguments) {
  DisplayOptions display;
  const std::size_t end = OptionsEnd(arguments);
  for (std::size_t i = 1; i < end; ++i) {
    const std::string option = OptionOf(arguments[i]);
    if (option == "/mono") {
      display.colourDisplay = false;
    } else if (option == "/color" || option == "/colour") {
      display.colourDisplay = true;
    } else if (option == "/debug") {
      display.debugMessages = true;
    }
  }
  return display;
}

std::optional<std::string> ReadAuxDirOptions(const Arguments& arguments,
                                             const Environment& environment,
                                             MessageSink& messages) {
  std::optional<std::string> auxDir;
  const std::size_t end = OptionsEnd(arguments);
  for (std::size_t i = 1; i < end; ++i) {
    const std::string option = OptionOf(arguments[i]);
    if (option == "/a") {
      std::string list = NextArgument(arguments, i);
      // The shell may have left the quotes a DOS user would type around the list.
      if (list.size() > 1 && std::string_view("\"'`").find(list.front()) != std::string::npos &&
          list.back() == list.front()) {
        list = list.substr(1, list.size() - 2);
      }
      auxDir = store::NormalizeDirList(text::RemoveBlanks(list), "CmdLine AuxDir", environment,
                                       messages);
    } else if (option == "/readonly") {
      auxDir = std::string();
    }
  }
  return auxDir;
}

void ReadMouseOption(const Arguments& arguments, bool& mouseEnabled) {
  const std::size_t end = OptionsEnd(arguments);
  for (std::size_t i = 1; i < end && mouseEnabled; ++i) {
    if (OptionOf(arguments[i]) == "/nomouse") mouseEnabled = false;
  }
}

std::vector<std::string> CollectFileArguments(const Arguments& arguments) {
  std::vector<std::string> names;
  const std::size_t end = OptionsEnd(arguments);
  for (std::size_t i = 1; i < arguments.size() && names.size() < kMaxFileArguments; ++i) {
    if (i == end || arguments[i].empty()) continue;
    if (i < end) {
      const std::string previous = OptionOf(arguments[i - 1]);
      const bool valueOfPrevious =
          previous == "/a" || previous == "/c" || previous == "/p" || previous == "/d";
      if (IsOption(arguments[i]) || valueOfPrevious) continue;
    }
    names.push_back(arguments[i]);
  }
  return names;
}

std::string ReadDumpFileOption(const Arguments& arguments, const std::string& configuredDumpFile,
                               std::string_view defaultExtension, MessageSink& messages) {
  std::string dumpFile = configuredDumpFile;
  const std::size_t end = OptionsEnd(arguments);
  for (std::size_t i = 1; i < end; ++i) {
    if (OptionOf(arguments[i]) != "/d") continue;
    dumpFile = text::RemoveBlanks(NextArgument(arguments, i));
    if (dumpFile.empty()) {
      messages.ShowError(" Error in command line - /d not followed by file name! ");
    }
  }
  if (dumpFile.empty()) return dumpFile;
  if (!store::IsValidFileName(dumpFile)) {
    messages.ShowError(" Error in command line - Illegal DumpFile name! ");
    return {};
  }
  std::string expanded = store::ExpandPath(dumpFile);
  if (store::SplitFileName(expanded).extension.empty()) expanded += defaultExtension;
  return expanded;
}

}  // namespace quarto::config

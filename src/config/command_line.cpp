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

// An option starts with "-" or "/". Absolute paths start with "/" too, so a "/" argument is an
// option only when it names one; a "-" argument always is.
bool IsOption(std::string_view argument) {
  if (argument.empty()) return false;
  if (argument[0] == '-') return true;
  return argument[0] == '/' && IsOptionName(text::Lower(argument.substr(1)));
}

// The option as the passes compare it: lower case, with "/" in front.
std::string OptionOf(std::string_view argument) {
  if (!IsOption(argument)) return {};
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
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (!IsOption(arguments[i])) continue;
    const std::string rest = text::Lower(std::string_view(arguments[i]).substr(1));
    if (!IsOptionName(rest)) {
      FatalError("Illegal option \"/" + rest + "\". Try \"/?\" for a list of allowed options.");
    }
    const bool last = i + 1 == arguments.size();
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
  for (std::size_t i = 1; i < arguments.size(); ++i) {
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

void LocateConfigFile(CommandLineState& state, const Environment& environment,
                      const ConfigSearchPlaces& places) {
  state.programPath = places.programPath;
  if (state.configFileName.empty()) {
    const std::string fromEnvironment = environment.Get("QUARTOCFG");
    if (!fromEnvironment.empty()) state.configFileName = store::ExpandPath(fromEnvironment);
  }
  // Without a name given, the name the program was started by is looked for everywhere first,
  // then the real program's own: a link made only to shorten the command still finds the
  // configuration that came with the program.
  std::vector<std::string> names;
  if (!state.configFileName.empty()) {
    names.push_back(state.configFileName);
  } else {
    for (const std::string& path : {places.startedAs, state.programPath}) {
      const std::string name = store::SplitFileName(path).name;
      if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) {
        names.push_back(name);
      }
    }
  }
  const std::string searchList = ".;" + EnvironmentList(environment.Get("PATH")) + ";" +
                                 DirectoryOf(state.programPath) + ";" +
                                 UserConfigDirectory(environment) + ";" + places.installedDataDir;
  std::string chosen;
  for (const std::string& name : names) {
    // Whatever extension was given, the file read is the ".cfg" one.
    const store::SplitName split = store::SplitFileName(name);
    const std::string fileName = split.name + ".cfg";
    // A name with a directory is used without a search, even when the file is missing.
    if (!split.directory.empty()) {
      chosen = store::ExpandPath(split.directory + fileName);
      break;
    }
    chosen = store::SearchFile(fileName, searchList);
    if (!chosen.empty()) break;
  }
  if (chosen.empty()) FatalError("Can't find a configuration file!");
  state.configFileName = chosen;
  state.startupPhase = 1;
}

DisplayOptions ReadDisplayOptions(const Arguments& arguments) {
  DisplayOptions display;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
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
  for (std::size_t i = 1; i < arguments.size(); ++i) {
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
  for (std::size_t i = 1; i < arguments.size() && mouseEnabled; ++i) {
    if (OptionOf(arguments[i]) == "/nomouse") mouseEnabled = false;
  }
}

std::vector<std::string> CollectFileArguments(const Arguments& arguments) {
  std::vector<std::string> names;
  for (std::size_t i = 1; i < arguments.size() && names.size() < kMaxFileArguments; ++i) {
    const std::string previous = OptionOf(arguments[i - 1]);
    const bool valueOfPrevious =
        previous == "/a" || previous == "/c" || previous == "/p" || previous == "/d";
    if (!arguments[i].empty() && !IsOption(arguments[i]) && !valueOfPrevious) {
      names.push_back(arguments[i]);
    }
  }
  return names;
}

std::string ReadDumpFileOption(const Arguments& arguments, const std::string& configuredDumpFile,
                               std::string_view defaultExtension, MessageSink& messages) {
  std::string dumpFile = configuredDumpFile;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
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

// The command line, read in several passes. Each pass runs at the start-up step where its
// options must win over the configuration file; the passes themselves only read the arguments
// and hand back what they found.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/environment.h"
#include "common/message_sink.h"

namespace quarto::config {

// Argument 0 is the program as it was started.
using Arguments = std::vector<std::string>;

struct CommandLineState {
  // 0 until a configuration file is chosen, 1 while it is first read, 2 from then on; decides
  // how a fatal error is shown.
  int startupPhase = 0;
  std::string programPath;  // the running program, full path
  std::string configFileName;
  std::string patternFileName;
  bool commandLineAuxDir = false;    // /a or /readonly given
  bool commandLineDumpFile = false;  // /d given
  std::string unknownLongOption;     // the "--word" CheckOptions did not know
};

// What the command line asks before anything else: the run itself, the usage screen (/h, /?,
// /help), the GNU help (--help), the version (--version), or nothing at all, for an unknown
// "--word".
enum class OptionCheck { kContinue, kShowUsage, kShowHelp, kShowVersion, kUnknownLongOption };

// Pass A: every option must be known and have its value. Fatal otherwise; /h, /? and /help ask
// for the usage screen at once, --help and --version for theirs. "--" ends the options: the
// arguments after it are file names, whatever they look like. Besides --help and --version,
// the options written as words take two dashes as well as one (--mono, --readonly); any other
// "--word" is kUnknownLongOption, noted in `state`.
OptionCheck CheckOptions(const Arguments& arguments, CommandLineState& state);

struct EarlyOptions {
  std::optional<bool> colourDisplay;  // /mono, /color (the later one wins)
  bool linkMode = false;
  bool noEms = false;
  bool noXms = false;
};
// Pass B: /c and /p (checked; fatal when unusable), /mono, /color, /link, /noems, /noxms.
EarlyOptions ReadEarlyOptions(const Arguments& arguments, CommandLineState& state);

// Where the configuration file is looked for beyond the current directory and PATH.
struct ConfigSearchPlaces {
  std::string programPath;       // the real program; its directory is searched after PATH
  std::string installedDataDir;  // searched last
  // Argument 0, the name the program was started by: through a link named "bibq" the
  // configuration is bibq.cfg, or the real program's when no bibq.cfg is found. Empty: only the
  // real program's name.
  std::string startedAs;
};
// The configuration file the program would read (/c, then QUARTOCFG, then the name the program
// was started by, then the real program's name): its full path, or empty when a name without a
// directory is found nowhere.
std::string FindConfigFile(const CommandLineState& state, const Environment& environment,
                           const ConfigSearchPlaces& places);
// Chooses the configuration file as FindConfigFile does and moves the start-up phase to 1.
// Fatal when none is found.
void LocateConfigFile(CommandLineState& state, const Environment& environment,
                      const ConfigSearchPlaces& places);

struct DisplayOptions {
  std::optional<bool> colourDisplay;
  bool debugMessages = false;
};
// Pass C: /mono, /color, /debug; runs after the configuration file so that they win over it.
DisplayOptions ReadDisplayOptions(const Arguments& arguments);

// Pass D: the AuxDir list given by /a or /readonly (the later one wins); nothing when neither
// was given.
std::optional<std::string> ReadAuxDirOptions(const Arguments& arguments,
                                             const Environment& environment, MessageSink& messages);

// Pass E: /nomouse switches the mouse off.
void ReadMouseOption(const Arguments& arguments, bool& mouseEnabled);

// Pass F: the bibliography file names, at most eight, in order (after "--", every argument).
std::vector<std::string> CollectFileArguments(const Arguments& arguments);

// Pass G: the dump file: /d, else the configured name; checked, completed with the default
// extension and expanded. Empty when there is none or it is unusable (reported).
std::string ReadDumpFileOption(const Arguments& arguments, const std::string& configuredDumpFile,
                               std::string_view defaultExtension, MessageSink& messages);

}  // namespace quarto::config

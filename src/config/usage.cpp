/*
 * Builds and writes the program's help texts: the classic usage screen, the GNU-style --help text,
 * the --version text and the message for an unknown option. The usage screen comes from a table of
 * rows, each a highlighted part followed by a normal part on one line, and WriteUsage alone adds
 * terminal escape sequences, only when told its output is a terminal. Every writer flushes its
 * stream when done.
 */
#include "config/usage.h"

namespace quarto::config {

namespace {
// ANSI sequences: cursor to the top left then erase the screen; then bold on, and all attributes
// reset.
constexpr const char* kClearScreen = "\x1b[H\x1b[2J";
constexpr const char* kBold = "\x1b[1m";
constexpr const char* kPlain = "\x1b[0m";
}  // namespace

// A row with both parts empty is a blank line; continuation rows leave the highlighted part empty
// and indent the normal part with blanks.
std::vector<UsageLine> UsageLines() {
  return {
      {"",
       std::string("Quarto  - An interactive BibTeX database manager, version ") + kProgramVersion},
      {"", ""},
      {"Usage:", "  Quarto [options] bibfile#1 bibfile#2 ... bibfile#8"},
      {"", ""},
      {"Options:", ""},
      {"", "/a <dirlist>  - Specify an \"auxdir\" directory list."},
      {"", "/c <filename> - Explicitly specify a configuration file."},
      {"", "/d <filename> - Specify a dump file."},
      {"", "/h, /?, /help - Write this help screen."},
      {"", "/p <filename> - Specify a pattern file to be loaded at startup."},
      {"", "/color        - Force use of colors on monochrome screens."},
      {"", "/mono         - Force monochrome display on color screens."},
      {"", "/link         - Create a logical link between the bibliography files."},
      {"", "/noems,/noxms - Switch off use of EMS/XMS."},
      {"", "/nomouse      - Switch of the use of the mouse."},
      {"", "/readonly     - Forbid bibliography file editing. Equivalent to \"/a ''\"."},
      {"", "/debug        - Display informative messages for debugging."},
      {"", ""},
  };
}

void WriteGnuHelp(std::ostream& out, std::string_view programName) {
  out << "Usage: " << programName << " [OPTION]... [BIBFILE]...\n"
      << "Browse, search and edit BibTeX bibliography files (up to eight) in a full-screen\n"
         "terminal view. A BIBFILE without an extension gets .bib; none: you are asked for one.\n"
         "\n"
         "Options begin with - or /, in any letter case; the word options also take --.\n"
         "  -a DIRLIST     the directories for working copies (the auxdir list, ';' between)\n"
         "  -c FILE        the configuration file to use (read as FILE's .cfg)\n"
         "  -d FILE        the dump file\n"
         "  -p FILE        a pattern file to load at start (wildcards allowed)\n"
         "  -color, -colour  use colours even on a monochrome display\n"
         "  -mono          use the monochrome colour scheme\n"
         "  -link, -linked join the bibliography files into one sequence\n"
         "  -noems, -noxms accepted, and without effect\n"
         "  -nomouse       do not use the mouse\n"
         "  -readonly      forbid changes to the bibliography files (the same as -a '')\n"
         "  -debug         show informative messages about start-up and updates\n"
         "  -h, -?, -help  write the program's own usage screen and exit\n"
         "      --help     display this help and exit\n"
         "      --version  output version information and the configuration file, and exit\n"
         "  --             end of options: every argument after it is a BIBFILE\n"
         "\n"
         "The configuration file is the one -c names, else $QUARTOCFG, else quarto.cfg from\n"
         "the current directory, PATH, the program's directory, ~/.config/quarto/ (or\n"
         "$XDG_CONFIG_HOME/quarto/) and the installed data directory, in that order.\n"
         "\n"
         "Exit status: 0 normal end (or help shown), 1 a fatal error, 2 an unknown --option.\n"
         "Full documentation: man quarto; the configuration file: man quarto.cfg.\n";
  // Flushed at once, so the text is out even if nothing more is written to the stream.
  out.flush();
}

void WriteVersion(std::ostream& out, const std::string& configFile, const std::string& helpFile) {
  // An empty path, meaning no file was found, is shown as "none found".
  const auto placeOf = [](const std::string& path) {
    return path.empty() ? std::string("none found") : path;
  };
  out << "quarto " << kProgramVersion << '\n'
      << "Configuration file: " << placeOf(configFile) << '\n'
      << "Help file: " << placeOf(helpFile) << '\n';
  out.flush();
}

// The option is echoed as given, between quotes, to the error stream.
void WriteUnknownOption(std::ostream& err, std::string_view programName, std::string_view option) {
  err << programName << ": unrecognized option '" << option << "'\n"
      << "Try '" << programName << " --help' for more information.\n";
  err.flush();
}

void WriteUsage(std::ostream& out, bool terminal) {
  // Without a terminal no escape sequence is written, so piped or redirected output is plain text.
  if (terminal) out << kClearScreen;
  for (const UsageLine& line : UsageLines()) {
    // An empty highlighted part writes nothing, not even the bold and reset sequences.
    if (!line.highlighted.empty()) {
      out << (terminal ? kBold : "") << line.highlighted << (terminal ? kPlain : "");
    }
    out << line.normal << '\n';
  }
  out.flush();
}

}  // namespace quarto::config

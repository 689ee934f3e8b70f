#include "config/usage.h"

namespace quarto::config {

namespace {
constexpr const char* kClearScreen = "\x1b[H\x1b[2J";
constexpr const char* kBold = "\x1b[1m";
constexpr const char* kPlain = "\x1b[0m";
}  // namespace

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

void WriteUsage(std::ostream& out, bool terminal) {
  if (terminal) out << kClearScreen;
  for (const UsageLine& line : UsageLines()) {
    if (!line.highlighted.empty()) {
      out << (terminal ? kBold : "") << line.highlighted << (terminal ? kPlain : "");
    }
    out << line.normal << '\n';
  }
  out.flush();
}

}  // namespace quarto::config

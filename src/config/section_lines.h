// Walks the lines of one configuration section by brace counting: the depth starts at 1 for the
// header's "{", each line adds its "{" and subtracts its "}", and the line that brings the depth
// below 1 is the section's last line (it still belongs to the section). Also the run splitter
// the section readers share to take keys and values apart.
#pragma once

#include <string>
#include <string_view>

#include "store/line_reader.h"

namespace quarto::config {

// Reads the next line of a configuration file with its tabs turned into blanks: a tab counts as a
// blank wherever the file's sections allow one.
bool ReadConfigLine(store::LineReader& file, std::string& line);

class SectionLines {
 public:
  explicit SectionLines(store::LineReader& file) : file_(file) {}

  // The next line of the section, tabs as blanks; false once the section (or the file) has
  // ended.
  bool Next(std::string& line);

 private:
  store::LineReader& file_;
  int depth_ = 1;
};

// The next run of `text` from `pos`: delimiters at `pos` are skipped, the run goes up to the next
// delimiter (or the end). `pos` is left on the delimiter that ended the run.
std::string_view NextRun(std::string_view text, std::size_t& pos, std::string_view delimiters);

}  // namespace quarto::config

// Walks the lines of one configuration section by brace counting: the depth starts at 1 for the
// header's "{", each line adds its "{" and subtracts its "}", and the line that brings the depth
// below 1 is the section's last line (it still belongs to the section).
#pragma once

#include <string>

#include "store/line_reader.h"

namespace quarto::startup {

class SectionLines {
 public:
  explicit SectionLines(store::LineReader& file) : file_(file) {}

  // The next line of the section; false once the section (or the file) has ended.
  bool Next(std::string& line);

 private:
  store::LineReader& file_;
  int depth_ = 1;
};

}  // namespace quarto::startup

#include "startup/section_lines.h"

#include "common/text.h"

namespace quarto::startup {

bool SectionLines::Next(std::string& line) {
  if (depth_ < 1 || !file_.ReadLine(line)) return false;
  depth_ += text::Count(line, '{') - text::Count(line, '}');
  return true;
}

}  // namespace quarto::startup

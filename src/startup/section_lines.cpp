/*
 * Reads one configuration section line by line, stopping by brace depth. NextRun splits a line
 * into runs of characters between delimiters.
 */
#include "startup/section_lines.h"

#include "common/text.h"

namespace quarto::startup {

// The depth is checked before reading, so after the section's last line no further line is taken
// from the file.
bool SectionLines::Next(std::string& line) {
  if (depth_ < 1 || !file_.ReadLine(line)) return false;
  depth_ += text::Count(line, '{') - text::Count(line, '}');
  return true;
}

// With delimiters ", ", "a, b" yields "a", then "b", then an empty view; `pos` is left just after
// each run.
std::string_view NextRun(std::string_view text, std::size_t& pos, std::string_view delimiters) {
  if (pos > text.size()) pos = text.size();
  while (pos < text.size() && delimiters.find(text[pos]) != std::string_view::npos)
    ++pos;
  const std::size_t start = pos;
  while (pos < text.size() && delimiters.find(text[pos]) == std::string_view::npos)
    ++pos;
  return text.substr(start, pos - start);
}

}  // namespace quarto::startup

/*
 * Reads configuration lines with tabs turned into blanks, counts braces to find where a section
 * ends, and splits lines into runs for the section readers.
 */
#include "config/section_lines.h"

#include "common/text.h"

namespace quarto::config {

bool ReadConfigLine(store::LineReader& file, std::string& line) {
  if (!file.ReadLine(line)) return false;
  if (line.find(text::kTab) != std::string::npos) line = text::TabsToBlanks(line);
  return true;
}

bool SectionLines::Next(std::string& line) {
  if (depth_ < 1 || !ReadConfigLine(file_, line)) return false;
  // The depth changes only after the line is read, so the closing line is still returned and the
  // next call stops; "}{" leaves the depth unchanged.
  depth_ += text::Count(line, '{') - text::Count(line, '}');
  return true;
}

std::string_view NextRun(std::string_view text, std::size_t& pos, std::string_view delimiters) {
  // A position past the end is pulled back, giving an empty run.
  if (pos > text.size()) pos = text.size();
  while (pos < text.size() && delimiters.find(text[pos]) != std::string_view::npos)
    ++pos;
  const std::size_t start = pos;
  while (pos < text.size() && delimiters.find(text[pos]) == std::string_view::npos)
    ++pos;
  return text.substr(start, pos - start);
}

}  // namespace quarto::config

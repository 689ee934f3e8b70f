#include "exchange/preamble_lines.h"

#include "common/text.h"
#include "store/line_reader.h"

namespace quarto::exchange {

bool CopyPreambleLines(const std::string& path, std::int32_t lastLine, bool skipSortEnvironment,
                       store::TextSink& sink) {
  // Returns before opening the file when there are no lines to copy.
  if (lastLine <= 0) return true;
  store::LineReader reader;
  if (!reader.Open(path)) return true;
  bool skipping = false;
  int depth = 0;
  std::string line;
  for (std::int32_t n = 1; n <= lastLine && reader.ReadLine(line); ++n) {
    if (skipSortEnvironment && !skipping && n <= kSortEnvironmentLines &&
        text::Lower(text::RemoveBlanks(line)) == "\\sort{") {
      skipping = true;
      depth = 0;
    }
    if (skipping) {
      depth += text::Count(line, '{') - text::Count(line, '}');
      // The line that brings the depth back to zero is dropped too, since the loop continues past
      // the write.
      if (depth <= 0) skipping = false;
      continue;
    }
    if (!sink.Write(line) || !sink.Write(sink.LineEnd())) return false;
  }
  return true;
}

}  // namespace quarto::exchange

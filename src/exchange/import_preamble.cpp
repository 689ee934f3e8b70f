/*
 * Copies the lines of a file that come before its first entry to a sink, dropping a sort
 * environment. Brace depth decides where the sort environment ends.
 */
#include "exchange/import_preamble.h"

#include <algorithm>

#include "common/text.h"
#include "store/line_reader.h"

namespace quarto::exchange {

namespace {

constexpr const char* kSortEnvironmentOpening = "\\sort{";

int BraceBalance(const std::string& line) {
  return static_cast<int>(std::count(line.begin(), line.end(), '{')) -
         static_cast<int>(std::count(line.begin(), line.end(), '}'));
}

}  // namespace

bool CopyImportPreamble(const std::string& path, std::int32_t firstEntryLine,
                        store::TextSink& sink) {
  store::LineReader reader;
  if (!reader.Open(path)) return false;
  bool skipping = false;
  int depth = 0;
  std::string line;
  // With `firstEntryLine` 1 or less nothing is written; the loop also ends early at the end of the
  // file.
  for (std::int32_t n = 1; n < firstEntryLine && reader.ReadLine(line); ++n) {
    if (!skipping && n <= kSortEnvironmentLines &&
        text::Lower(text::RemoveBlanks(line)) == kSortEnvironmentOpening) {
      skipping = true;
      depth = 0;
    }
    if (skipping) {
      // The opening line itself counts: "\sort{", "a{b}", "}" give depths 1, 1 and 0, and all
      // three lines are dropped.
      depth += BraceBalance(line);
      if (depth <= 0) skipping = false;
      continue;
    }
    if (!sink.Write(line) || !sink.Write(sink.LineEnd())) return false;
  }
  // A read error returns false even when every line read was written.
  return !reader.Failed();
}

}  // namespace quarto::exchange

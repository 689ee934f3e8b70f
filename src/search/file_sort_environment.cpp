#include "search/file_sort_environment.h"

#include <string_view>

#include "common/text.h"
#include "search/sort_environment_reader.h"
#include "store/line_reader.h"

namespace quarto::search {

namespace {

// True when the line, its blanks left out, is "\sort{" in any case ("  \SORT {  " opens an
// environment too). Stops at the first character that cannot belong, so a huge line costs
// nothing.
bool OpensSortEnvironment(std::string_view line) {
  constexpr std::string_view kOpening = "\\sort{";
  std::size_t matched = 0;
  for (const char c : line) {
    if (c == text::kBlank) continue;
    if (matched == kOpening.size() || text::AsciiLower(c) != kOpening[matched]) return false;
    ++matched;
  }
  return matched == kOpening.size();
}

}  // namespace

SortParameters ReadFileSortEnvironment(const std::string& path, const SortParameters& defaults) {
  SortParameters parameters = defaults;
  store::LineReader file;
  if (!file.Open(path)) return parameters;
  std::string line;
  for (int lineNumber = 0; lineNumber < kSortEnvironmentSearchLines && file.ReadLine(line);
       ++lineNumber) {
    if (OpensSortEnvironment(line)) {
      ReadSortEnvironment(file, parameters);
      break;
    }
  }
  return parameters;
}

}  // namespace quarto::search

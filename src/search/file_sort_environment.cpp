#include "search/file_sort_environment.h"

#include "common/text.h"
#include "search/sort_environment.h"
#include "store/line_reader.h"

namespace quarto::search {

SortParameters ReadFileSortEnvironment(const std::string& path, const SortParameters& defaults) {
  SortParameters parameters = defaults;
  store::LineReader file;
  if (!file.Open(path)) return parameters;
  std::string line;
  for (int lineNumber = 0; lineNumber < kSortEnvironmentSearchLines && file.ReadLine(line);
       ++lineNumber) {
    // "  \SORT {  " opens an environment as well as "\sort{".
    if (text::Lower(text::RemoveBlanks(line)) == "\\sort{") {
      ReadSortEnvironment(file, parameters);
      break;
    }
  }
  return parameters;
}

}  // namespace quarto::search

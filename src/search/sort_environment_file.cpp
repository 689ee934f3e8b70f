#include "search/sort_environment_file.h"

#include <algorithm>

#include "common/text.h"
#include "search/sort_environment_reader.h"
#include "search/sort_environment_writer.h"
#include "store/line_reader.h"
#include "store/writer.h"

namespace quarto::search {

namespace {

// A line opens an environment whatever its blanks and letter case: "  \SORT {" as well.
bool OpensEnvironment(std::string_view lineText) {
  return text::Lower(text::RemoveBlanks(lineText)) == "\\sort{";
}

// The line's text without its ending.
std::string_view LineText(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// A line whose first character but blanks is "@": an entry, or a string or preamble, begins.
bool BeginsEntry(std::string_view lineText) {
  const std::size_t first = lineText.find_first_not_of(" \t");
  return first != std::string_view::npos && lineText[first] == '@';
}

int BraceBalance(std::string_view lineText) {
  return static_cast<int>(std::count(lineText.begin(), lineText.end(), '{')) -
         static_cast<int>(std::count(lineText.begin(), lineText.end(), '}'));
}

std::string FirstLineEnding(std::string_view text) {
  const std::size_t lf = text.find('\n');
  if (lf != std::string_view::npos && lf > 0 && text[lf - 1] == '\r') return "\r\n";
  return "\n";
}

}  // namespace

std::string WithSortEnvironment(std::string_view text, const SortParameters& parameters) {
  store::StringSink sink(FirstLineEnding(text));
  WriteSortEnvironment(sink, parameters);
  std::string result = sink.Text();

  bool skipping = false;
  int depth = 0;
  int lineNumber = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t lf = text.find('\n', start);
    const std::size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
    const std::string_view line = text.substr(start, end - start);
    start = end;
    ++lineNumber;
    const std::string_view lineText = LineText(line);
    if (!skipping && lineNumber <= kReplacedEnvironmentLines && OpensEnvironment(lineText)) {
      skipping = true;
      depth = 0;
    } else if (skipping && BeginsEntry(lineText)) {
      // An old environment that never closes ends where the entries begin: they stay.
      skipping = false;
    }
    if (!skipping) {
      result += line;
      continue;
    }
    depth += BraceBalance(lineText);
    if (depth < 1) skipping = false;
  }
  return result;
}

SortEnvironmentLoad LoadSortEnvironment(const std::string& path, bool wholeFile,
                                        SortParameters& parameters) {
  store::LineReader file;
  if (!file.Open(path)) return SortEnvironmentLoad::kCannotOpen;
  std::string line;
  for (int lineNumber = 1; wholeFile || lineNumber <= kLoadedEnvironmentLines; ++lineNumber) {
    if (!file.ReadLine(line)) break;
    if (OpensEnvironment(line)) {
      // Read into a copy: a read that fails half way must not leave half the settings taken.
      SortParameters loaded = parameters;
      ReadSortEnvironment(file, loaded);
      if (file.Failed()) return SortEnvironmentLoad::kCannotOpen;
      parameters = loaded;
      return SortEnvironmentLoad::kLoaded;
    }
  }
  return file.Failed() ? SortEnvironmentLoad::kCannotOpen : SortEnvironmentLoad::kNotFound;
}

}  // namespace quarto::search

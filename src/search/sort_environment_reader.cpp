#include "search/sort_environment_reader.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"

namespace quarto::search {

namespace {

constexpr std::string_view kDelimiters = "={}\t";
constexpr std::string_view kOrderSeparators = " ;,\t{}";
constexpr std::size_t kMaxKeyField = 32;
constexpr std::size_t kMaxPatternFile = 4095;  // the longest path the file system takes

struct KeyLine {
  std::string key;    // lower case
  std::string value;  // as written: the pattern file name keeps its case
};

// The key runs up to the first delimiter; the value is the next run after the delimiters.
KeyLine SplitKeyLine(std::string_view line) {
  KeyLine result;
  const std::size_t keyEnd = std::min(line.find_first_of(kDelimiters), line.size());
  result.key = text::Lower(line.substr(0, keyEnd));
  const std::size_t valueStart = std::min(line.find_first_not_of(kDelimiters, keyEnd), line.size());
  const std::size_t valueEnd = std::min(line.find_first_of(kDelimiters, valueStart), line.size());
  result.value = std::string(line.substr(valueStart, valueEnd - valueStart));
  return result;
}

// The order words are read from the line as written, so "sorttypeorder{name key}" gives two
// words even though the other keys see the line without blanks. Blanks and tabs before the key,
// after it and around the value's delimiters are passed over: "sorttypeorder = {key, name}".
std::string OrderValue(std::string_view rawLine) {
  constexpr std::string_view kBlanks = " \t";
  const std::size_t keyStart = std::min(rawLine.find_first_not_of(kBlanks), rawLine.size());
  const std::size_t keyEnd = rawLine.find_first_of(kDelimiters, keyStart);
  if (keyEnd == std::string_view::npos) return {};
  const std::size_t valueStart =
      std::min(rawLine.find_first_not_of(" ={}\t", keyEnd), rawLine.size());
  const std::size_t valueEnd = std::min(rawLine.find_first_of("={}", valueStart), rawLine.size());
  return text::Lower(rawLine.substr(valueStart, valueEnd - valueStart));
}

void SetSortTypeOrder(std::string_view words, SortParameters& parameters) {
  const std::vector<std::string> parts = text::Split(words, kOrderSeparators, true);
  for (std::size_t slot = 0; slot < parameters.sortTypeOrder.size() && slot < parts.size();
       ++slot) {
    // A word that names no criterion leaves its slot as it was.
    if (parts[slot] == "name") parameters.sortTypeOrder[slot] = 1;
    if (parts[slot] == "key") parameters.sortTypeOrder[slot] = 2;
    if (parts[slot] == "pattern") parameters.sortTypeOrder[slot] = 3;
  }
}

void ApplyKeyLine(std::string_view rawLine, const KeyLine& line, SortParameters& parameters) {
  const std::string value = text::Lower(line.value);
  auto has = [&value](std::string_view part) { return text::Contains(value, part); };
  const std::string& key = line.key;
  if (key == "mode") {
    // Later tests override earlier ones.
    if (has("on")) parameters.mode = 1;
    if (has("off")) parameters.mode = 0;
    if (has("auto")) parameters.mode = 2;
  } else if (key == "collation") {
    if (has("ascii")) parameters.collation = 0;
    if (has("mixed")) parameters.collation = 1;
  } else if (key == "nameorder") {
    parameters.nameAscending = !has("descend");
  } else if (key == "keyfield") {
    parameters.keyField = value.substr(0, kMaxKeyField);
  } else if (key == "keyorder") {
    parameters.keyAscending = !has("descend");
  } else if (key == "patternfile") {
    if (!line.value.empty()) parameters.patternFile = line.value.substr(0, kMaxPatternFile);
  } else if (key == "patternorder") {
    parameters.patternFirst = !has("descend") && !has("last");
  } else if (key == "sorttypeorder") {
    SetSortTypeOrder(OrderValue(rawLine), parameters);
  } else if (key == "addtonewfiles") {
    if (has("all")) {
      parameters.addToNewFiles = 1;
    } else if (has("sort")) {
      parameters.addToNewFiles = 2;
    }
  }
}

// Reads lines until one opens an environment, at most `lines` of them (every line when none);
// true when one did, and the file then stands on the line after it.
bool FindOpeningLine(store::LineReader& file, std::optional<int> lines) {
  std::string line;
  for (std::int64_t read = 0; (!lines || read < *lines) && file.ReadLine(line); ++read) {
    if (OpensSortEnvironment(line)) return true;
  }
  return false;
}

}  // namespace

bool OpensSortEnvironment(std::string_view line) {
  constexpr std::string_view kOpening = "\\sort{";
  std::size_t matched = 0;
  // Stops at the first character that cannot belong, so a huge line costs nothing.
  for (const char c : line) {
    if (c == text::kBlank) continue;
    if (matched == kOpening.size() || text::AsciiLower(c) != kOpening[matched]) return false;
    ++matched;
  }
  return matched == kOpening.size();
}

bool ReadSortEnvironment(store::LineReader& file, SortParameters& parameters) {
  int depth = 1;
  std::string rawLine;
  while (depth > 0 && file.ReadLine(rawLine)) {
    // Indenting tabs are as harmless as indenting blanks.
    const std::string line(text::TrimLeft(text::RemoveBlanks(rawLine), text::kTab));
    depth += text::Count(line, '{') - text::Count(line, '}');
    if (line.empty() || !text::IsAsciiLetter(line.front())) continue;
    ApplyKeyLine(rawLine, SplitKeyLine(line), parameters);
  }
  return file.AtEnd();
}

SortParameters ReadFileSortEnvironment(const std::string& path, const SortParameters& defaults) {
  SortParameters parameters = defaults;
  store::LineReader file;
  if (file.Open(path) && FindOpeningLine(file, kSortEnvironmentSearchLines))
    ReadSortEnvironment(file, parameters);
  return parameters;
}

SortEnvironmentLoad LoadSortEnvironment(const std::string& path, bool wholeFile,
                                        SortParameters& parameters) {
  store::LineReader file;
  if (!file.Open(path)) return SortEnvironmentLoad::kCannotOpen;
  const std::optional<int> lines =
      wholeFile ? std::nullopt : std::optional<int>(kLoadedEnvironmentLines);
  if (!FindOpeningLine(file, lines))
    return file.Failed() ? SortEnvironmentLoad::kCannotOpen : SortEnvironmentLoad::kNotFound;
  // Read into a copy: a read that fails half way must not leave half the settings taken.
  SortParameters loaded = parameters;
  ReadSortEnvironment(file, loaded);
  if (file.Failed()) return SortEnvironmentLoad::kCannotOpen;
  parameters = loaded;
  return SortEnvironmentLoad::kLoaded;
}

}  // namespace quarto::search

#include "search/sort_environment_reader.h"

#include <algorithm>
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

}  // namespace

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

}  // namespace quarto::search

#include "search/sort_environment_writer.h"

#include <string>
#include <string_view>

#include "search/sort_state.h"

namespace quarto::search {

namespace {

class EnvironmentLines {
 public:
  explicit EnvironmentLines(store::TextSink& out) : out_(out) {}

  void Line(std::string_view line) {
    text_ += line;
    text_ += out_.LineEnd();
  }
  void KeyLine(std::string_view key, std::string_view value) {
    text_ += "  ";
    text_ += key;
    text_ += '{';
    text_ += value;
    text_ += '}';
    text_ += out_.LineEnd();
  }
  // The environment goes out in one write, so a failure leaves no half of it behind in a sink
  // that keeps what it was given.
  bool Finish() { return out_.Write(text_); }

 private:
  store::TextSink& out_;
  std::string text_;
};

std::string_view Direction(bool ascending) {
  return ascending ? "ascending" : "descending";
}

}  // namespace

bool WriteSortEnvironment(store::TextSink& out, const SortParameters& parameters) {
  EnvironmentLines lines(out);
  lines.Line("\\sort{");
  if (parameters.mode == kSortModeOff) {
    lines.KeyLine("mode", "off");
    lines.Line("}");
    return lines.Finish();
  }
  lines.KeyLine("mode", parameters.mode == kSortModeOn ? "on" : "auto");
  lines.KeyLine("collation", parameters.collation == kMixedCollation ? "mixed" : "ASCII");

  bool nameWritten = false;
  bool keyWritten = false;
  bool patternWritten = false;
  std::string order;
  const auto addCriterion = [&order](bool& written, std::string_view word) {
    if (written) return;
    written = true;
    if (!order.empty()) order += ',';
    order += word;
  };
  for (const int criterion : parameters.sortTypeOrder) {
    if (criterion == kNameCriterion) {
      addCriterion(nameWritten, "name");
    } else if (criterion == kKeyCriterion && !parameters.keyField.empty()) {
      addCriterion(keyWritten, "key");
    } else if (criterion == kPatternCriterion && !parameters.patternFile.empty()) {
      addCriterion(patternWritten, "pattern");
    }
  }
  lines.KeyLine("sorttypeorder", order);
  lines.KeyLine("nameorder", Direction(parameters.nameAscending));
  if (keyWritten) {
    lines.KeyLine("keyfield", parameters.keyField);
    lines.KeyLine("keyorder", Direction(parameters.keyAscending));
  }
  if (patternWritten) {
    lines.KeyLine("patternfile", parameters.patternFile);
    lines.KeyLine("patternorder", parameters.patternFirst ? "first" : "last");
  }
  lines.Line("}");
  return lines.Finish();
}

}  // namespace quarto::search

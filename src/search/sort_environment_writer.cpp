/*
 * Builds a sort environment as text and sends it to a sink in one write, and rebuilds a file's
 * text with a new environment in front. WriteSortEnvironment gathers the lines in an
 * EnvironmentLines buffer, which ends each one in the sink's line ending. WithSortEnvironment
 * writes into a string sink that uses the text's first line ending, then copies the text line by
 * line. It uses LineText, BeginsEntry and BraceBalance to find and drop an old environment near
 * the top.
 */
#include "search/sort_environment_writer.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "search/sort_environment_reader.h"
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
  // Each setting becomes one indented line, e.g. key "mode" and value "off" give "  mode{off}".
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

// Counts every brace on the line: "\sort{" gives 1, "  mode{on}" gives 0 and "}" gives -1.
int BraceBalance(std::string_view lineText) {
  return static_cast<int>(std::count(lineText.begin(), lineText.end(), '{')) -
         static_cast<int>(std::count(lineText.begin(), lineText.end(), '}'));
}

// "a\r\nb" gives CRLF, while "a\nb" or text without any LF gives LF; the lf > 0 test keeps a
// leading LF from reading before the text.
std::string FirstLineEnding(std::string_view text) {
  const std::size_t lf = text.find('\n');
  if (lf != std::string_view::npos && lf > 0 && text[lf - 1] == '\r') return "\r\n";
  return "\n";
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

  // The flags keep a repeated criterion from being written twice: an order {1,1,2} with a key
  // field gives "name,key". A key or pattern criterion without its field or file is left out,
  // together with its own lines.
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
  // With no usable slot, e.g. {0,0,0}, the line is written as "  sorttypeorder{}".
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

std::string WithSortEnvironment(std::string_view text, const SortParameters& parameters) {
  store::StringSink sink(FirstLineEnding(text));
  WriteSortEnvironment(sink, parameters);
  std::string result = sink.Text();

  bool skipping = false;
  int depth = 0;
  int lineNumber = 0;
  std::size_t start = 0;
  // Each line keeps its own ending, so every copied byte stays as it was, and a last line without
  // LF is still taken.
  while (start < text.size()) {
    const std::size_t lf = text.find('\n', start);
    const std::size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
    const std::string_view line = text.substr(start, end - start);
    start = end;
    ++lineNumber;
    const std::string_view lineText = LineText(line);
    if (!skipping && lineNumber <= kReplacedEnvironmentLines && OpensSortEnvironment(lineText)) {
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
    // The opening line brings the depth to 1 and key lines leave it there. The closing "}" brings
    // it to 0, so that line is dropped too and copying resumes with the next one. A one-line
    // "\sort{ mode{off} }" balances at once and only that line is dropped.
    depth += BraceBalance(lineText);
    if (depth < 1) skipping = false;
  }
  return result;
}

}  // namespace quarto::search

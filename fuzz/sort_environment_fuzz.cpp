// The bytes as a bibliography file that may carry a sort environment at its top, and as the body
// of an environment: the readers and the loader, and the settings written back in front of the
// text. Checked: written settings read back the same, and saving them changes no line of the text
// but those of the old environments.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "search/sort_environment_reader.h"
#include "search/sort_environment_writer.h"
#include "search/sort_parameters.h"
#include "search/sort_state.h"
#include "store/field_table.h"
#include "store/line_reader.h"
#include "store/writer.h"

namespace quarto::fuzz {
namespace {

using search::SortParameters;

// Settings other than the program's own defaults, so that a reader that drops one shows.
SortParameters Configured() {
  SortParameters parameters;
  parameters.keyField = "year";
  parameters.nameAscending = false;
  parameters.collation = 0;
  parameters.mode = 2;
  parameters.sortTypeOrder = {2, 1, 0};
  return parameters;
}

std::string Written(const SortParameters& parameters, std::string lineEnd = "\n") {
  store::StringSink sink(std::move(lineEnd));
  Require(search::WriteSortEnvironment(sink, parameters), "writing to memory failed");
  return sink.Text();
}

const store::FieldTable& Vocabulary() {
  static const store::FieldTable fields = [] {
    store::FieldTable table;
    for (const char* name : {"author", "title", "year"})
      table.Append({.name = name});
    table.MarkAllDeclared();
    return table;
  }();
  return fields;
}

// What a sort by the parameters does: the criteria that take effect, in order, with their
// settings. Parameters that read alike sort alike. A file that is not kept sorted carries its
// mode alone.
std::string Effect(SortParameters parameters) {
  const search::SortState state = search::ApplySortParameters(parameters, Vocabulary(), "");
  if (state.mode == search::kSortModeOff) return "mode off";
  std::string effect =
      "mode " + std::to_string(state.mode) + " collation " + std::to_string(state.collation) + ":";
  for (int criterion : state.sortOrder) {
    if (criterion == search::kNameCriterion) {
      effect += state.nameAscending ? " name up" : " name down";
    } else if (criterion == search::kKeyCriterion && state.keyFieldNumber != 0) {
      effect +=
          " field " + std::to_string(state.keyFieldNumber) + (state.keyAscending ? " up" : " down");
    } else if (criterion == search::kPatternCriterion && !state.sortPatternPath.empty()) {
      effect += " pattern " + state.sortPatternPath + (state.patternFirst ? " first" : " last");
    }
  }
  return effect;
}

// The text's lines, each with its line end.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    const std::size_t length = lf == std::string_view::npos ? text.size() : lf + 1;
    lines.push_back(text.substr(0, length));
    text.remove_prefix(length);
  }
  return lines;
}

// True when `part` is `lines` with some of them left out.
bool IsSubsequence(std::span<const std::string_view> part,
                   std::span<const std::string_view> lines) {
  std::size_t next = 0;
  for (std::string_view line : lines) {
    if (next < part.size() && part[next] == line) ++next;
  }
  return next == part.size();
}

// True when `kept` is `original` with whole lines left out in blocks that each begin on one of the
// first five lines: some of those five lines, then every line after the last block.
bool LeavesOutOnlyEnvironments(std::string_view original, std::string_view kept) {
  const std::vector<std::string_view> from = Lines(original);
  const std::vector<std::string_view> to = Lines(kept);
  const std::size_t first = search::kReplacedEnvironmentLines;
  // `to` ends with every line of `from` from `tail` on.
  for (std::size_t tail = from.size() + 1; tail-- > 0;) {
    const std::size_t tailLines = from.size() - tail;
    if (tailLines > to.size()) break;
    if (tailLines > 0 && from[tail] != to[to.size() - tailLines]) break;
    const std::size_t headLines = to.size() - tailLines;
    if (headLines > first) continue;
    const std::span<const std::string_view> head(to.data(), headLines);
    if (IsSubsequence(head, std::span(from).first(std::min(tail, first)))) return true;
  }
  return false;
}

}  // namespace
}  // namespace quarto::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quarto;
  using namespace quarto::fuzz;
  const std::string path = WriteInput("refs.bib", data, size);

  // The file's own environment over the configured settings, as opening the file reads it and
  // applies it.
  SortParameters inForce = search::ReadFileSortEnvironment(path, Configured());
  const std::string effect = Effect(inForce);
  search::ApplySortParameters(inForce, Vocabulary(), "");
  for (bool wholeFile : {false, true}) {
    SortParameters loaded = Configured();
    search::LoadSortEnvironment(path, wholeFile, loaded);
  }
  // The bytes as the lines after a "\sort{" line, as the configuration's section is read.
  {
    store::LineReader file;
    if (file.Open(path)) {
      SortParameters parameters = Configured();
      search::ReadSortEnvironment(file, parameters);
    }
  }

  // Saving the settings in force puts them on top of the text in its line ending, in place of old
  // environments and leaving every other line as it was; opening the result reads them back.
  const std::string_view text = AsText(data, size);
  const std::string saved = search::WithSortEnvironment(text, inForce);
  const std::size_t lf = text.find('\n');
  const bool crlf = lf != std::string_view::npos && lf > 0 && text[lf - 1] == '\r';
  const std::string environment = Written(inForce, crlf ? "\r\n" : "\n");
  Require(saved.starts_with(environment), "the saved settings are not on top of the file");
  Require(LeavesOutOnlyEnvironments(text, std::string_view(saved).substr(environment.size())),
          "saving sort settings changed the text outside the old environments");
  const std::string savedPath = ProcessDir().Write("saved.bib", saved);
  const SortParameters reread = search::ReadFileSortEnvironment(savedPath, Configured());
  Require(Effect(reread) == effect, "saved sort settings read back different:\n" +
                                        Written(inForce) + "read back as\n" + Written(reread));
  return 0;
}

// The bytes as a pattern file, of any size: both loaders, the match of a loaded pattern against
// entries, and the match of the record's bytes taken as a pattern without the check (a damaged
// pattern may hide entries but must never read outside itself). Checked: a record (with the
// field names after it) the loader takes writes back into one it takes again, byte for byte the
// same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "search/pattern.h"
#include "search/pattern_record.h"
#include "store/entry.h"
#include "store/field_table.h"
#include "support/recording_messages.h"

namespace quarto::fuzz {
namespace {

using search::Pattern;
using Layout = search::PatternRecordLayout;

store::FieldTable Vocabulary() {
  store::FieldTable fields;
  fields.Append({.name = "author", .author = true});
  fields.Append({.name = "title", .cap = true});
  fields.Append({.name = "year", .num = true});
  fields.Append({.name = "journal"});
  fields.Append({.name = "abstract"});
  fields.MarkAllDeclared();
  return fields;
}

// Entries with short, numeric, empty, 8-bit and long values, and one without fields.
std::vector<store::Entry> SampleEntries(const store::FieldTable& fields) {
  std::string abstract;
  for (int i = 0; i < 30; ++i)
    abstract += "a long abstract about Literate Programming ";
  const std::vector<std::vector<std::string>> values = {
      {"Knuth, Donald E.", "Literate Programming", "1984", "The Computer Journal", abstract},
      {"{\\\"O}fele, Karl", "", "19x4", "J. \xe9\xfc\xff", "-12"},
      {"", "KNUTH", "99999999999999999999", "", ""},
  };
  std::vector<store::Entry> entries;
  for (const std::vector<std::string>& row : values) {
    store::Entry entry;
    entry.key = "Knuth:1984";
    entry.entryType = "article";
    for (std::size_t i = 0; i < row.size(); ++i) {
      const int field = static_cast<int>(i) + 1;
      entry.slots.push_back({.name = fields.Row(field).name, .value = row[i]});
      entry.slotOf[static_cast<std::size_t>(field)] = entry.SlotCount();
    }
    entries.push_back(entry);
  }
  entries.push_back(store::Entry{.key = std::string(store::kUnNamedKey), .entryType = "misc"});
  return entries;
}

// The record's bytes as they stand, with no check at all; missing bytes are zero.
Pattern UncheckedPattern(std::span<const std::uint8_t> bytes) {
  search::PatternRecord record{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), record.size()), record.begin());
  Pattern pattern;
  for (int i = 0; i < Pattern::kMaxProgram; ++i) {
    pattern.program[i] = static_cast<std::int8_t>(record[Layout::kProgram + i]);
  }
  for (int term = 0; term < Pattern::kMaxTerms; ++term) {
    pattern.fieldCounts[term] = record[Layout::kFieldCounts + term];
    const std::size_t text = Layout::kTexts + term * Layout::kTextSize;
    pattern.texts[term].assign(reinterpret_cast<const char*>(&record[text + 1]), record[text]);
    for (int i = 0; i < Pattern::kMaxFieldsPerTerm; ++i) {
      pattern.fieldLists[term][i] =
          record[Layout::kFieldLists + term * Pattern::kMaxFieldsPerTerm + i];
    }
  }
  pattern.programLength = record[Layout::kProgramLength];
  pattern.termCount = record[Layout::kTermCount];
  pattern.depth = record[Layout::kDepth];
  pattern.active = true;
  pattern.ignoreCase = record[Layout::kIgnoreCase] != 0;
  return pattern;
}

void MatchAll(const Pattern& pattern, const store::FieldTable& fields,
              const std::vector<store::Entry>& entries) {
  const search::PatternCheck check = search::CheckPattern(pattern);
  // Only a stored depth that disagrees with a sound program is tolerated by the match.
  const bool refused =
      !check.Ok() && check.problem != search::PatternCheck::Problem::kDepthMismatch;
  for (const store::Entry& entry : entries) {
    const bool passes = search::MatchPattern(entry, pattern, fields);
    Require(!(passes && refused && pattern.Restricts()), "a refused pattern let an entry pass");
  }
}

}  // namespace
}  // namespace quarto::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quarto;
  using namespace quarto::fuzz;
  static const store::FieldTable fields = Vocabulary();
  static const std::vector<store::Entry> entries = SampleEntries(fields);

  const std::string path = WriteInput("search.ptn", data, size);
  const search::LoadedPattern loaded = search::LoadPatternFile(path);
  const std::span<const std::uint8_t> bytes(data, size);
  // The loader takes the first record and the field names that may follow it.
  bool decodes = false;
  if (size >= Layout::kSize) {
    search::LoadedPattern decoded = search::DecodePattern(bytes.first(Layout::kSize));
    const std::size_t after = std::min(size - Layout::kSize, search::kMaxFieldNamesText);
    search::DecodeFieldNames(
        std::string_view(reinterpret_cast<const char*>(data) + Layout::kSize, after), decoded);
    decodes = decoded.Ok();
  }
  Require(loaded.Ok() == decodes, "the file loader and the record decoder disagree");
  Require(loaded.Ok() == loaded.reason.empty(), "a refusal without a reason, or the reverse");

  if (loaded.Ok()) {
    Pattern pattern = loaded.pattern;
    pattern.active = true;
    MatchAll(pattern, fields, entries);
    const search::PatternRecord written = search::EncodePattern(loaded.pattern);
    const std::string names = search::EncodeFieldNames(loaded.pattern);
    search::LoadedPattern again = search::DecodePattern(written);
    search::DecodeFieldNames(names, again);
    Require(again.Ok(), "a loaded pattern written back is refused");
    Require(search::EncodePattern(again.pattern) == written &&
                search::EncodeFieldNames(again.pattern) == names,
            "a loaded pattern written back changes when it is read and written again");
  }
  MatchAll(UncheckedPattern(bytes), fields, entries);

  search::Pattern sortPattern;
  testing::RecordingMessages messages;
  const bool sortLoaded = search::LoadSortPatternFile(path, sortPattern, messages);
  Require(sortLoaded == loaded.Ok(), "the sort's loader and the file loader disagree");
  return 0;
}

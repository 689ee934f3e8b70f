/*
 * Converts a Pattern to and from its fixed-offset record and loads pattern files. EncodePattern
 * writes every array slot at the PatternRecordLayout offsets. DecodePattern reads them back and
 * refuses anything CheckPattern rejects. Field names, which have no room in the record, travel as
 * text lines after it: EncodeFieldNames writes them, and LoadPatternFile reads the record, then up
 * to kMaxFieldNamesText more bytes, for DecodeFieldNames to add and re-check. LoadSortPatternFile
 * turns any refusal into a single error message for the sort.
 */
#include "search/pattern_record.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "common/text.h"

namespace quarto::search {

namespace {

using Layout = PatternRecordLayout;

// Term 1 starts at 50 and term 25 at 50 + 256 * 24 = 6194, so the last text slot ends exactly at
// kFieldLists (6450).
std::size_t TextOffset(int term) {
  return Layout::kTexts + Layout::kTextSize * static_cast<std::size_t>(term - 1);
}

// Term 25 starts at 6450 + 36 * 24 = 7314, so the last list ends exactly at kProgramLength (7350).
std::size_t FieldListOffset(int term) {
  return Layout::kFieldLists +
         static_cast<std::size_t>(Pattern::kMaxFieldsPerTerm) * static_cast<std::size_t>(term - 1);
}

// The returned pattern is a default one, so a refused load never hands back partly read data.
LoadedPattern Refused(PatternFileError error, std::string reason) {
  LoadedPattern refused;
  refused.error = error;
  refused.reason = std::move(reason);
  return refused;
}

}  // namespace

PatternRecord EncodePattern(const Pattern& pattern) {
  // Value-initialisation zeroes the record, which is what leaves unused bytes at zero.
  PatternRecord record{};
  for (int i = 0; i < Pattern::kMaxProgram; ++i)
    record[Layout::kProgram + i] = static_cast<std::uint8_t>(pattern.program[i]);
  // All 25 slots are written, not only those up to termCount, so a pattern read back from a record
  // encodes to the same bytes.
  for (int term = 1; term <= Pattern::kMaxTerms; ++term) {
    record[Layout::kFieldCounts + term - 1] = pattern.fieldCounts[term - 1];
    const std::string& text = pattern.texts[term - 1];
    const std::size_t length = std::min<std::size_t>(text.size(), Pattern::kMaxTextLength);
    record[TextOffset(term)] = static_cast<std::uint8_t>(length);
    std::copy_n(text.begin(), length, record.begin() + TextOffset(term) + 1);
    std::copy(pattern.fieldLists[term - 1].begin(), pattern.fieldLists[term - 1].end(),
              record.begin() + FieldListOffset(term));
  }
  record[Layout::kProgramLength] = pattern.programLength;
  record[Layout::kTermCount] = pattern.termCount;
  record[Layout::kDepth] = pattern.depth;
  record[Layout::kActive] = pattern.active ? 1 : 0;
  record[Layout::kIgnoreCase] = pattern.ignoreCase ? 1 : 0;
  return record;
}

std::string EncodeFieldNames(const Pattern& pattern) {
  std::string lines;
  for (int term = 1; term <= pattern.termCount && term <= Pattern::kMaxTerms; ++term) {
    const std::vector<std::string>& names = pattern.fieldNames[term - 1];
    if (names.empty()) continue;
    // For example, term 1 naming "urldate" and "langid" gives the line "1 urldate langid".
    lines += std::to_string(term);
    for (const std::string& name : names)
      lines += " " + name;
    lines += "\n";
  }
  // The heading is added only when at least one term names a field, so a pattern without names
  // writes nothing after the record.
  return lines.empty() ? lines : std::string(kFieldNamesHeading) + lines;
}

void DecodeFieldNames(std::string_view text, LoadedPattern& loaded) {
  // A pattern that was already refused keeps its first reason. Text without the heading is treated
  // as empty.
  if (!loaded.Ok() || !text.starts_with(kFieldNamesHeading)) return;
  text.remove_prefix(kFieldNamesHeading.size());
  Pattern& pattern = loaded.pattern;
  for (const std::string& line : text::Split(text, "\r\n", true)) {
    const std::vector<std::string> words = text::Split(line, " ", true);
    int term = 0;
    const std::string first = words.empty() ? std::string() : words.front();
    const auto [end, error] = std::from_chars(first.data(), first.data() + first.size(), term);
    // The first word must be a whole decimal term number from 1 to termCount, followed by at least
    // one name. A single bad line refuses the whole pattern.
    if (words.size() < 2 || error != std::errc() || end != first.data() + first.size() ||
        term < 1 || term > pattern.termCount) {
      loaded = Refused(PatternFileError::kInvalid, "the field names after the record are damaged");
      return;
    }
    // A second line for the same term replaces the names of the first.
    pattern.fieldNames[term - 1].assign(words.begin() + 1, words.end());
  }
  // Names count toward a term's 36 fields and must be valid field names. The record alone could
  // not check this, so the whole pattern is checked again.
  const PatternCheck check = CheckPattern(pattern);
  if (!check.Ok()) loaded = Refused(PatternFileError::kInvalid, check.Reason(pattern));
}

LoadedPattern DecodePattern(std::span<const std::uint8_t> record) {
  if (record.size() != Layout::kSize) {
    return Refused(PatternFileError::kWrongSize,
                   "the record holds " + std::to_string(record.size()) + " bytes instead of " +
                       std::to_string(Layout::kSize));
  }
  LoadedPattern loaded;
  Pattern& pattern = loaded.pattern;
  for (int i = 0; i < Pattern::kMaxProgram; ++i)
    pattern.program[i] = static_cast<std::int8_t>(record[Layout::kProgram + i]);
  for (int term = 1; term <= Pattern::kMaxTerms; ++term) {
    pattern.fieldCounts[term - 1] = record[Layout::kFieldCounts + term - 1];
    // A length byte can say at most 255, so the text always lies inside its 256 bytes.
    const std::size_t offset = TextOffset(term);
    const auto* text = reinterpret_cast<const char*>(record.data() + offset + 1);
    // The length byte is at most 255, so the text always stays inside its 256-byte slot.
    pattern.texts[term - 1].assign(text, record[offset]);
    std::copy_n(record.begin() + FieldListOffset(term), Pattern::kMaxFieldsPerTerm,
                pattern.fieldLists[term - 1].begin());
  }
  pattern.programLength = record[Layout::kProgramLength];
  pattern.termCount = record[Layout::kTermCount];
  pattern.depth = record[Layout::kDepth];
  pattern.active = record[Layout::kActive] != 0;
  pattern.ignoreCase = record[Layout::kIgnoreCase] != 0;
  // Nothing read here has been trusted yet. Only a pattern that passes the check leaves this
  // function as Ok.
  const PatternCheck check = CheckPattern(pattern);
  if (!check.Ok()) return Refused(PatternFileError::kInvalid, check.Reason(pattern));
  return loaded;
}

LoadedPattern LoadPatternFile(const std::string& path) {
  std::error_code error;
  // The error_code overload reports problems without throwing. A missing file, or a path through
  // something that is not a directory, falls through to kNotFound.
  const auto status = std::filesystem::status(path, error);
  if (error && error != std::errc::no_such_file_or_directory &&
      error != std::errc::not_a_directory) {
    return Refused(PatternFileError::kCannotOpen, "the file cannot be reached: " + error.message());
  }
  if (!std::filesystem::exists(status)) {
    return Refused(PatternFileError::kNotFound, "the file does not exist");
  }
  if (std::filesystem::is_directory(status)) {
    return Refused(PatternFileError::kCannotOpen, "it is a directory");
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) return Refused(PatternFileError::kCannotOpen, "the file cannot be opened");
  PatternRecord record{};
  file.read(reinterpret_cast<char*>(record.data()), static_cast<std::streamsize>(record.size()));
  const auto got = static_cast<std::size_t>(file.gcount());
  // A short read is refused here, before DecodePattern, so the record handed on is always exactly
  // kSize bytes.
  if (got < record.size()) {
    return Refused(PatternFileError::kWrongSize, "the file holds " + std::to_string(got) +
                                                     " bytes, less than one record of " +
                                                     std::to_string(Layout::kSize));
  }
  LoadedPattern loaded = DecodePattern(record);
  std::string after(kMaxFieldNamesText, '\0');
  file.read(after.data(), static_cast<std::streamsize>(after.size()));
  // Only the bytes actually read are kept; anything past kMaxFieldNamesText is never read.
  after.resize(static_cast<std::size_t>(file.gcount()));
  DecodeFieldNames(after, loaded);
  return loaded;
}

bool LoadSortPatternFile(const std::string& path, Pattern& pattern, MessageSink& messages) {
  if (path.empty()) return true;
  LoadedPattern loaded = LoadPatternFile(path);
  // Missing, unreadable, short and invalid files all end in this one message, and `pattern` is
  // replaced only on success.
  if (!loaded.Ok()) {
    messages.ShowError(kPatternFileUnreadable);
    return false;
  }
  pattern = std::move(loaded.pattern);
  return true;
}

}  // namespace quarto::search

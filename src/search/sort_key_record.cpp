/*
 * Makes, writes and reads back the text form of a SortKeyRecord. MakeSortKeyRecord removes blanks
 * from the key and trims the key value, just as the reader does, so a record made in memory equals
 * one that went through a file. Reader and writer must share the state, because its key field
 * decides whether a second line exists.
 */
#include "search/sort_key_record.h"

#include <charconv>
#include <string>

#include "common/text.h"

namespace quarto::search {

SortKeyRecord MakeSortKeyRecord(const store::Entry& entry, std::int32_t number,
                                const SortState& state, const Pattern& sortPattern,
                                const store::FieldTable& fields) {
  SortKeyRecord record;
  // Without a pattern path every entry gets false, whatever the pattern holds.
  record.passes = !state.sortPatternPath.empty() && MatchPattern(entry, sortPattern, fields);
  record.number = number;
  record.key = text::RemoveBlanks(entry.key);
  if (state.keyFieldNumber != 0) {
    record.keyValue = std::string(text::Trim(entry.ShortValue(state.keyFieldNumber)));
  }
  return record;
}

bool WriteSortKeyRecord(store::TextSink& out, const SortKeyRecord& record, const SortState& state) {
  // The flag and number are not separated: a passing entry numbered 42 with key "Knuth84" gives
  // "142 Knuth84".
  std::string text = record.passes ? "1" : "0";
  text += std::to_string(record.number);
  text += text::kBlank;
  text += record.key;
  text += out.LineEnd();
  if (state.keyFieldNumber != 0) {
    text += record.keyValue;
    text += out.LineEnd();
  }
  return out.Write(text);
}

SortKeyRecord ReadSortKeyRecord(store::LineReader& in, const SortState& state) {
  SortKeyRecord record;
  std::string line;
  // At the end of the file, or on an empty line, a default record comes back; its empty key marks
  // the end of the list.
  if (!in.ReadLine(line) || line.empty()) return record;
  // Any first character other than '1' reads as not passing.
  record.passes = line.front() == '1';
  std::size_t i = 1;
  while (i < line.size() && line[i] == text::kBlank)
    ++i;
  // from_chars takes no plus sign.
  if (i < line.size() && line[i] == '+') ++i;
  const char* end = line.data() + line.size();
  // With no digits, numberEnd stays at the start and the number at 0; an out-of-range number also
  // reads as 0, and the key starts after its digits.
  const auto [numberEnd, error] = std::from_chars(line.data() + i, end, record.number);
  if (error == std::errc::result_out_of_range) record.number = 0;
  const std::size_t keyStart = static_cast<std::size_t>(numberEnd - line.data());
  record.key = text::RemoveBlanks(std::string_view(line).substr(keyStart));
  if (state.keyFieldNumber != 0 && in.ReadLine(line)) {
    record.keyValue = std::string(text::Trim(line));
  }
  return record;
}

}  // namespace quarto::search

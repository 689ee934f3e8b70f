// What every sort comparison reads: the sort state derived from the parameters in force, the
// collation of texts (ASCII or mixed case) and the order of two entries by the chosen criteria.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/message_sink.h"
#include "search/pattern.h"
#include "search/sort_parameters.h"
#include "store/field_table.h"

namespace quarto::search {

// The criteria a slot of the order may hold.
inline constexpr int kNoCriterion = 0;
inline constexpr int kNameCriterion = 1;
inline constexpr int kKeyCriterion = 2;
inline constexpr int kPatternCriterion = 3;

// The sort modes and collations of SortParameters.
inline constexpr int kSortModeOff = 0;
inline constexpr int kSortModeOn = 1;
inline constexpr int kSortModeAuto = 2;
inline constexpr int kAsciiCollation = 0;
inline constexpr int kMixedCollation = 1;

// Keys that sort before and after every key made of the characters 32 to 253: the limits of a
// sorted merge.
inline constexpr std::string_view kLowestSortKey = "\x01";
inline constexpr std::string_view kHighestSortKey = "\xFE";

struct SortState {
  int keyFieldNumber = 0;          // the key field's row in the field table; 0 = no key criterion
  std::string sortPatternPath;     // full path of the pattern file; empty = no pattern criterion
  std::array<int, 3> sortOrder{};  // the criteria by precedence, normalised
  bool nameAscending = true;
  bool keyAscending = true;
  bool patternFirst = true;
  int collation = kMixedCollation;
  int mode = kSortModeOff;

  bool operator==(const SortState&) const = default;
};

// Tells once that the sort's pattern file cannot be read: every update, and every edit in sort
// mode, loads it again, and the box would come back each time. It is told again when the sort
// settings in force become others, or after the file could be read.
class PatternFileNotice {
 public:
  // True when a failure to load under `state` is to be shown now.
  bool ShouldTell(const SortState& state) {
    if (toldUnder_ == state) return false;
    toldUnder_ = state;
    return true;
  }
  void Loaded() { toldUnder_.reset(); }

 private:
  std::optional<SortState> toldUnder_;
};

// Derives the state from `parameters`: the key field looked up in `fields`, the pattern file
// searched in the current directory and then along `texInputs` (";"-separated), the order with
// repeats removed, gaps closed once and the name criterion always present. The normalised order
// is written back into the parameters, so the sort screen shows what is in force.
SortState ApplySortParameters(SortParameters& parameters, const store::FieldTable& fields,
                              std::string_view texInputs);

// Loads the sort's pattern file into `pattern` (a record of its own, not the active pattern).
// A file that cannot be read is reported (with a `notice`, only when it says so) and the state's
// pattern path is cleared, so the sort stops using a pattern. Returns false then.
bool LoadSortPattern(SortState& state, Pattern& pattern, MessageSink& messages,
                     PatternFileNotice* notice = nullptr);

// The rank of each character code in the mixed-case collation: codes 1-64 and 123-255 rank as
// themselves, "A" 65, "a" 66, "B" 67 ... "z" 116, then "[" "\" "]" "^" "_" "`" 117-122.
using CollationTable = std::array<std::uint8_t, 256>;
const CollationTable& CollationRank();

// -1, 0 or 1 as `a` sorts before, with or after `b`. Two numbers compare by value. Other texts
// compare by their folded forms first (see text::AppendFolded: accents, TeX accent commands,
// braces and case do not count), so that "Ångström" sorts with "Angstrom". Texts that fold alike
// then compare by character code with the letters A-Z folded to lower case, the shorter one
// filled with code 0; in the mixed collation texts that are then equal are told apart by rank, so
// that "Smith" comes before "smith". So in the mixed collation only equal texts and numbers of
// equal value compare equal; the ASCII collation leaves texts that differ only in the case of A-Z
// equal.
int CompareTexts(std::string_view a, std::string_view b, int collation);

// -1, 0 or 1 as entry A sorts before, like or after entry B by the criteria of `state` in their
// order of precedence, each in its own direction.
int CompareEntries(const SortState& state, std::string_view keyA, std::string_view keyValueA,
                   bool passesA, std::string_view keyB, std::string_view keyValueB, bool passesB);

}  // namespace quarto::search

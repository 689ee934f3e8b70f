/*
 * Turns the sort parameters into a SortState, loads the sort's pattern file and orders texts and
 * entries. ApplySortParameters comes first. Its state is what LoadSortPattern may narrow by
 * clearing the pattern path, and what CompareEntries walks criterion by criterion. CompareEntries
 * calls CompareTexts for the name and key criteria. CompareTexts tries numbers, then folded forms,
 * then lower-cased codes, and last the rank table.
 */
#include "search/sort_state.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "common/fold.h"
#include "common/text.h"
#include "search/pattern_record.h"
#include "store/file_names.h"

namespace quarto::search {

namespace {

bool IsCriterion(int slot) {
  return slot >= kNameCriterion && slot <= kPatternCriterion;
}

bool OrderHolds(const std::array<int, 3>& order, int criterion) {
  return std::find(order.begin(), order.end(), criterion) != order.end();
}

// The last row named `name`: a name the reader appended again would otherwise hide the one the
// user meant.
int LastRowNamed(const store::FieldTable& fields, std::string_view name) {
  if (name.empty()) return 0;
  for (int row = fields.Length(); row >= 1; --row) {
    if (fields.Row(row).name == name) return row;
  }
  return 0;
}

// Example: {0,3,3} loses its repeat to become {0,3,0}, and name fills the first empty slot, giving
// {1,3,0}. {0,0,2} closes its gap to {0,2,0} and becomes {1,2,0}. With name absent at most two
// slots are in use, so the find below always meets an empty slot.
void NormaliseOrder(std::array<int, 3>& order) {
  // A slot holding no known criterion counts as empty.
  for (int& slot : order) {
    if (!IsCriterion(slot)) slot = kNoCriterion;
  }
  for (std::size_t later = 1; later < order.size(); ++later) {
    for (std::size_t earlier = 0; earlier < later; ++earlier) {
      if (order[later] != kNoCriterion && order[later] == order[earlier]) {
        order[later] = kNoCriterion;
      }
    }
  }
  if (order[1] == kNoCriterion && order[2] != kNoCriterion) {
    order[1] = order[2];
    order[2] = kNoCriterion;
  }
  if (!OrderHolds(order, kNameCriterion)) {
    *std::find(order.begin(), order.end(), kNoCriterion) = kNameCriterion;
  }
}

// A text that reads completely as a decimal real number: blanks, an optional sign, digits, an
// optional fraction and an optional exponent, and nothing after.
bool ReadNumber(std::string_view text, double& value) {
  std::size_t i = 0;
  const auto digits = [&text, &i] {
    const std::size_t start = i;
    while (i < text.size() && text::IsDigit(text[i]))
      ++i;
    return i > start;
  };
  while (i < text.size() && text[i] == text::kBlank)
    ++i;
  const std::size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (!digits()) return false;
  if (i < text.size() && text[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (!digits()) return false;
  }
  if (i != text.size()) return false;
  const std::string number(text.substr(start));
  value = std::strtod(number.c_str(), nullptr);
  return true;
}

int Sign(int difference) {
  return (difference > 0) - (difference < 0);
}

// The character at `i`, or code 0 past the end of the text.
unsigned char CodeAt(std::string_view text, std::size_t i) {
  return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
}

// Code 0 keeps rank 0, so the code 0 that CodeAt returns past the end ranks below every character.
// Codes 91-96 move behind the letters, and each of 1-255 gets a rank.
constexpr CollationTable BuildCollationRank() {
  CollationTable rank{};
  for (int code = 1; code <= 64; ++code)
    rank[code] = static_cast<std::uint8_t>(code);
  for (int letter = 0; letter < 26; ++letter) {
    rank['A' + letter] = static_cast<std::uint8_t>(65 + 2 * letter);
    rank['a' + letter] = static_cast<std::uint8_t>(66 + 2 * letter);
  }
  int next = 117;
  for (char c : std::string_view("[\\]^_`")) {
    rank[static_cast<unsigned char>(c)] = static_cast<std::uint8_t>(next++);
  }
  for (int code = 123; code <= 255; ++code)
    rank[code] = static_cast<std::uint8_t>(code);
  return rank;
}

constexpr CollationTable kCollationRank = BuildCollationRank();

// What the folded comparison compares: the folded form, or the text itself when it folds to
// nothing (only braces or marks), so that such a text still has a place of its own.
std::string FoldedSortForm(std::string_view text) {
  std::string folded = text::Folded(text);
  if (folded.empty()) folded = text;
  return folded;
}

}  // namespace

// The key field and pattern path are cleared when the normalised order lacks their criterion.
// After that, a nonzero key field number or a non-empty path means that criterion is in use. A key
// field name found in no row also gives 0, and CompareEntries then skips that criterion.
SortState ApplySortParameters(SortParameters& parameters, const store::FieldTable& fields,
                              std::string_view texInputs) {
  SortState state;
  state.keyFieldNumber = LastRowNamed(fields, parameters.keyField);
  state.sortPatternPath = store::SearchFile(parameters.patternFile, texInputs);
  state.sortOrder = parameters.sortTypeOrder;
  state.nameAscending = parameters.nameAscending;
  state.keyAscending = parameters.keyAscending;
  state.patternFirst = parameters.patternFirst;
  state.collation = parameters.collation;
  state.mode = parameters.mode;
  NormaliseOrder(state.sortOrder);
  if (!OrderHolds(state.sortOrder, kPatternCriterion)) state.sortPatternPath.clear();
  if (!OrderHolds(state.sortOrder, kKeyCriterion)) state.keyFieldNumber = 0;
  parameters.sortTypeOrder = state.sortOrder;
  return state;
}

// No path returns true and leaves `pattern` untouched. The notice is asked before the path is
// cleared, under the state that failed, so repeated failures under the same settings stay silent.
bool LoadSortPattern(SortState& state, Pattern& pattern, MessageSink& messages,
                     PatternFileNotice* notice) {
  if (state.sortPatternPath.empty()) return true;
  LoadedPattern loaded = LoadPatternFile(state.sortPatternPath);
  if (loaded.Ok()) {
    pattern = std::move(loaded.pattern);
    if (notice != nullptr) notice->Loaded();
    return true;
  }
  if (notice == nullptr || notice->ShouldTell(state)) messages.ShowError(kPatternFileUnreadable);
  state.sortPatternPath.clear();
  return false;
}

const CollationTable& CollationRank() {
  return kCollationRank;
}

// "10" against "9" gives 1 by value, where character codes would give -1. "ab" against "a" gives
// 1, because "b" meets the padding code 0.
int CompareTexts(std::string_view a, std::string_view b, int collation) {
  if (a == b) return 0;
  double numberA = 0;
  double numberB = 0;
  if (ReadNumber(a, numberA) && ReadNumber(b, numberB)) {
    return (numberA > numberB) - (numberA < numberB);
  }
  // Texts that fold to their lower case compare so in the next step already; the folded forms
  // are made only for the others.
  if (text::NeedsFullFold(a) || text::NeedsFullFold(b)) {
    const int byFold = FoldedSortForm(a).compare(FoldedSortForm(b));
    if (byFold != 0) return Sign(byFold);
  }
  const std::size_t length = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char ca =
        static_cast<unsigned char>(text::AsciiLower(static_cast<char>(CodeAt(a, i))));
    const unsigned char cb =
        static_cast<unsigned char>(text::AsciiLower(static_cast<char>(CodeAt(b, i))));
    if (ca != cb) return Sign(ca - cb);
  }
  // Example: "Smith" and "smith" come out equal up to here. In the mixed collation "S" ranks 101
  // and "s" ranks 102, giving -1; the ASCII collation returns 0.
  if (collation != kMixedCollation) return 0;
  for (std::size_t i = 0; i < length; ++i) {
    const int difference = kCollationRank[CodeAt(a, i)] - kCollationRank[CodeAt(b, i)];
    if (difference != 0) return Sign(difference);
  }
  return 0;
}

// The first criterion that tells the entries apart decides, and empty slots add nothing. With the
// pattern, a passing A against a failing B gives -1 when patternFirst is true and 1 when it is
// false.
int CompareEntries(const SortState& state, std::string_view keyA, std::string_view keyValueA,
                   bool passesA, std::string_view keyB, std::string_view keyValueB, bool passesB) {
  int result = 0;
  for (const int criterion : state.sortOrder) {
    if (result != 0) break;
    switch (criterion) {
      case kNameCriterion:
        result = CompareTexts(keyA, keyB, state.collation);
        if (!state.nameAscending) result = -result;
        break;
      case kKeyCriterion:
        if (state.keyFieldNumber == 0) break;
        result = CompareTexts(keyValueA, keyValueB, state.collation);
        if (!state.keyAscending) result = -result;
        break;
      case kPatternCriterion:
        if (passesA != passesB) result = (passesA == state.patternFirst) ? -1 : 1;
        break;
      default:
        break;
    }
  }
  return result;
}

}  // namespace quarto::search

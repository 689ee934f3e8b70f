#include "search/pattern.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

#include "common/fold.h"
#include "common/text.h"
#include "search/folded_letters.h"

namespace quarto::search {

namespace {

using Problem = PatternCheck::Problem;

constexpr std::string_view kRangeSeparators = " ,-;";

bool IsOperator(std::int8_t token) {
  return token == Pattern::kOr || token == Pattern::kAnd || token == Pattern::kNot;
}

const char* OperatorName(int token) {
  switch (token) {
    case Pattern::kOr:
      return "OR";
    case Pattern::kAnd:
      return "AND";
    default:
      return "NOT";
  }
}

bool IsFieldCode(std::uint8_t code) {
  return code == Pattern::kTypeField || code <= store::FieldTable::kMaxFields;
}

// How a term's text is compared with a value.
enum class Comparison {
  kExact,              // byte for byte: a text that folds to nothing, respecting case
  kAsciiCase,          // A-Z read as a-z: a text that folds to nothing (only braces or marks)
  kFolded,             // folded forms: the text is folded already, the value is folded here
  kFoldedKeepingCase,  // the same, but letters keep their case: the pattern respects case
};

// The text a term looks for and how, worked out once per term rather than per field.
struct TermText {
  std::string_view text;
  Comparison comparison;
  FoldedLetters letters{};  // for a folded text: the ASCII characters it needs
};

bool OccursIgnoringAsciiCase(std::string_view value, std::string_view lowered) {
  return std::search(value.begin(), value.end(), lowered.begin(), lowered.end(),
                     [](char v, char t) { return text::AsciiLower(v) == t; }) != value.end();
}

// The usual substring rule, except that an empty text is found only in a non-empty value. A value
// whose fold is only its lower case (most are) is compared one character at a time instead of
// folded into a copy; the others are folded into `scratch`, unless a quick look rules them out
// (a look that costs as much as the comparison itself for a value of the first kind).
bool Occurs(std::string_view value, const TermText& term, std::string& scratch) {
  const std::string_view text = term.text;
  if (text.empty()) return !value.empty();
  text::LetterCase letterCase = text::LetterCase::kFolded;
  switch (term.comparison) {
    case Comparison::kExact:
      return value.find(text) != std::string_view::npos;
    case Comparison::kAsciiCase:
      return OccursIgnoringAsciiCase(value, text);
    case Comparison::kFolded:
      if (!text::NeedsFullFold(value)) return OccursIgnoringAsciiCase(value, text);
      break;
    case Comparison::kFoldedKeepingCase:
      if (!text::NeedsFullFold(value)) return value.find(text) != std::string_view::npos;
      letterCase = text::LetterCase::kKept;
      break;
  }
  if (!FoldedLetters::MayAppearIn(value).Covers(term.letters)) return false;
  scratch.clear();
  text::AppendFolded(value, scratch, letterCase);
  return scratch.find(text) != std::string::npos;
}

// A real number the whole of `s` spells, blanks before it allowed: an optional sign, digits
// with an optional decimal point (at least one digit), an optional exponent. Anything else,
// trailing blanks included, is no number.
std::optional<double> ParseNumber(std::string_view s) {
  s = text::TrimLeft(s);
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  bool digits = false;
  while (i < s.size() && text::IsDigit(s[i])) {
    ++i;
    digits = true;
  }
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && text::IsDigit(s[i])) {
      ++i;
      digits = true;
    }
  }
  if (!digits) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t exponent = i;
    while (i < s.size() && text::IsDigit(s[i]))
      ++i;
    if (i == exponent) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  // from_chars takes no plus sign; the syntax is already known to be sound.
  const std::size_t start = (s[0] == '+') ? 1 : 0;
  double value = 0;
  const auto [end, error] = std::from_chars(s.data() + start, s.data() + s.size(), value);
  if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// Cuts `rest` at its first separator: returns the piece before it and leaves in `rest` what
// follows the separator, or nothing when the piece ran to the end.
std::string_view NextPiece(std::optional<std::string_view>& rest) {
  const std::string_view s = *rest;
  const std::size_t cut = s.find_first_of(kRangeSeparators);
  if (cut == std::string_view::npos) {
    rest.reset();
    return s;
  }
  rest = s.substr(cut + 1);
  return s.substr(0, cut);
}

// The number range test of a numeric field: "1990-1995", "1990,1995" and "1990;1995" mean
// 1990..1995, "1990" means 1990..1990. The pieces are cut at every separator, so "1990 - 1995"
// has the empty pieces "" and "" after "1990" and means 1990..1990. Nothing when the text or the
// value is no number, so that the field is searched as text instead.
std::optional<bool> InNumberRange(std::string_view text, std::string_view value) {
  std::optional<std::string_view> rest = text;
  const std::optional<double> low = ParseNumber(NextPiece(rest));
  if (!low) return std::nullopt;
  double high = *low;
  if (rest) {
    std::optional<double> second = ParseNumber(NextPiece(rest));
    if (!second && rest) second = ParseNumber(NextPiece(rest));
    if (second) high = *second;
  }
  const std::optional<double> number = ParseNumber(value);
  if (!number) return std::nullopt;
  return *low <= *number && *number <= high;
}

bool FieldHolds(const store::Entry& entry, std::uint8_t code, const TermText& term,
                std::string_view rawText, const store::FieldTable& fields, std::string& scratch) {
  if (code == Pattern::kKeyField) return Occurs(entry.key, term, scratch);
  if (code == Pattern::kTypeField) {
    return Occurs(entry.entryType, term, scratch);
  }
  if (!entry.Has(code)) return false;
  // Searched whole, however long; a number test on the whole value too, since a value longer
  // than its short form is no clean number.
  const std::string& value = entry.Value(code);
  if (code <= fields.Length() && fields.Row(code).num) {
    if (const std::optional<bool> inRange = InNumberRange(rawText, value)) return *inRange;
  }
  return Occurs(value, term, scratch);
}

// A field named rather than numbered: every field of that name the entry holds is searched.
bool NamedFieldHolds(const store::Entry& entry, std::string_view name, const TermText& term,
                     std::string& scratch) {
  for (const store::EntrySlot& slot : entry.slots) {
    if (!slot.unparsed && slot.name == name && Occurs(slot.value, term, scratch)) return true;
  }
  return false;
}

// The term's text as the values are compared with it: folded into the scratch, its letters
// keeping their case when case counts. A text that folds to nothing ("{}") is looked for as it
// is, A-Z as a-z unless case counts.
TermText PrepareTerm(const std::string& text, bool ignoreCase, MatchScratch& scratch) {
  scratch.term.clear();
  text::AppendFolded(text, scratch.term,
                     ignoreCase ? text::LetterCase::kFolded : text::LetterCase::kKept);
  if (!scratch.term.empty() || text.empty()) {
    const Comparison comparison = ignoreCase ? Comparison::kFolded : Comparison::kFoldedKeepingCase;
    return {scratch.term, comparison, FoldedLetters::Needed(scratch.term)};
  }
  if (!ignoreCase) return {text, Comparison::kExact};
  scratch.term = text;
  std::transform(scratch.term.begin(), scratch.term.end(), scratch.term.begin(), text::AsciiLower);
  return {scratch.term, Comparison::kAsciiCase};
}

// A term holds when any of its fields holds.
bool TermHolds(const store::Entry& entry, const Pattern& pattern, int term,
               const store::FieldTable& fields, MatchScratch& scratch) {
  const std::string& text = pattern.texts[term - 1];
  const TermText prepared = PrepareTerm(text, pattern.ignoreCase, scratch);
  const auto& codes = pattern.fieldLists[term - 1];
  for (int j = 0; j < pattern.fieldCounts[term - 1]; ++j) {
    if (FieldHolds(entry, codes[j], prepared, text, fields, scratch.value)) return true;
  }
  for (const std::string& name : pattern.fieldNames[term - 1]) {
    if (NamedFieldHolds(entry, name, prepared, scratch.value)) return true;
  }
  return false;
}

}  // namespace

std::string PatternCheck::Reason(const Pattern& pattern) const {
  const std::string at = std::to_string(where);
  const std::string value = std::to_string(what);
  switch (problem) {
    case Problem::kNone:
      return "";
    case Problem::kProgramTooLong:
      return "the program has " + value + " tokens; at most 25 are allowed";
    case Problem::kTooManyTerms:
      return "the pattern has " + value + " terms; at most 25 are allowed";
    case Problem::kBadToken:
      return "token " + at + " (" + value + ") is neither a term nor an operator";
    case Problem::kUndefinedTerm:
      return "token " + at + " uses term " + value + ", but only " +
             std::to_string(pattern.termCount) + " terms are defined";
    case Problem::kMissingOperand:
      return std::string("token ") + at + " (" + OperatorName(what) +
             ") finds too few values to work on";
    case Problem::kIncomplete:
      return "the program leaves " + value + " values instead of one";
    case Problem::kTooManyFields:
      return "term " + at + " searches " + value + " fields; at most 36 are allowed";
    case Problem::kBadFieldCode:
      return "term " + at + " names the field code " + value + ", which is no field";
    case Problem::kBadFieldName:
      return "term " + at + " names a field by a name no field can have";
    case Problem::kDepthMismatch:
      return "the stored depth " + value + " does not match the program";
  }
  return "";
}

PatternCheck CheckPattern(const Pattern& pattern) {
  if (pattern.programLength > Pattern::kMaxProgram)
    return {Problem::kProgramTooLong, 0, pattern.programLength};
  if (pattern.termCount > Pattern::kMaxTerms) return {Problem::kTooManyTerms, 0, pattern.termCount};
  int values = 0;
  for (int i = 0; i < pattern.programLength; ++i) {
    const std::int8_t token = pattern.program[i];
    const int position = i + 1;
    if (token > 0) {
      if (token > pattern.termCount) return {Problem::kUndefinedTerm, position, token};
      ++values;
    } else if (!IsOperator(token)) {
      return {Problem::kBadToken, position, token};
    } else {
      const int needed = (token == Pattern::kNot) ? 1 : 2;
      if (values < needed) return {Problem::kMissingOperand, position, token};
      values -= needed - 1;
    }
  }
  const int expected = pattern.programLength > 0 ? 1 : 0;
  if (values != expected) return {Problem::kIncomplete, 0, values};
  for (int term = 1; term <= pattern.termCount; ++term) {
    const std::vector<std::string>& names = pattern.fieldNames[term - 1];
    const int count = pattern.fieldCounts[term - 1] + static_cast<int>(names.size());
    if (count > Pattern::kMaxFieldsPerTerm) return {Problem::kTooManyFields, term, count};
    for (int j = 0; j < pattern.fieldCounts[term - 1]; ++j) {
      const std::uint8_t code = pattern.fieldLists[term - 1][j];
      if (!IsFieldCode(code)) return {Problem::kBadFieldCode, term, code};
    }
    for (const std::string& name : names) {
      if (!store::IsFieldName(name)) return {Problem::kBadFieldName, term, 0};
    }
  }
  if (pattern.depth != values) return {Problem::kDepthMismatch, 0, pattern.depth};
  return {};
}

bool MatchPattern(const store::Entry& entry, const Pattern& pattern,
                  const store::FieldTable& fields) {
  MatchScratch scratch;
  return MatchPattern(entry, pattern, fields, scratch);
}

bool MatchPattern(const store::Entry& entry, const Pattern& pattern,
                  const store::FieldTable& fields, MatchScratch& scratch) {
  if (!pattern.Restricts()) return true;
  const PatternCheck check = CheckPattern(pattern);
  if (!check.Ok() && check.problem != Problem::kDepthMismatch) return false;
  // The check guarantees every operator its operands and at most 25 values at a time.
  std::array<bool, Pattern::kMaxProgram> stack{};
  int top = 0;
  for (int i = 0; i < pattern.programLength; ++i) {
    const std::int8_t token = pattern.program[i];
    if (token > 0) {
      stack[top++] = TermHolds(entry, pattern, token, fields, scratch);
    } else if (token == Pattern::kNot) {
      stack[top - 1] = !stack[top - 1];
    } else {
      --top;
      stack[top - 1] = (token == Pattern::kAnd) ? (stack[top - 1] && stack[top])
                                                : (stack[top - 1] || stack[top]);
    }
  }
  return stack[0];
}

}  // namespace quarto::search

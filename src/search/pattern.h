// A search pattern: a postfix program over up to 25 terms, each saying that one of its fields
// contains its text (a numeric field: lies in its number range). The active pattern decides
// which entries the scanner counts and shows; its bytes are also the pattern-file format.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "store/entry.h"
#include "store/field_table.h"

namespace quarto::search {

struct Pattern {
  static constexpr int kMaxTerms = 25;
  static constexpr int kMaxProgram = 25;
  static constexpr int kMaxFieldsPerTerm = 36;
  static constexpr int kMaxTextLength = 255;
  static constexpr std::int8_t kOr = -1;
  static constexpr std::int8_t kAnd = -2;
  static constexpr std::int8_t kNot = -3;
  static constexpr std::uint8_t kKeyField = 0;     // the entry name
  static constexpr std::uint8_t kTypeField = 255;  // the entry type

  std::array<std::int8_t, kMaxProgram> program{};  // 1..25 push term n; kOr, kAnd, kNot
  std::array<std::uint8_t, kMaxTerms> fieldCounts{};
  std::array<std::string, kMaxTerms> texts{};  // at most 255 characters each
  std::array<std::array<std::uint8_t, kMaxFieldsPerTerm>, kMaxTerms> fieldLists{};
  // Fields a term searches that the table does not declare, by name, besides its field codes;
  // codes and names together are at most kMaxFieldsPerTerm.
  std::array<std::vector<std::string>, kMaxTerms> fieldNames{};
  std::uint8_t programLength = 0;
  std::uint8_t termCount = 0;
  std::uint8_t depth = 0;
  bool active = false;
  bool ignoreCase = true;

  // True when the pattern restricts anything: switched on and with a program.
  bool Restricts() const { return active && programLength > 0; }
};

// What is wrong with a pattern, if anything. A pattern file is only as good as the program that
// wrote it, so every pattern is checked before its program is run: a term number, an operator or
// a field code that makes no sense would otherwise reach outside the record or the stack.
struct PatternCheck {
  enum class Problem {
    kNone,
    kProgramTooLong,  // programLength above 25; `what` = the length
    kTooManyTerms,    // termCount above 25; `what` = the count
    kBadToken,        // token `where` is neither a term number nor an operator; `what` = its value
    kUndefinedTerm,   // token `where` pushes term `what`, which is above termCount
    kMissingOperand,  // the operator at token `where` finds too few values; `what` = the token
    kIncomplete,      // the program leaves `what` values instead of one
    kTooManyFields,   // term `where` searches `what` fields, more than 36
    kBadFieldCode,    // term `where` names field code `what`, which is no field
    kBadFieldName,    // term `where` names a field by a name no field can have
    kDepthMismatch,   // the stored depth `what` differs from what the program leaves
  };

  Problem problem = Problem::kNone;
  int where = 0;
  int what = 0;

  bool Ok() const { return problem == Problem::kNone; }
  // A plain sentence for a message box, e.g. "token 3 uses term 7, but only 2 terms are defined".
  std::string Reason(const Pattern& pattern) const;
};

// Checks the program (tokens 1..programLength against termCount, operands on the stack, exactly
// one value left by a non-empty program), the field lists of the terms the program can reach,
// and finally that the stored depth agrees with the program. Terms above termCount and tokens
// after programLength are unused and not looked at.
PatternCheck CheckPattern(const Pattern& pattern);

// The room a match folds texts into. A caller that matches many entries keeps one, so that
// matching allocates only while it grows to the longest value folded.
struct MatchScratch {
  std::string term;
  std::string value;
};

// True when `entry` passes `pattern`; a pattern that does not restrict passes every entry.
// A pattern that CheckPattern refuses passes nothing (only a stored depth that disagrees with
// its otherwise sound program is tolerated, since matching never uses that count), so a damaged
// pattern can hide entries but never make the match read outside the pattern or its stack.
// A text matches where its folded form occurs in the value's folded form (see
// text::AppendFolded): ignoring case "godel" finds "G{\"o}del" and "GÖDEL"; respecting case only
// the case of the letters counts, so "Godel" finds "G{\"o}del" and "Gödel" but not "GODEL".
// Long values are searched whole.
bool MatchPattern(const store::Entry& entry, const Pattern& pattern,
                  const store::FieldTable& fields, MatchScratch& scratch);
bool MatchPattern(const store::Entry& entry, const Pattern& pattern,
                  const store::FieldTable& fields);

}  // namespace quarto::search

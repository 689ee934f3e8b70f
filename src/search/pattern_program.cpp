/*
 * Builds and shows a pattern's postfix program one step at a time. AddTerm, ApplyOperator and
 * ApplyNot append tokens and keep `depth` equal to the number of values the program leaves on its
 * stack. RemoveLastToken and ClearProgram undo that work. The `active` flag is tied to the
 * program: adding a term switches it on, and emptying the program switches it off. ProgramText and
 * FieldCodeName turn the tokens back into readable postfix text, which FlowLines cuts to a display
 * width.
 */
#include "search/pattern_program.h"

#include <algorithm>

namespace quarto::search {

namespace {

// Callers must first make sure a slot is free, through ProgramFull or a length check; this helper
// does no check of its own.
void Append(Pattern& pattern, std::int8_t token) {
  pattern.program[pattern.programLength] = token;
  ++pattern.programLength;
}

}  // namespace

// A term needs both a program slot and a term slot, so either limit makes the program full.
bool ProgramFull(const Pattern& pattern) {
  return pattern.programLength >= Pattern::kMaxProgram || pattern.termCount >= Pattern::kMaxTerms;
}

ProgramStep AddTerm(Pattern& pattern, const std::vector<std::uint8_t>& fieldCodes,
                    const std::string& text, const std::vector<std::string>& fieldNames) {
  if (ProgramFull(pattern)) return ProgramStep::kTooComplex;
  // Terms are numbered from 1 because a token of 0 or below is no term; term n lives at index n -
  // 1.
  const int term = pattern.termCount + 1;
  const std::size_t count =
      std::min(fieldCodes.size(), static_cast<std::size_t>(Pattern::kMaxFieldsPerTerm));
  auto& list = pattern.fieldLists[term - 1];
  // Zeroing first keeps a term's unused codes at zero, so an encoded record has no leftover codes
  // from an earlier term.
  list.fill(0);
  std::copy_n(fieldCodes.begin(), count, list.begin());
  pattern.fieldCounts[term - 1] = static_cast<std::uint8_t>(count);
  // Names only get the room the codes leave. For example, 30 codes and 10 names keep the first 6
  // names, for 36 fields in all.
  const std::size_t room = Pattern::kMaxFieldsPerTerm - count;
  pattern.fieldNames[term - 1].assign(
      fieldNames.begin(),
      fieldNames.begin() + static_cast<std::ptrdiff_t>(std::min(room, fieldNames.size())));
  // The record stores a text behind a single length byte, so it is capped at 255 characters.
  pattern.texts[term - 1] = text.substr(0, Pattern::kMaxTextLength);
  pattern.termCount = static_cast<std::uint8_t>(term);
  Append(pattern, static_cast<std::int8_t>(term));
  ++pattern.depth;
  pattern.active = true;
  return ProgramStep::kDone;
}

ProgramStep ApplyOperator(Pattern& pattern, std::int8_t op) {
  // This is checked before the length test, so an operator without two values reports
  // kTooFewOperands even when the program is full.
  if (pattern.depth < 2) return ProgramStep::kTooFewOperands;
  // The program has room for 25 tokens only: an operator beyond them would write past it.
  if (pattern.programLength >= Pattern::kMaxProgram) return ProgramStep::kTooComplex;
  Append(pattern, op);
  // Two values become one. For example, [1, 2] at depth 2 becomes [1, 2, kAnd] at depth 1.
  --pattern.depth;
  return ProgramStep::kDone;
}

ProgramStep ApplyNot(Pattern& pattern) {
  if (pattern.depth == 0) return ProgramStep::kTooFewOperands;
  // NOT leaves the value count unchanged, so dropping the earlier NOT gives the same result as
  // adding a second one, and `depth` needs no change.
  if (pattern.programLength > 0 && pattern.program[pattern.programLength - 1] == Pattern::kNot) {
    --pattern.programLength;
    return ProgramStep::kDone;
  }
  if (pattern.programLength >= Pattern::kMaxProgram) return ProgramStep::kTooComplex;
  Append(pattern, Pattern::kNot);
  return ProgramStep::kDone;
}

void RemoveLastToken(Pattern& pattern) {
  if (pattern.programLength == 0) return;
  const std::int8_t token = pattern.program[pattern.programLength - 1];
  --pattern.programLength;
  // A term token is always the newest term, so the term count and the stack shrink by one. A NOT
  // changes neither.
  if (token > 0) {
    if (pattern.termCount > 0) pattern.fieldNames[pattern.termCount - 1].clear();
    --pattern.termCount;
    --pattern.depth;
  } else if (token == Pattern::kOr || token == Pattern::kAnd) {
    // The operator had merged two values into one, so removing it brings one value back.
    ++pattern.depth;
  }
  if (pattern.programLength == 0) pattern.active = false;
}

void ClearProgram(Pattern& pattern) {
  // Only the names and the counters are reset. Texts and field lists stay but are unreachable, and
  // AddTerm overwrites them on reuse.
  for (std::vector<std::string>& names : pattern.fieldNames)
    names.clear();
  pattern.programLength = 0;
  pattern.termCount = 0;
  pattern.depth = 0;
  pattern.active = false;
}

void ToggleActive(Pattern& pattern) {
  // An empty program always gives false, so there is no switched-on pattern without a program.
  pattern.active = pattern.programLength > 0 && !pattern.active;
}

std::string FieldCodeName(std::uint8_t code, const store::FieldTable& fields) {
  if (code == Pattern::kKeyField) return "entry_name";
  if (code == Pattern::kTypeField) return "entry_type";
  // A pattern file written under another configuration may name a field this one lacks.
  if (code > fields.Length()) return "field" + std::to_string(code);
  return fields.Row(code).name;
}

std::string ProgramText(const Pattern& pattern, const store::FieldTable& fields) {
  std::string text;
  // Tokens that are neither operators nor 1..25 add nothing to the text.
  for (int i = 0; i < pattern.programLength && i < Pattern::kMaxProgram; ++i) {
    const std::int8_t token = pattern.program[i];
    if (token == Pattern::kOr) {
      text += "+ ";
    } else if (token == Pattern::kAnd) {
      text += "* ";
    } else if (token == Pattern::kNot) {
      text += "^ ";
    } else if (token >= 1 && token <= Pattern::kMaxTerms) {
      const int term = token - 1;
      text += '"';
      const int count = std::min<int>(pattern.fieldCounts[term], Pattern::kMaxFieldsPerTerm);
      for (int j = 0; j < count; ++j) {
        if (j > 0) text += '+';
        text += FieldCodeName(pattern.fieldLists[term][j], fields);
      }
      for (std::size_t n = 0; n < pattern.fieldNames[term].size(); ++n) {
        // A "+" separates a name from any code before it and from the previous name.
        if (count > 0 || n > 0) text += '+';
        text += pattern.fieldNames[term][n];
      }
      text += ": " + pattern.texts[term] + "\" ";
    }
  }
  return text;
}

std::vector<std::string> FlowLines(const std::string& text, int width) {
  std::vector<std::string> lines;
  // A width of 0 or below is treated as 1. For example, "abcdefg" at width 3 gives "abc", "def"
  // and "g"; an empty text gives no lines.
  const auto step = static_cast<std::size_t>(std::max(1, width));
  for (std::size_t start = 0; start < text.size(); start += step)
    lines.push_back(text.substr(start, step));
  return lines;
}

}  // namespace quarto::search

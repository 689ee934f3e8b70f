// Building a pattern one token at a time, as on a stack calculator: terms push a value, the
// operators combine the values already there. Also the postfix text that shows the program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "search/pattern.h"
#include "store/field_table.h"

namespace quarto::search {

// How a step on the program ended.
enum class ProgramStep {
  kDone,
  kTooComplex,  // the program already holds 25 tokens
  kTooFewOperands,
};

// True when no further token fits into the program.
bool ProgramFull(const Pattern& pattern);

// Appends a new term (number termCount + 1) that searches `fieldCodes` and then the fields
// named `fieldNames` (at most the first 36 of both) for `text` (at most its first 255
// characters). The pattern is switched on.
ProgramStep AddTerm(Pattern& pattern, const std::vector<std::uint8_t>& fieldCodes,
                    const std::string& text, const std::vector<std::string>& fieldNames = {});

// OR or AND (Pattern::kOr, Pattern::kAnd): needs two values.
ProgramStep ApplyOperator(Pattern& pattern, std::int8_t op);

// NOT: needs one value; a NOT right after a NOT takes that one back instead.
ProgramStep ApplyNot(Pattern& pattern);

// Takes back the last token; nothing when the program is empty. A program emptied this way
// leaves the pattern switched off.
void RemoveLastToken(Pattern& pattern);

// Empties the program and switches the pattern off; the case setting stays.
void ClearProgram(Pattern& pattern);

// On/Off: a pattern with a program is switched over, an empty one is switched off.
void ToggleActive(Pattern& pattern);

// The name a term shows for a field code: "entry_name", "entry_type" or the field's name.
std::string FieldCodeName(std::uint8_t code, const store::FieldTable& fields);

// The program as text, token by token: a term as a double-quoted "fields: text" followed by a
// blank (its field names joined by "+"), OR as "+ ", AND as "* ", NOT as "^ ".
std::string ProgramText(const Pattern& pattern, const store::FieldTable& fields);

// Cuts `text` into lines of `width` characters, the last one possibly shorter.
std::vector<std::string> FlowLines(const std::string& text, int width);

}  // namespace quarto::search

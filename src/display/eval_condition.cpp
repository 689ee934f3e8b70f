// Evaluates the postfix conditions of the display format's conditional groups.
#include "display/eval_condition.h"

#include <string>
#include <vector>

#include "common/fatal.h"

namespace quarto::display {

namespace {

// Operator bytes of the postfix form; every other byte is an operand and pushes one boolean.
constexpr unsigned char kAnd = '*';
constexpr unsigned char kOr = '+';
constexpr unsigned char kNot = '^';
// An operand byte below kFieldBase names entry type byte minus 50, so byte 53 tests type 3, while
// byte 130 tests field 2.
constexpr int kTypeBase = 50;
constexpr int kFieldBase = 128;

std::string Quoted(std::string_view condition) {
  return "\"" + std::string(condition) + "\"";
}

bool IsOfType(const store::Entry& entry, int type, const store::EntryTypeTable& entryTypes) {
  // A type index outside the table, such as one from a byte of 50 or less, just tests false.
  if (type < 1 || type > entryTypes.Length()) return false;
  return entryTypes.Row(type).name == entry.entryType;
}

bool HasField(const store::Entry& entry, int field) {
  // Field numbers beyond the table's limit test false rather than reaching entry.Has.
  if (field < 1 || field > store::FieldTable::kMaxFields) return false;
  return entry.Has(field);
}

}  // namespace

bool EvalCondition(const store::Entry& entry, std::string_view condition,
                   const store::EntryTypeTable& entryTypes, MessageSink& messages) {
  if (condition.empty()) return true;
  // Grows as needed, so no number of operands overflows it.
  std::vector<bool> stack;
  for (const char c : condition) {
    const unsigned char code = static_cast<unsigned char>(c);
    // Pops the right operand and overwrites the left in place, so stack [a, b] becomes [a && b].
    if (code == kAnd || code == kOr) {
      if (stack.size() < 2) FatalError("Config error 1 in logical expression " + Quoted(condition));
      const bool right = stack.back();
      stack.pop_back();
      const bool left = stack.back();
      stack.back() = code == kAnd ? (left && right) : (left || right);
    } else if (code == kNot) {
      if (stack.empty()) FatalError("Config error 2 in logical expression " + Quoted(condition));
      stack.back() = !stack.back();
    } else if (code < kFieldBase) {
      stack.push_back(IsOfType(entry, code - kTypeBase, entryTypes));
    } else {
      stack.push_back(HasField(entry, code - kFieldBase));
    }
  }
  // A malformed expression, such as two operands with no operator, is reported but still decided
  // by the last value pushed.
  if (stack.size() != 1) {
    messages.ShowError(" Config error 3 in logical expression " + Quoted(condition) + " ");
  }
  return stack.empty() ? false : static_cast<bool>(stack.back());
}

}  // namespace quarto::display

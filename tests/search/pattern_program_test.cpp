#include "search/pattern_program.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quarto::search {
namespace {

// Runs a script of steps on `pattern`: "T" a term on the key (its text the step's index), "+",
// "*", "^", "<" (take back), "C" (clear all), "O" (on/off). The result of the last step.
ProgramStep RunSteps(Pattern& pattern, const std::string& steps) {
  ProgramStep last = ProgramStep::kDone;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    switch (steps[i]) {
      case 'T':
        last = AddTerm(pattern, {Pattern::kKeyField}, "t" + std::to_string(i));
        break;
      case '+':
        last = ApplyOperator(pattern, Pattern::kOr);
        break;
      case '*':
        last = ApplyOperator(pattern, Pattern::kAnd);
        break;
      case '^':
        last = ApplyNot(pattern);
        break;
      case '<':
        RemoveLastToken(pattern);
        last = ProgramStep::kDone;
        break;
      case 'C':
        ClearProgram(pattern);
        last = ProgramStep::kDone;
        break;
      default:
        ToggleActive(pattern);
        last = ProgramStep::kDone;
        break;
    }
  }
  return last;
}

std::vector<int> Program(const Pattern& pattern) {
  std::vector<int> tokens;
  for (int i = 0; i < pattern.programLength; ++i)
    tokens.push_back(pattern.program[i]);
  return tokens;
}

constexpr int kOr = Pattern::kOr;
constexpr int kAnd = Pattern::kAnd;
constexpr int kNot = Pattern::kNot;

// Each step keeps the program, the term count, the depth and the switch in step with each
// other, and refuses what would leave too few values for an operator.
TEST(PatternProgramTest, StepsBuildThePostfixProgram) {
  const struct {
    const char* steps;
    std::vector<int> program;
    int termCount;
    int depth;
    bool active;
    ProgramStep last;
  } cases[] = {
      {"T", {1}, 1, 1, true, ProgramStep::kDone},
      {"TT", {1, 2}, 2, 2, true, ProgramStep::kDone},
      {"TT+", {1, 2, kOr}, 2, 1, true, ProgramStep::kDone},
      {"TT*T+", {1, 2, kAnd, 3, kOr}, 3, 1, true, ProgramStep::kDone},
      {"T^", {1, kNot}, 1, 1, true, ProgramStep::kDone},
      // Two negations in a row cancel; a third one is applied again.
      {"T^^", {1}, 1, 1, true, ProgramStep::kDone},
      {"T^^^", {1, kNot}, 1, 1, true, ProgramStep::kDone},
      // Too few values for the operator: refused, nothing appended.
      {"+", {}, 0, 0, false, ProgramStep::kTooFewOperands},
      {"T*", {1}, 1, 1, true, ProgramStep::kTooFewOperands},
      {"^", {}, 0, 0, false, ProgramStep::kTooFewOperands},
      // Taking back: an operator gives its value back, a term takes its number with it.
      {"TT+<", {1, 2}, 2, 2, true, ProgramStep::kDone},
      {"TT<", {1}, 1, 1, true, ProgramStep::kDone},
      {"T^<", {1}, 1, 1, true, ProgramStep::kDone},
      {"T<", {}, 0, 0, false, ProgramStep::kDone},
      {"<", {}, 0, 0, false, ProgramStep::kDone},
      // A term taken back is entered again under the same number.
      {"TT<T", {1, 2}, 2, 2, true, ProgramStep::kDone},
      {"TT+C", {}, 0, 0, false, ProgramStep::kDone},
      // On/Off switches a pattern with a program; an empty one stays off.
      {"TO", {1}, 1, 1, false, ProgramStep::kDone},
      {"TOO", {1}, 1, 1, true, ProgramStep::kDone},
      {"O", {}, 0, 0, false, ProgramStep::kDone},
      {"TCO", {}, 0, 0, false, ProgramStep::kDone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.steps);
    Pattern pattern;
    EXPECT_EQ(RunSteps(pattern, c.steps), c.last);
    EXPECT_EQ(Program(pattern), c.program);
    EXPECT_EQ(pattern.termCount, c.termCount);
    EXPECT_EQ(pattern.depth, c.depth);
    EXPECT_EQ(pattern.active, c.active);
    EXPECT_EQ(pattern.Restricts(), c.active && !c.program.empty());
  }
}

// A term keeps exactly its fields and text: the fields of a term entered earlier under the same
// number do not linger, and no more than 36 fields or 255 characters are kept.
TEST(PatternProgramTest, TermHoldsItsFieldsAndText) {
  Pattern pattern;
  ASSERT_EQ(AddTerm(pattern, {1, 2, 3}, "old"), ProgramStep::kDone);
  RemoveLastToken(pattern);
  ASSERT_EQ(AddTerm(pattern, {Pattern::kTypeField}, "book"), ProgramStep::kDone);
  EXPECT_EQ(pattern.fieldCounts[0], 1);
  EXPECT_EQ(pattern.fieldLists[0][0], Pattern::kTypeField);
  EXPECT_EQ(pattern.fieldLists[0][1], 0);
  EXPECT_EQ(pattern.texts[0], "book");

  std::vector<std::uint8_t> many;
  for (int code = 0; code <= 36; ++code)
    many.push_back(static_cast<std::uint8_t>(code));
  ASSERT_EQ(AddTerm(pattern, many, std::string(300, 'x')), ProgramStep::kDone);
  EXPECT_EQ(pattern.fieldCounts[1], 36);
  EXPECT_EQ(pattern.fieldLists[1][35], 35);
  EXPECT_EQ(pattern.texts[1].size(), 255u);
}

// Fields named rather than numbered belong to their term: they show after its numbered fields,
// count towards its 36 fields, and go with the term when it is taken back.
TEST(PatternProgramTest, TermHoldsTheFieldsItNames) {
  store::FieldTable fields;
  for (const char* name : {"author", "title"})
    fields.Append(store::FieldDefinition{.name = name});
  Pattern pattern;
  ASSERT_EQ(AddTerm(pattern, {1}, "x", {"urldate", "langid"}), ProgramStep::kDone);
  ASSERT_EQ(AddTerm(pattern, {}, "y", {"date"}), ProgramStep::kDone);
  EXPECT_EQ(ProgramText(pattern, fields), "\"author+urldate+langid: x\" \"date: y\" ");

  RemoveLastToken(pattern);
  EXPECT_TRUE(pattern.fieldNames[1].empty());
  EXPECT_EQ(pattern.fieldNames[0], (std::vector<std::string>{"urldate", "langid"}));

  std::vector<std::uint8_t> many(35, 1);
  ASSERT_EQ(AddTerm(pattern, many, "w", {"a", "b", "c"}), ProgramStep::kDone);
  ASSERT_EQ(ApplyOperator(pattern, Pattern::kOr), ProgramStep::kDone);
  EXPECT_EQ(pattern.fieldNames[1], std::vector<std::string>{"a"});
  EXPECT_TRUE(CheckPattern(pattern).Ok());
  pattern.fieldNames[1].push_back("b");
  EXPECT_EQ(CheckPattern(pattern).problem, PatternCheck::Problem::kTooManyFields);
}

// The program holds 25 tokens: a term is refused at that limit, and so is an operator, which
// would otherwise write past the program. A NOT that cancels the last one still works.
TEST(PatternProgramTest, TwentyFiveTokensAreTheLimit) {
  // 13 terms and 11 ORs leave two values; a NOT makes the 25th token.
  std::string steps = "TT";
  for (int i = 0; i < 11; ++i)
    steps += "T+";
  steps += "^";
  Pattern pattern;
  ASSERT_EQ(RunSteps(pattern, steps), ProgramStep::kDone);
  ASSERT_EQ(pattern.programLength, 25);
  ASSERT_EQ(pattern.depth, 2);
  EXPECT_TRUE(ProgramFull(pattern));

  const Pattern full = pattern;
  for (const char* step : {"T", "+", "*"}) {
    SCOPED_TRACE(step);
    EXPECT_EQ(RunSteps(pattern, step), ProgramStep::kTooComplex);
    EXPECT_EQ(Program(pattern), Program(full));
    EXPECT_EQ(pattern.depth, 2);
    EXPECT_EQ(pattern.termCount, 13);
  }
  EXPECT_EQ(RunSteps(pattern, "^"), ProgramStep::kDone);
  EXPECT_EQ(pattern.programLength, 24);
  EXPECT_FALSE(ProgramFull(pattern));
  // The NOT again fills the last place; a second NOT then finds room only to cancel.
  EXPECT_EQ(RunSteps(pattern, "^^"), ProgramStep::kDone);
  EXPECT_EQ(pattern.programLength, 24);
}

TEST(PatternProgramTest, ProgramTextAndItsLines) {
  store::FieldTable fields;
  for (const char* name : {"author", "title", "year"})
    fields.Append(store::FieldDefinition{.name = name});
  Pattern pattern;
  EXPECT_EQ(ProgramText(pattern, fields), "");
  AddTerm(pattern, {1, 2}, "knuth");
  AddTerm(pattern, {Pattern::kKeyField, Pattern::kTypeField}, "book");
  ApplyOperator(pattern, Pattern::kOr);
  ApplyNot(pattern);
  AddTerm(pattern, {3}, "1990-1995");
  ApplyOperator(pattern, Pattern::kAnd);
  EXPECT_EQ(ProgramText(pattern, fields),
            "\"author+title: knuth\" \"entry_name+entry_type: book\" + ^ \"year: 1990-1995\" * ");
  // A field number this configuration lacks still shows.
  AddTerm(pattern, {30}, "x");
  EXPECT_EQ(ProgramText(pattern, fields).substr(76), "\"field30: x\" ");

  EXPECT_EQ(FlowLines("", 76), std::vector<std::string>{});
  EXPECT_EQ(FlowLines("abcdefg", 3), (std::vector<std::string>{"abc", "def", "g"}));
  EXPECT_EQ(FlowLines("abcdef", 3), (std::vector<std::string>{"abc", "def"}));
}

}  // namespace
}  // namespace quarto::search

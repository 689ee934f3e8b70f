/*
 * Checks EvalCondition on one book entry with an author and a title, reading each condition as a
 * postfix program: field and type bytes stand for whether the entry has that field or type, and
 * "*", "+" and "^" combine the values on a stack as and, or and not. Table cases build the program
 * as Code and run it through Eval. Fatal errors are read back with FatalMessageOf, and non-fatal
 * ones from messages_.errors.
 */
#include "display/eval_condition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/display_fixture.h"
#include "support/recording_messages.h"

namespace quarto::display {
namespace {

using namespace display_testing;

// EvalCondition takes the program as a string, with one char for each element of the Code.
std::string AsText(const Code& code) {
  return std::string(code.begin(), code.end());
}

struct ConditionCase {
  const char* name;
  Code condition;
  bool expected;
};

class EvalConditionTest : public ::testing::Test {
 protected:
  bool Eval(const Code& condition) {
    return EvalCondition(entry_, AsText(condition), types_, messages_);
  }

  store::EntryTypeTable types_ = TestTypes();
  // A book with an author and a title, no editor and no note.
  store::Entry entry_ = MakeEntry("book", "knuth84", {{kAuthor, "Knuth"}, {kTitle, "The TeXbook"}});
  testing::RecordingMessages messages_;
};

TEST_F(EvalConditionTest, PostfixExpressionsOverFieldsAndTypes) {
  const Code kAnd = Text("*"), kOr = Text("+"), kNot = Text("^");
  // Field number 0 and type number 20 are not errors here: they simply do not hold.
  const std::vector<ConditionCase> cases = {
      {"empty holds (else)", {}, true},
      {"field present", FieldByte(kAuthor), true},
      {"field absent", FieldByte(kEditor), false},
      {"field number 0", FieldByte(0), false},
      {"type matches", TypeByte(kBook), true},
      {"other type", TypeByte(kArticle), false},
      {"undeclared type number", TypeByte(20), false},
      {"author or editor", FieldByte(kAuthor) + FieldByte(kEditor) + kOr, true},
      {"editor or note", FieldByte(kEditor) + FieldByte(kNote) + kOr, false},
      {"author and title", FieldByte(kAuthor) + FieldByte(kTitle) + kAnd, true},
      {"author and editor", FieldByte(kAuthor) + FieldByte(kEditor) + kAnd, false},
      {"not book", TypeByte(kBook) + kNot, false},
      {"not article", TypeByte(kArticle) + kNot, true},
      {"book and not (editor or note)",
       TypeByte(kBook) + FieldByte(kEditor) + FieldByte(kNote) + kOr + kNot + kAnd, true},
  };
  for (const ConditionCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Eval(c.condition), c.expected);
  }
  // Well-formed programs, the empty one included, leave no non-fatal report behind.
  EXPECT_TRUE(messages_.errors.empty());
}

TEST_F(EvalConditionTest, TypeComparesWithTheEntrysNormalisedType) {
  entry_.entryType = "article";
  EXPECT_TRUE(Eval(TypeByte(kArticle)));
  EXPECT_FALSE(Eval(TypeByte(kBook)));
}

// A binary operator short of two values gives error 1, and "^" with none gives error 2. An operand
// written after "^" does not help, because it is not yet on the stack when "^" runs.
TEST_F(EvalConditionTest, MissingOperandsEndTheProgram) {
  struct FatalCase {
    Code condition;
    std::string message;
  };
  const std::vector<FatalCase> cases = {
      {Text("+"), "Config error 1 in logical expression \"+\""},
      {FieldByte(kAuthor) + Text("*"), "Config error 1 in logical expression \"\x82*\""},
      {Text("^"), "Config error 2 in logical expression \"^\""},
      {Text("^") + FieldByte(kAuthor), "Config error 2 in logical expression \"^\x82\""},
  };
  for (const FatalCase& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(FatalMessageOf([&] { Eval(c.condition); }), c.message);
  }
}

TEST_F(EvalConditionTest, LeftoverValuesAreReportedAndTheTopOneUsed) {
  // Two operands, no operator: the last pushed (editor, absent) decides.
  EXPECT_FALSE(Eval(FieldByte(kAuthor) + FieldByte(kEditor)));
  ASSERT_EQ(messages_.errors.size(), 1u);
  EXPECT_EQ(messages_.errors[0], " Config error 3 in logical expression \"\x82\x83\" ");

  // Swapping the operands flips the result, so the top of the stack decides, and the same report
  // comes again.
  EXPECT_TRUE(Eval(FieldByte(kEditor) + FieldByte(kAuthor)));
  EXPECT_EQ(messages_.errors.size(), 2u);
}

}  // namespace
}  // namespace quarto::display

#include "edit/field_balance.h"

#include <gtest/gtest.h>

#include <string>

namespace quarto::edit {
namespace {

TEST(CheckFieldBalanceTest, OrderOfBracesMattersAndQuotesAreFound) {
  const struct {
    std::string value;
    bool balanced;
    bool hasQuote;
  } cases[] = {
      {"", true, false},
      {"plain", true, false},
      {"{DNA} sequencing", true, false},
      {"a{b", false, false},
      // A one-line text passes with equal counts; a field value must not close first.
      {"}{", false, false},
      {"a}b{c", false, false},
      {"\\}\\{", true, false},
      {"{\\}}", true, false},
      {"x \\{", true, false},
      {"\"quoted\"", true, true},
      {"say \"hi\"", true, true},
      {"say \\\"hi", true, false},
      // The scan stops at the first surplus "}": a quote after it is not seen.
      {"a}\"b", false, false},
      // Entry texts close what they open, in order.
      {"@article{key, title = {A}}", true, false},
      {"@article{key, title = \"A\"}", true, false},
      {"@misc\"a\"", true, false},
      {"@article{key, title = {A}", false, false},
      {"@article}{key}", false, false},
      {"@misc\"a}b\"", false, false},
      {"@misc{a \\} b}", true, false},
      {"@misc{a \\{ b}", true, false},
  };
  for (const auto& c : cases) {
    const LineBalance balance = CheckFieldBalance(c.value);
    EXPECT_EQ(balance.balanced, c.balanced) << c.value;
    EXPECT_EQ(balance.hasQuote, c.hasQuote) << c.value;
  }
}

TEST(RepairFieldBracesTest, DropsSurplusClosingBracesAndClosesWhatIsOpen) {
  const struct {
    std::string value;
    std::string repaired;
  } cases[] = {
      {"", ""},
      {"}}}", ""},
      {"}{", "{}"},
      {"}}x{y", "x{y}"},
      {"a}b{c", "ab{c}"},
      {"{a}}b", "{a}b"},
      {"{{a", "{{a}}"},
      {"\\}\\{", "\\}\\{"},
      {"a\\}{b", "a\\}{b}"},
      // Entry texts: a surplus "}" goes, a "}" inside a quoted part closes it as a quote,
      // and what is still open is closed in order.
      {"@misc}{a}", "@misc{a}"},
      {"@misc\"a}b", "@misc\"a\"b"},
      {"@misc{k, t = {a", "@misc{k, t = {a}}"},
      {"@misc\"a{b", "@misc\"a{b}\""},
      {"@misc{a \\} b", "@misc{a \\} b}"},
  };
  for (const auto& c : cases) {
    std::string value = c.value;
    RepairFieldBraces(value);
    EXPECT_EQ(value, c.repaired) << c.value;
    EXPECT_TRUE(CheckFieldBalance(value).balanced) << value;
  }
}

TEST(RepairFieldBracesTest, LongValuesAreKeptWhole) {
  std::string value = "{" + std::string(5000, 'x');
  RepairFieldBraces(value);
  EXPECT_EQ(value, "{" + std::string(5000, 'x') + "}");
}

}  // namespace
}  // namespace quarto::edit

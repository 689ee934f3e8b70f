#include "store/value_balance.h"

#include <gtest/gtest.h>

#include <string>

namespace quarto::store {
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
      // BibTeX counts escaped braces too: they must close in order among all braces.
      {"\\}\\{", false, false},
      {"{\\}}", false, false},
      {"x \\{", false, false},
      {"\\{x\\}", true, false},
      {"{\\}\\{}", true, false},
      // A backslash pair escapes nothing: the brace after it counts.
      {"{a\\\\}b}", false, false},
      {"{\\\\}", true, false},
      {"x\\\\}", false, false},
      {"x\\\\\\}", false, false},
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
      {"@misc{a \\} b}", false, false},
      {"@misc{a \\{ b}", false, false},
      {"@misc{a \\{ b\\}}", true, false},
      {"@misc{a\\\\}", true, false},
  };
  for (const auto& c : cases) {
    const ValueBalance balance = CheckFieldBalance(c.value);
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
      // An escaped "}" that closes no escaped "{" goes; an escaped "{" gets its escaped "}".
      {"\\}\\{", "\\{\\}"},
      {"a\\}{b", "a{b}"},
      {"\\{a{b", "\\{a{b\\}}"},
      {"{a\\\\}b}", "{a\\\\}b"},
      {"x\\\\}", "x\\\\"},
      // A closing brace after a lone backslash would be escaped by it: a blank goes between.
      {"{a\\", "{a\\ }"},
      // Entry texts: a surplus "}" goes, a "}" inside a quoted part closes it as a quote,
      // and what is still open is closed in order.
      {"@misc}{a}", "@misc{a}"},
      {"@misc\"a}b", "@misc\"a\"b"},
      {"@misc{k, t = {a", "@misc{k, t = {a}}"},
      {"@misc\"a{b", "@misc\"a{b}\""},
      {"@misc{a \\} b", "@misc{a  b}"},
      {"@misc{a \\{ b}", "@misc{a  b}"},
      {"@misc\"a\\", "@misc\"a\\ \""},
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
}  // namespace quarto::store

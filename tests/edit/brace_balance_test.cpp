#include "edit/brace_balance.h"

#include <gtest/gtest.h>

#include <string>

namespace quarto::edit {
namespace {

TEST(CheckLineBalanceTest, CountsOrOrdersBracesAndFindsQuotes) {
  const struct {
    std::string text;
    bool balanced;
    bool hasQuote;
  } cases[] = {
      {"", true, false},
      {"plain text", true, false},
      {"a{b}c", true, false},
      {"a{b", false, false},
      {"}x", false, false},
      // A one-line text only needs equal counts.
      {"}{", true, false},
      // Escaped braces and quotes do not count.
      {"\\{", true, false},
      {"a\\}b", true, false},
      {"{\\}", false, false},
      {"say \\\"hi\\\"", true, false},
      // A backslash pair escapes nothing: the brace after it counts.
      {"x\\\\}", false, false},
      {"{\\\\}", true, false},
      {"say \"hi\"", true, true},
      {"{a \"b\"}", true, true},
      // The text of a whole entry must close what it opens, in order.
      {"@article{key, title = {A}}", true, false},
      {"@article{key, title = \"A\"}", true, false},
      {"@article{key, title = {A}", false, false},
      {"@article}{key}", true, false},  // a "}" before anything opened is ignored
      {"@misc\"text", false, false},
      {"@misc{a \\} b}", true, false},
      {"@misc{a \\{ b}", true, false},
  };
  for (const auto& c : cases) {
    const LineBalance balance = CheckLineBalance(c.text);
    EXPECT_EQ(balance.balanced, c.balanced) << c.text;
    EXPECT_EQ(balance.hasQuote, c.hasQuote) << c.text;
  }
}

TEST(CheckLineBalanceTest, AnEntryQuoteClosesOnlyAtTheOuterLevel) {
  // Inside braces opened after a quote, a quote does not close anything; "}" does.
  EXPECT_TRUE(CheckLineBalance("@m\"a{\"}\"").balanced);
  EXPECT_FALSE(CheckLineBalance("@m\"a{\"\"").balanced);
}

TEST(RepairLineBracesTest, AddsTheMissingBraces) {
  const struct {
    std::string text;
    std::string repaired;
  } cases[] = {
      {"a{b", "a{b}"},
      {"}x", "{}x"},
      {"{{a", "{{a}}"},
      {"a}}", "{{a}}"},
      {"a{b}", "a{b}"},
      {"}{", "}{"},
      {"", ""},
      // Escaped braces are neither counted nor changed.
      {"\\{a{", "\\{a{}"},
      {"x\\}}", "{x\\}}"},
      {"\\{\\}", "\\{\\}"},
      {"x\\\\}", "{x\\\\}"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    RepairLineBraces(text);
    EXPECT_EQ(text, c.repaired) << c.text;
    EXPECT_TRUE(CheckLineBalance(text).balanced) << c.text;
  }
}

TEST(RepairLineBracesTest, AFullLineLosesBracesInsteadAndEndsBalanced) {
  const struct {
    std::string name;
    std::string text;
    std::string repaired;
  } cases[] = {
      // The run of "}" at the end goes; the "{" it then lacks is added back.
      {"closing run", "{" + std::string(250, 'a') + "}}}}", "{" + std::string(250, 'a') + "}"},
      // The run of "{" at the front goes, and so on.
      {"opening run", "{{{" + std::string(251, 'b') + "}", "{" + std::string(251, 'b') + "}"},
      // One short of full: a "{" is added, the line is full and ends without a run, so the last
      // "}" goes.
      {"no run at the end", "}}" + std::string(252, 'c'), "{}" + std::string(252, 'c')},
      // Escaped braces are never taken for a run.
      {"escaped front", "\\}" + std::string(251, 'd') + "{{", "\\}" + std::string(251, 'd') + "{}"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    RepairLineBraces(text);
    EXPECT_EQ(text, c.repaired) << c.name;
    EXPECT_TRUE(CheckLineBalance(text).balanced) << c.name;
    EXPECT_LE(text.size(), 255u) << c.name;
  }
}

}  // namespace
}  // namespace quarto::edit

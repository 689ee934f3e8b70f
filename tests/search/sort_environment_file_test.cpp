/*
 * Checks two calls on bibliography text. WithSortEnvironment returns the text with a freshly
 * written sort environment on top: it drops an old one that opens within the first five lines and
 * keeps every other byte. LoadSortEnvironment reads an environment from a file into the given
 * parameters. The tables run under SCOPED_TRACE so a failure names its case, and SortedAscii
 * supplies parameters whose written form is exactly kEnvironment.
 */
#include "search/sort_environment_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace quarto::search {
namespace {

// Parameters whose environment is short and recognisable: sorted, ASCII, by name.
SortParameters SortedAscii() {
  SortParameters parameters;
  parameters.mode = 1;
  parameters.collation = 0;
  // Only the first slot is set, to 1 for name, so the written list reads sorttypeorder{name}.
  parameters.sortTypeOrder = {1, 0, 0};
  return parameters;
}

// The exact text SortedAscii writes with \n endings; nameorder{ascending} comes from the name
// order SortedAscii leaves at its default.
const std::string kEnvironment =
    "\\sort{\n"
    "  mode{on}\n"
    "  collation{ASCII}\n"
    "  sorttypeorder{name}\n"
    "  nameorder{ascending}\n"
    "}\n";

// Its first line ends in \n, so the environment above it is written with \n, while the \r\n line
// and the two non-ASCII bytes must come through unaltered.
const std::string kBody =
    "% kept as it is\n"
    "@book{a,\r\n"
    "  title = {T \xC3\xA9}\n"
    "}\n";

int Count(const std::string& text, const std::string& part) {
  int count = 0;
  // Each search restarts one character past the last match, so overlapping matches count: "aa"
  // occurs twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// The line-6 case shows that an environment opening below line five is kept, and a new one is
// still added above it.
TEST(WithSortEnvironmentTest, PutsTheEnvironmentOnTopAndKeepsEveryOtherByte) {
  const struct {
    const char* label;
    std::string text;
    std::string expected;
  } cases[] = {
      {"empty file", "", kEnvironment},
      {"no environment yet", kBody, kEnvironment + kBody},
      {"old one on line 1", "\\sort{\n  mode{off}\n}\n" + kBody, kEnvironment + kBody},
      {"old one on line 5, blanks and capitals",
       "%1\n%2\n%3\n%4\n  \\SORT { \n mode = auto\n}\n" + kBody,
       kEnvironment + "%1\n%2\n%3\n%4\n" + kBody},
      // Braces of the lines inside count: the environment ends where the depth falls below 1.
      {"nested braces inside", "\\sort{\n  keyfield{year}\n  {\n}\n}\n" + kBody,
       kEnvironment + kBody},
      {"closing brace shares a line", "\\sort{\n mode{on}}\n" + kBody, kEnvironment + kBody},
      {"old one on line 6 stays", "%1\n%2\n%3\n%4\n%5\n\\sort{\n}\n" + kBody,
       kEnvironment + "%1\n%2\n%3\n%4\n%5\n\\sort{\n}\n" + kBody},
      // An environment whose braces never balance ends where the entries begin.
      {"no closing brace: ends at the first entry", "\\sort{\n mode{on}\n@book{b}\n@misc{c}\n",
       kEnvironment + "@book{b}\n@misc{c}\n"},
      {"unbalanced line inside", "\\sort{\n  keyfield{{year}\n}\n  @book{b,\n}\n",
       kEnvironment + "  @book{b,\n}\n"},
      {"no closing brace and no entry", "\\sort{\n mode{on}\n", kEnvironment},
      {"no newline at the end", "@misc{c}", kEnvironment + "@misc{c}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(WithSortEnvironment(c.text, SortedAscii()), c.expected);
  }
}

TEST(WithSortEnvironmentTest, WritesInTheLineEndingOfTheFirstLine) {
  const std::string text = "% windows file\r\n@book{a}\r\n";
  const std::string result = WithSortEnvironment(text, SortedAscii());
  // Nine characters: the backslash, "sort{", \r\n and the blank that indents the first entry.
  EXPECT_EQ(result.substr(0, 9), "\\sort{\r\n ");
  EXPECT_EQ(result.substr(result.size() - text.size()), text);
  // Six environment lines ending in \r\n plus the two of the original text make 8.
  EXPECT_EQ(Count(result, "\r\n"), 8);
}

TEST(WithSortEnvironmentTest, SavingTwiceLeavesOnlyTheSecondEnvironment) {
  SortParameters first = SortedAscii();
  first.keyField = "year";
  first.sortTypeOrder = {2, 1, 0};
  const std::string once = WithSortEnvironment(kBody, first);
  ASSERT_EQ(Count(once, "keyfield{year}"), 1);
  // The second save must remove the whole first environment, keyfield{year} included, not stack
  // another above it.
  const std::string twice = WithSortEnvironment(once, SortedAscii());
  EXPECT_EQ(twice, kEnvironment + kBody);
}

TEST(LoadSortEnvironmentTest, FindsTheEnvironmentWhereItMayStand) {
  const auto withLinesBefore = [](int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i)
      text += "% line " + std::to_string(i + 1) + "\n";
    return text + " \\Sort{\n  mode{auto}\n  keyfield{year}\n}\n@book{a}\n";
  };
  // withLinesBefore(5) puts the opening line on line six, beyond the five lines searched when
  // wholeFile is false.
  const struct {
    const char* label;
    std::string content;
    bool wholeFile;
    SortEnvironmentLoad result;
  } cases[] = {
      {"first line", withLinesBefore(0), false, SortEnvironmentLoad::kLoaded},
      {"fifth line", withLinesBefore(4), false, SortEnvironmentLoad::kLoaded},
      {"sixth line of a bibliography", withLinesBefore(5), false, SortEnvironmentLoad::kNotFound},
      {"far down a configuration file", withLinesBefore(40), true, SortEnvironmentLoad::kLoaded},
      {"none at all", "@book{a}\n", true, SortEnvironmentLoad::kNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    testing::TempDir dir;
    const std::string path = dir.Write("other.bib", c.content);
    SortParameters parameters;
    parameters.keyField = "title";
    EXPECT_EQ(LoadSortEnvironment(path, c.wholeFile, parameters), c.result);
    // "auto" loads as mode 2, and keyfield{year} replaces "title"; on kNotFound both keep what was
    // set before the call.
    const bool loaded = c.result == SortEnvironmentLoad::kLoaded;
    EXPECT_EQ(parameters.mode, loaded ? 2 : 0);
    EXPECT_EQ(parameters.keyField, loaded ? "year" : "title");
  }
}

TEST(LoadSortEnvironmentTest, AnUnreadableFileChangesNothing) {
  testing::TempDir dir;
  SortParameters parameters = SortedAscii();
  EXPECT_EQ(LoadSortEnvironment((dir.Path() / "missing.bib").string(), false, parameters),
            SortEnvironmentLoad::kCannotOpen);
  EXPECT_EQ(parameters.mode, 1);
  EXPECT_EQ(parameters.collation, 0);
}

}  // namespace
}  // namespace quarto::search

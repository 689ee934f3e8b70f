/*
 * Checks that WriteSortEnvironment turns SortParameters into a \sort{...} block of indented
 * name{value} lines. It also checks that ReadFileSortEnvironment gives those settings back over a
 * set of defaults, and that WithSortEnvironment puts a fresh block on top of a file's text. Exact
 * texts are compared case by case. The round trips write a block plus one entry to a temporary
 * file and compare every field through Describe.
 */
#include "search/sort_environment_writer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "search/sort_environment_reader.h"
#include "search/sort_parameters_text.h"
#include "store/writer.h"
#include "support/temp_dir.h"

namespace quarto::search {
namespace {

struct WriteCase {
  std::string label;
  SortParameters parameters;
  std::string expected;
};

// Sets mode, collation, the three sort-type slots and the optional names; every other field keeps
// its SortParameters default, so cases change directions or addToNewFiles afterwards.
SortParameters Make(int mode, int collation, std::array<int, 3> order, std::string keyField = "",
                    std::string patternFile = "") {
  SortParameters p;
  p.mode = mode;
  p.collation = collation;
  p.sortTypeOrder = order;
  p.keyField = std::move(keyField);
  p.patternFile = std::move(patternFile);
  return p;
}

TEST(WriteSortEnvironmentTest, WritesTheSettingsInForce) {
  SortParameters off = Make(0, 0, {2, 3, 1}, "year", "j.ptn");
  off.addToNewFiles = 1;
  SortParameters patternLast = Make(2, 0, {3, 1, 0}, "", "Pats/Journals.ptn");
  patternLast.patternFirst = false;
  patternLast.nameAscending = false;
  SortParameters keyDescending = Make(1, 1, {2, 1, 3}, "year");
  keyDescending.keyAscending = false;

  // Mode 0/1/2 writes off/on/auto and collation 0/1 writes ASCII/mixed. Slots 1, 2 and 3 write
  // name, key and pattern: 0 is skipped, a repeat is written once, key is dropped without a key
  // field and pattern without a pattern file. Mode off stops after the mode line, and nameorder is
  // written even when name is absent. The key lines or pattern lines appear only with their
  // criterion, and addToNewFiles is not written.
  const std::vector<WriteCase> cases = {
      {"OffIsThreeLines", off, "\\sort{\n  mode{off}\n}\n"},
      {"NameOnly", Make(1, 1, {1, 0, 0}),
       "\\sort{\n  mode{on}\n  collation{mixed}\n  sorttypeorder{name}\n"
       "  nameorder{ascending}\n}\n"},
      {"PatternThenName", patternLast,
       "\\sort{\n  mode{auto}\n  collation{ASCII}\n  sorttypeorder{pattern,name}\n"
       "  nameorder{descending}\n  patternfile{Pats/Journals.ptn}\n  patternorder{last}\n}\n"},
      {"KeyWithoutPatternFile", keyDescending,
       "\\sort{\n  mode{on}\n  collation{mixed}\n  sorttypeorder{key,name}\n"
       "  nameorder{ascending}\n  keyfield{year}\n  keyorder{descending}\n}\n"},
      {"KeyFieldUnusedByTheOrder", Make(1, 1, {1, 0, 0}, "year"),
       "\\sort{\n  mode{on}\n  collation{mixed}\n  sorttypeorder{name}\n"
       "  nameorder{ascending}\n}\n"},
      {"RepeatsWrittenOnce", Make(1, 1, {1, 1, 2}, "year"),
       "\\sort{\n  mode{on}\n  collation{mixed}\n  sorttypeorder{name,key}\n"
       "  nameorder{ascending}\n  keyfield{year}\n  keyorder{ascending}\n}\n"},
      {"NothingUsable", Make(1, 1, {2, 0, 0}),
       "\\sort{\n  mode{on}\n  collation{mixed}\n  sorttypeorder{}\n"
       "  nameorder{ascending}\n}\n"},
  };
  for (const WriteCase& c : cases) {
    store::StringSink sink;
    EXPECT_TRUE(WriteSortEnvironment(sink, c.parameters)) << c.label;
    EXPECT_EQ(sink.Text(), c.expected) << c.label;
  }
}

TEST(WriteSortEnvironmentTest, EndsLinesLikeTheFile) {
  // The sink's line end, given at construction, replaces every newline, the closing brace's
  // included.
  store::StringSink sink("\r\n");
  ASSERT_TRUE(WriteSortEnvironment(sink, Make(0, 1, {1, 0, 0})));
  EXPECT_EQ(sink.Text(), "\\sort{\r\n  mode{off}\r\n}\r\n");
}

// Writes `parameters` at the top of a file followed by an entry and reads them back over
// `defaults`, the way a file is opened.
SortParameters WriteAndReadBack(const SortParameters& parameters, const SortParameters& defaults,
                                std::string lineEnd) {
  testing::TempDir dir;
  const std::string path = (dir.Path() / "refs.bib").string();
  store::FileSink sink(lineEnd);
  EXPECT_TRUE(sink.Open(path, false));
  EXPECT_TRUE(WriteSortEnvironment(sink, parameters));
  EXPECT_TRUE(sink.Write("@article{a," + lineEnd + "  year = {1990}" + lineEnd + "}" + lineEnd));
  EXPECT_TRUE(sink.Close());
  // The result starts from defaults, and each line in the block overrides its own field.
  return ReadFileSortEnvironment(path, defaults);
}

TEST(WriteSortEnvironmentTest, ReadsBackAsWritten) {
  SortParameters everything = Make(2, 0, {3, 2, 1}, "year", "Pats/Journals.ptn");
  everything.nameAscending = false;
  everything.keyAscending = false;
  everything.patternFirst = false;
  const std::vector<SortParameters> written = {
      everything,
      Make(1, 1, {1, 0, 0}),
      Make(1, 0, {2, 1, 0}, "journal"),
      Make(2, 1, {1, 3, 0}, "", "first.ptn"),
  };
  const SortParameters defaults;  // empty order, so every slot read back is one written
  for (const SortParameters& parameters : written) {
    // Both line ends, so the reader is shown to accept the \r\n form the writer emits.
    for (const std::string lineEnd : {"\n", "\r\n"}) {
      EXPECT_EQ(Describe(WriteAndReadBack(parameters, defaults, lineEnd)), Describe(parameters));
    }
  }
}

TEST(WriteSortEnvironmentTest, WhatIsNotWrittenComesFromTheDefaults) {
  SortParameters defaults;
  defaults.keyField = "author";
  defaults.addToNewFiles = 2;
  defaults.collation = 0;

  // A key field the order does not use is not written, so the default one comes back.
  const SortParameters unusedKey = Make(1, 1, {1, 0, 0}, "year");
  // Collation 1 is written, so it wins over the default 0; keyField and addToNewFiles are not
  // written, so theirs come from defaults.
  SortParameters expected = unusedKey;
  expected.keyField = "author";
  expected.addToNewFiles = 2;
  EXPECT_EQ(Describe(WriteAndReadBack(unusedKey, defaults, "\n")), Describe(expected));

  // Mode off writes nothing else.
  const SortParameters off = Make(0, 1, {2, 1, 0}, "year");
  // Only mode{off} is written and the result equals defaults whole, so the order, key field and
  // collation given here are all lost.
  expected = defaults;
  EXPECT_EQ(Describe(WriteAndReadBack(off, defaults, "\n")), Describe(expected));
}

// Parameters whose environment is short and recognisable: sorted, ASCII, by name.
SortParameters SortedAscii() {
  SortParameters parameters;
  parameters.mode = 1;
  parameters.collation = 0;
  parameters.sortTypeOrder = {1, 0, 0};
  return parameters;
}

const std::string kEnvironment =
    "\\sort{\n"
    "  mode{on}\n"
    "  collation{ASCII}\n"
    "  sorttypeorder{name}\n"
    "  nameorder{ascending}\n"
    "}\n";

// Mixed \n and \r\n ends and bytes above 127, so the tests see that the text after the block is
// copied unchanged.
const std::string kBody =
    "% kept as it is\n"
    "@book{a,\r\n"
    "  title = {T \xC3\xA9}\n"
    "}\n";

// Searches again one position past each match, so overlapping matches count: Count("aaa", "aa") is
// 2.
int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// An old block is found when a line within the first five starts with \sort, blanks and letter
// case aside. It is removed, and the lines above it follow the new block. On line six it stays as
// text. It ends where brace depth falls below 1, otherwise before the first entry line, otherwise
// at the end.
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
  // In "unbalanced line inside" the depth runs 1, 2, 1 over the first three lines, so the block is
  // still open at "  @book{b," and ends there.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(WithSortEnvironment(c.text, SortedAscii()), c.expected);
  }
}

TEST(WithSortEnvironmentTest, WritesInTheLineEndingOfTheFirstLine) {
  const std::string text = "% windows file\r\n@book{a}\r\n";
  const std::string result = WithSortEnvironment(text, SortedAscii());
  EXPECT_EQ(result.substr(0, 9), "\\sort{\r\n ");
  EXPECT_EQ(result.substr(result.size() - text.size()), text);
  // Six block lines ending in \r\n plus the original two give 8.
  EXPECT_EQ(Count(result, "\r\n"), 8);
}

TEST(WithSortEnvironmentTest, SavingTwiceLeavesOnlyTheSecondEnvironment) {
  SortParameters first = SortedAscii();
  first.keyField = "year";
  first.sortTypeOrder = {2, 1, 0};
  // The first save adds a key field line, which the second save with other settings must not leave
  // behind.
  const std::string once = WithSortEnvironment(kBody, first);
  ASSERT_EQ(Count(once, "keyfield{year}"), 1);
  const std::string twice = WithSortEnvironment(once, SortedAscii());
  EXPECT_EQ(twice, kEnvironment + kBody);
}

}  // namespace
}  // namespace quarto::search

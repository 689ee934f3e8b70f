/*
 * Checks how a sort environment is recognised and read into SortParameters. ReadSortEnvironment
 * reads the lines after an opening "\sort{" line from a LineReader, applies each key it knows, and
 * reports whether the file ended. OpensSortEnvironment decides which lines open an environment.
 * ReadFileSortEnvironment applies the first environment found in a file's first six lines to a
 * copy of the defaults. Most checks compare Describe text, so every field is compared at once.
 */
#include "search/sort_environment_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "search/sort_parameters_text.h"
#include "support/temp_dir.h"

namespace quarto::search {
namespace {

// Reads `body` as the lines after a "\sort{" line; the file's remaining text goes to `rest`.
bool ReadBody(const std::string& body, SortParameters& parameters, std::string* rest = nullptr) {
  // Writes the body to a fresh temporary file, so the reader starts at what would follow the
  // opening line.
  testing::TempDir temp;
  store::LineReader file;
  EXPECT_TRUE(file.Open(temp.Write("env.bib", body)));
  // True when no line follows what the reader consumed, whether or not a closing line was seen.
  const bool atEnd = ReadSortEnvironment(file, parameters);
  if (rest != nullptr) {
    std::string line;
    // ReadLine drops each line's ending, \r\n included, so every collected line is given a plain
    // \n.
    while (file.ReadLine(line))
      *rest += line + "\n";
  }
  return atEnd;
}

struct KeyCase {
  std::string label;
  std::string body;
  std::function<void(SortParameters&)> before;  // the state the body is read over
  std::function<void(SortParameters&)> change;  // what the body should change in it
};

// Lets gtest print a case by its label instead of dumping the struct's bytes.
void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.label;
}

void Nothing(SortParameters&) {}
void KeyThenName(SortParameters& p) {
  p.sortTypeOrder = {2, 1, 0};
}

class SortEnvironmentKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SortEnvironmentKeyTest, SetsTheNamedField) {
  const KeyCase& c = GetParam();
  SortParameters parameters;
  c.before(parameters);
  // The expected state is the starting state with only the case's change applied, so any other
  // field the body touches shows up as a difference.
  SortParameters expected = parameters;
  c.change(expected);
  // The appended closing line ends the environment, so the reader stops right after the body.
  ReadBody(c.body + "}\n", parameters);
  EXPECT_EQ(Describe(parameters), Describe(expected)) << c.body;
}

// Values are matched without regard to case or blanks, so " A u T o " gives mode 2. A key may take
// braces, "=", or a blank or tab before its value, and an unknown value leaves the field as it
// was. keyfield is lower-cased and cut to 32 characters, and an empty keyfield clears it;
// patternfile keeps its case, and an empty patternfile is ignored. In "allsorted", all wins and
// gives 1.
INSTANTIATE_TEST_SUITE_P(
    Keys, SortEnvironmentKeyTest,
    ::testing::Values(
        KeyCase{"ModeBraced", "  mode{on}\n", Nothing, [](SortParameters& p) { p.mode = 1; }},
        KeyCase{"ModeEquals", "mode=on\n", Nothing, [](SortParameters& p) { p.mode = 1; }},
        KeyCase{"ModeUnclosed", "mode{on\n", Nothing, [](SortParameters& p) { p.mode = 1; }},
        KeyCase{"ModeCaseAndBlanks", " MoDe = A u T o \n", Nothing,
                [](SortParameters& p) { p.mode = 2; }},
        KeyCase{"ModeLaterTestWins", "mode{on,off}\n", [](SortParameters& p) { p.mode = 2; },
                [](SortParameters& p) { p.mode = 0; }},
        KeyCase{"ModeUnknownValueKeeps", "mode{sideways}\n", [](SortParameters& p) { p.mode = 2; },
                Nothing},
        KeyCase{"CollationAscii", "collation{ASCII}\n", Nothing,
                [](SortParameters& p) { p.collation = 0; }},
        KeyCase{"CollationMixed", "collation{mixed}\n", [](SortParameters& p) { p.collation = 0; },
                [](SortParameters& p) { p.collation = 1; }},
        KeyCase{"CollationUnknownKeeps", "collation{binary}\n",
                [](SortParameters& p) { p.collation = 0; }, Nothing},
        KeyCase{"NameDescending", "nameorder{descending}\n", Nothing,
                [](SortParameters& p) { p.nameAscending = false; }},
        KeyCase{"NameAnythingElseAscends", "nameorder{upwards}\n",
                [](SortParameters& p) { p.nameAscending = false; },
                [](SortParameters& p) { p.nameAscending = true; }},
        KeyCase{"KeyFieldWithBlanks", "key field = year\n", Nothing,
                [](SortParameters& p) { p.keyField = "year"; }},
        KeyCase{"KeyFieldLowerCased", "keyfield{Author}\n", Nothing,
                [](SortParameters& p) { p.keyField = "author"; }},
        KeyCase{"KeyFieldEmptyClears", "keyfield{}\n",
                [](SortParameters& p) { p.keyField = "year"; },
                [](SortParameters& p) { p.keyField.clear(); }},
        KeyCase{"KeyFieldCutTo32", "keyfield{" + std::string(40, 'k') + "}\n", Nothing,
                [](SortParameters& p) { p.keyField = std::string(32, 'k'); }},
        KeyCase{"KeyDescending", "keyorder{descend}\n", Nothing,
                [](SortParameters& p) { p.keyAscending = false; }},
        KeyCase{"PatternFileKeepsCase", "patternfile{Pats/Journals.ptn}\n", Nothing,
                [](SortParameters& p) { p.patternFile = "Pats/Journals.ptn"; }},
        KeyCase{"PatternFileEmptyIgnored", "patternfile{}\n",
                [](SortParameters& p) { p.patternFile = "old.ptn"; }, Nothing},
        KeyCase{"PatternLast", "patternorder{last}\n", Nothing,
                [](SortParameters& p) { p.patternFirst = false; }},
        KeyCase{"PatternDescending", "patternorder{descending}\n", Nothing,
                [](SortParameters& p) { p.patternFirst = false; }},
        KeyCase{"PatternFirst", "patternorder{first}\n",
                [](SortParameters& p) { p.patternFirst = false; },
                [](SortParameters& p) { p.patternFirst = true; }},
        KeyCase{"OrderCommaList", "sorttypeorder{pattern,name}\n",
                [](SortParameters& p) {
                  // All three slots start at 2, so a slot the list does not name is visible.
                  p.sortTypeOrder = {2, 2, 2};
                },
                [](SortParameters& p) {
                  // "pattern" puts 3 in slot 0 and "name" puts 1 in slot 1; slot 2 is not named
                  // and keeps its 2.
                  p.sortTypeOrder = {3, 1, 2};
                }},
        KeyCase{"OrderBlankList", "sorttypeorder{ name key  pattern }\n", Nothing,
                [](SortParameters& p) {
                  // Runs of blanks separate the words: name 1, key 2, pattern 3.
                  p.sortTypeOrder = {1, 2, 3};
                }},
        KeyCase{"OrderPartialWordsKeepSlots", "sort type order = nam;KEY;patterns\n",
                [](SortParameters& p) {
                  p.sortTypeOrder = {3, 3, 1};
                },
                [](SortParameters& p) {
                  // Only KEY, matched regardless of case, changes its slot, slot 1, to 2; "nam"
                  // and "patterns" are not accepted words, so slots 0 and 2 keep 3 and 1.
                  p.sortTypeOrder = {3, 2, 1};
                }},
        KeyCase{"OrderBlankBeforeTheBrace", "sorttypeorder = {key, name}\n", Nothing, KeyThenName},
        KeyCase{"OrderTabIndented", "\tsorttypeorder{key,name}\n", Nothing, KeyThenName},
        KeyCase{"OrderTabsAroundTheValue", "\tsorttypeorder\t=\t{ key\tname }\n", Nothing,
                KeyThenName},
        KeyCase{"TabsAndBlanksIndentLines", " \t keyfield = {year}\n", Nothing,
                [](SortParameters& p) { p.keyField = "year"; }},
        KeyCase{"OrderFourthWordIgnored", "sorttypeorder{key,name,pattern,name}\n", Nothing,
                [](SortParameters& p) {
                  // Only three slots exist, so the second "name" changes nothing.
                  p.sortTypeOrder = {2, 1, 3};
                }},
        KeyCase{"AddAll", "addtonewfiles{all}\n", Nothing,
                [](SortParameters& p) { p.addToNewFiles = 1; }},
        KeyCase{"AddSorted", "addtonewfiles{sorted}\n", Nothing,
                [](SortParameters& p) { p.addToNewFiles = 2; }},
        KeyCase{"AddAllWinsOverSorted", "addtonewfiles{allsorted}\n", Nothing,
                [](SortParameters& p) { p.addToNewFiles = 1; }},
        KeyCase{"AddUnknownKeeps", "addtonewfiles{never}\n",
                [](SortParameters& p) { p.addToNewFiles = 2; }, Nothing},
        KeyCase{"UnknownKeyIgnored", "colour{on}\nmodes{on}\n", Nothing, Nothing},
        KeyCase{"LineNotStartingWithLetterIgnored", "%mode{on}\n{mode{on}}\n", Nothing, Nothing},
        KeyCase{"TabIndentedLineRead", "\t\tmode{on}\n", Nothing,
                [](SortParameters& p) { p.mode = 1; }},
        KeyCase{"TabEndsTheKey", "mode\ton\n", Nothing, [](SortParameters& p) { p.mode = 1; }}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.label; });

TEST(SortEnvironmentTest, ReadsAWrittenEnvironmentOverTheDefaults) {
  SortParameters parameters;
  std::string rest;
  const bool atEnd = ReadBody(
      "  mode{on}\r\n  collation{ASCII}\r\n  sorttypeorder{key,name}\r\n"
      "  nameorder{descending}\r\n  keyfield{year}\r\n  keyorder{ascending}\r\n}\r\n"
      "@article{a,\r\n}\r\n",
      parameters, &rest);
  SortParameters expected;
  expected.mode = 1;
  expected.collation = 0;
  expected.sortTypeOrder = {2, 1, 0};
  expected.nameAscending = false;
  expected.keyField = "year";
  EXPECT_EQ(Describe(parameters), Describe(expected));
  EXPECT_FALSE(atEnd);
  EXPECT_EQ(rest, "@article{a,\n}\n");
}

TEST(SortEnvironmentTest, StopsAtTheLineThatClosesIt) {
  SortParameters parameters;
  std::string rest;
  // The closing line is still acted on; what follows it is not read.
  EXPECT_FALSE(ReadBody("collation{ascii}\nsub{mode{on}}}\nmode{auto}\n", parameters, &rest));
  EXPECT_EQ(parameters.collation, 0);
  EXPECT_EQ(parameters.mode, 0);
  EXPECT_EQ(rest, "mode{auto}\n");

  parameters = SortParameters();
  rest.clear();
  // Here the closing line itself is a key line, so mode{on} still sets mode to 1.
  EXPECT_FALSE(ReadBody("mode{on}}\nmode{auto}\n", parameters, &rest));
  EXPECT_EQ(parameters.mode, 1);
  EXPECT_EQ(rest, "mode{auto}\n");
}

TEST(SortEnvironmentTest, ReportsTheEndOfTheFile) {
  SortParameters parameters;
  EXPECT_TRUE(ReadBody("mode{on}\ncollation{ascii}\n", parameters));
  EXPECT_EQ(parameters.mode, 1);
  EXPECT_EQ(parameters.collation, 0);

  parameters = SortParameters();
  // An empty body ends at once and leaves the defaults as they were.
  EXPECT_TRUE(ReadBody("", parameters));
  EXPECT_EQ(Describe(parameters), Describe(SortParameters()));

  // A closing line that is also the file's last still ends the file.
  EXPECT_TRUE(ReadBody("mode{auto}\n}\n", parameters));
  EXPECT_EQ(parameters.mode, 2);
}

// Defaults that differ from what the environments below set, so that both the values read and
// the values left alone are visible.
SortParameters Defaults() {
  SortParameters defaults;
  // The environments below never name keyfield, so "year" must survive every read.
  defaults.keyField = "year";
  defaults.mode = 0;
  defaults.collation = 1;
  return defaults;
}

// `before` lines of text, then the opening line, then an environment that sets mode and collation.
std::string FileWith(int before, const std::string& opening) {
  std::string text;
  for (int i = 0; i < before; ++i)
    text += "% comment line " + std::to_string(i + 1) + "\n";
  // The opening line sits on line before + 1, so before = 5 puts it on the sixth line.
  return text + opening + "\nmode{on}\ncollation{ascii}\n}\n@book{a,\n  title = {T}\n}\n";
}

struct FileCase {
  const char* label;
  std::string content;
  bool environmentSeen;
};

// Blanks around the line and between "sort" and the brace are allowed and case does not matter,
// but nothing may follow the brace.
TEST(SortEnvironmentTest, KnowsTheLineThatOpensIt) {
  const struct {
    const char* line;
    bool opens;
  } cases[] = {
      {"\\sort{", true},
      {"  \\SORT {  ", true},
      {"\\Sort{", true},
      {"\\sort", false},
      {"\\sort{mode", false},
      {"\\sorted{", false},
      {"sort{", false},
      {"", false},
      // Only blanks are passed over, tabs are not.
      {"\t\\sort{", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(OpensSortEnvironment(c.line), c.opens) << c.line;
}

// The seventh-line case shows the search ends after six lines; when nothing opens there, the
// defaults come back untouched.
TEST(FileSortEnvironmentTest, LooksAtTheFirstSixLinesOnly) {
  const std::vector<FileCase> cases = {
      {"first line", FileWith(0, "\\sort{"), true},
      {"sixth line", FileWith(5, "\\sort{"), true},
      {"seventh line", FileWith(6, "\\sort{"), false},
      {"capitals and blanks", FileWith(2, "  \\SORT {  "), true},
      {"CRLF line endings", "\\sort{\r\nmode{on}\r\ncollation{ascii}\r\n}\r\n", true},
      {"more text after the brace", FileWith(0, "\\sort{mode"), false},
      {"a different command", FileWith(0, "\\sorted{"), false},
      {"empty file", "", false},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.label);
    testing::TempDir temp;
    const SortParameters result =
        ReadFileSortEnvironment(temp.Write("refs.bib", c.content), Defaults());
    EXPECT_EQ(result.mode, c.environmentSeen ? 1 : 0);
    EXPECT_EQ(result.collation, c.environmentSeen ? 0 : 1);
    // What the environment does not name keeps its default.
    EXPECT_EQ(result.keyField, "year");
  }
}

TEST(FileSortEnvironmentTest, MissingFileGivesTheDefaults) {
  testing::TempDir temp;
  const SortParameters result =
      ReadFileSortEnvironment((temp.Path() / "absent.bib").string(), Defaults());
  EXPECT_EQ(result.mode, 0);
  EXPECT_EQ(result.collation, 1);
  EXPECT_EQ(result.keyField, "year");
}

// The first environment sets mode to auto (2) and closes, and collation stays 1 because the second
// environment's ascii is never read.
TEST(FileSortEnvironmentTest, OnlyTheFirstEnvironmentIsRead) {
  testing::TempDir temp;
  const std::string path =
      temp.Write("refs.bib", "\\sort{\nmode{auto}\n}\n\\sort{\nmode{on}\ncollation{ascii}\n}\n");
  const SortParameters result = ReadFileSortEnvironment(path, Defaults());
  EXPECT_EQ(result.mode, 2);
  EXPECT_EQ(result.collation, 1);
}

TEST(LoadSortEnvironmentTest, FindsTheEnvironmentWhereItMayStand) {
  const auto withLinesBefore = [](int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i)
      text += "% line " + std::to_string(i + 1) + "\n";
    return text + " \\Sort{\n  mode{auto}\n  keyfield{year}\n}\n@book{a}\n";
  };
  // LoadSortEnvironment without wholeFile searches five lines, one fewer than
  // ReadFileSortEnvironment, so the opening line on line six gives kNotFound; with wholeFile it is
  // found after 40 lines.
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
    const bool loaded = c.result == SortEnvironmentLoad::kLoaded;
    // Loading gives mode 2 from "auto"; kNotFound leaves the default 0 and the "title" set above.
    EXPECT_EQ(parameters.mode, loaded ? 2 : 0);
    EXPECT_EQ(parameters.keyField, loaded ? "year" : "title");
  }
}

TEST(LoadSortEnvironmentTest, AnUnreadableFileChangesNothing) {
  testing::TempDir dir;
  SortParameters parameters;
  // Values other than the defaults, so kCannotOpen visibly leaves the checked fields as they were.
  parameters.mode = 1;
  parameters.collation = 0;
  EXPECT_EQ(LoadSortEnvironment((dir.Path() / "missing.bib").string(), false, parameters),
            SortEnvironmentLoad::kCannotOpen);
  EXPECT_EQ(parameters.mode, 1);
  EXPECT_EQ(parameters.collation, 0);
}

}  // namespace
}  // namespace quarto::search

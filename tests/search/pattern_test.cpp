#include "search/pattern.h"

#include <gtest/gtest.h>

#include <bitset>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/fold.h"
#include "common/tex_accents.h"
#include "common/utf8.h"

namespace quarto::search {
namespace {

struct TermSpec {
  std::string text;
  std::vector<std::uint8_t> codes;
};

// Builds an active pattern from its terms (numbered in order) and a program written as
// "1 2 AND 3 OR NOT"; depth is what the program leaves.
Pattern MakePattern(const std::vector<TermSpec>& terms, const std::string& program,
                    bool ignoreCase = true) {
  Pattern pattern;
  pattern.termCount = static_cast<std::uint8_t>(terms.size());
  for (std::size_t n = 0; n < terms.size(); ++n) {
    pattern.texts[n] = terms[n].text;
    pattern.fieldCounts[n] = static_cast<std::uint8_t>(terms[n].codes.size());
    std::copy(terms[n].codes.begin(), terms[n].codes.end(), pattern.fieldLists[n].begin());
  }
  std::size_t start = 0;
  int depth = 0;
  while (start < program.size()) {
    std::size_t end = program.find(' ', start);
    if (end == std::string::npos) end = program.size();
    const std::string token = program.substr(start, end - start);
    std::int8_t code;
    if (token == "AND") {
      code = Pattern::kAnd, --depth;
    } else if (token == "OR") {
      code = Pattern::kOr, --depth;
    } else if (token == "NOT") {
      code = Pattern::kNot;
    } else {
      code = static_cast<std::int8_t>(std::stoi(token)), ++depth;
    }
    pattern.program[pattern.programLength++] = code;
    start = end + 1;
  }
  pattern.depth = static_cast<std::uint8_t>(depth);
  pattern.active = true;
  pattern.ignoreCase = ignoreCase;
  return pattern;
}

class PatternTest : public ::testing::Test {
 protected:
  PatternTest() {
    for (const char* name : {"author", "title", "journal", "keywords", "abstract", "note"})
      fields.Append(store::FieldDefinition{.name = name});
    fields.Append(store::FieldDefinition{.name = "year", .num = true});
    fields.MarkAllDeclared();
  }

  std::uint8_t Code(const std::string& name) const {
    const int number = fields.Find(name);
    EXPECT_GT(number, 0) << name;
    return static_cast<std::uint8_t>(number);
  }

  store::Entry MakeEntry(const std::string& key, const std::string& type,
                         const std::vector<std::pair<std::string, std::string>>& values) const {
    store::Entry entry;
    entry.key = key;
    entry.entryType = type;
    for (const auto& [name, value] : values) {
      entry.slots.push_back({name, value});
      entry.slotOf[Code(name)] = entry.SlotCount();
    }
    return entry;
  }

  store::FieldTable fields;
};

struct TextCase {
  std::string label;
  std::string text;
  std::vector<std::string> fieldNames;  // "key" and "type" stand for codes 0 and 255
  bool ignoreCase;
  bool passes;
};

void PrintTo(const TextCase& c, std::ostream* os) {
  *os << c.label;
}

class PatternTextTest : public PatternTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(PatternTextTest, FindsTheTextInTheListedFields) {
  const TextCase& c = GetParam();
  const store::Entry entry = MakeEntry("Knuth1984", "article",
                                       {{"author", "D. E. Knuth"},
                                        {"title", "Literate Programming"},
                                        {"journal", "The Computer Journal"},
                                        {"note", ""},
                                        {"abstract", "\x8E"}});
  std::vector<std::uint8_t> codes;
  for (const std::string& name : c.fieldNames) {
    if (name == "key") {
      codes.push_back(Pattern::kKeyField);
    } else if (name == "type") {
      codes.push_back(Pattern::kTypeField);
    } else if (name == "unknown") {
      codes.push_back(30);  // a field number the table does not have
    } else {
      codes.push_back(Code(name));
    }
  }
  const Pattern pattern = MakePattern({{c.text, codes}}, "1", c.ignoreCase);
  EXPECT_EQ(MatchPattern(entry, pattern, fields), c.passes);
  // The same term negated passes exactly the other entries.
  const Pattern negated = MakePattern({{c.text, codes}}, "1 NOT", c.ignoreCase);
  EXPECT_EQ(MatchPattern(entry, negated, fields), !c.passes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PatternTextTest,
    ::testing::Values(TextCase{"LowerTextIgnoringCase", "knuth", {"author"}, true, true},
                      TextCase{"LowerTextRespectingCase", "knuth", {"author"}, false, false},
                      TextCase{"ExactCaseRespectingCase", "Knuth", {"author"}, false, true},
                      TextCase{"UpperTextIgnoringCase", "LITERATE PROG", {"title"}, true, true},
                      TextCase{"MiddleOfValue", "computer", {"journal"}, true, true},
                      TextCase{"NotInValue", "knuthx", {"author"}, true, false},
                      TextCase{"KeyIgnoringCase", "KNUTH19", {"key"}, true, true},
                      TextCase{"KeyRespectingCase", "KNUTH19", {"key"}, false, false},
                      TextCase{"TypeIgnoringCase", "ARTIC", {"type"}, true, true},
                      TextCase{"TypeRespectingCase", "ARTIC", {"type"}, false, false},
                      TextCase{"KeyIsNotAField", "article", {"key"}, true, false},
                      TextCase{"AbsentField", "knuth", {"keywords"}, true, false},
                      TextCase{"FieldBeyondTheTable", "knuth", {"unknown"}, true, false},
                      TextCase{"SecondOfTwoFields", "literate", {"keywords", "title"}, true, true},
                      TextCase{"FirstOfTwoFields", "knuth", {"author", "journal"}, true, true},
                      TextCase{"NeitherOfTwoFields", "knuth", {"title", "journal"}, true, false},
                      TextCase{"NoFieldsAtAll", "knuth", {}, true, false},
                      TextCase{"EmptyTextInAValue", "", {"author"}, true, true},
                      TextCase{"EmptyTextInAnEmptyValue", "", {"note"}, true, false},
                      TextCase{"EmptyTextInAnEmptyValueRespectingCase", "", {"note"}, false, false},
                      TextCase{"EmptyTextInAnAbsentField", "", {"keywords"}, true, false},
                      // Bytes that are no UTF-8 are not folded: the stray byte 0x8E matches only
                      // itself, not 0x84 (its small letter in a DOS code page).
                      TextCase{"StrayBytesAreNotFolded", "\x84", {"abstract"}, true, false},
                      TextCase{"StrayByteFindsItself", "\x8E", {"abstract"}, true, true}));

// Every spelling of a name a bibliography uses: UTF-8 composed and decomposed, capitals, TeX
// accent commands in their usual forms, braces around a letter.
struct Spelling {
  std::string text;
  bool capitals;  // written in capitals: found respecting case only by the other capitals
};

const std::vector<Spelling> kGodelSpellings = {
    {"G\u00f6del", false},   {"Godel", false},       {"G{\\\"o}del", false}, {"G\\\"{o}del", false},
    {"{G}\u00f6del", false}, {"Go\u0308del", false}, {"G\u00d6DEL", true},   {"GO\u0308DEL", true},
    {"G{\\\"O}DEL", true},   {"GODEL", true}};

TEST_F(PatternTest, EverySpellingOfANameFindsEveryOther) {
  for (const bool ignoreCase : {true, false}) {
    for (const Spelling& value : kGodelSpellings) {
      const store::Entry entry =
          MakeEntry("k", "article", {{"author", "Kurt " + value.text + " and Others"}});
      for (const Spelling& text : kGodelSpellings) {
        SCOPED_TRACE(text.text + " in " + value.text + (ignoreCase ? "" : " respecting case"));
        const bool found = ignoreCase || text.capitals == value.capitals;
        EXPECT_EQ(MatchPattern(entry, MakePattern({{text.text, {Code("author")}}}, "1", ignoreCase),
                               fields),
                  found);
      }
      // Folding leaves the other letters alone.
      for (const char* text : {"Gadel", "Goodel", "G\u00e4del"}) {
        SCOPED_TRACE(std::string(text) + " in " + value.text);
        EXPECT_FALSE(
            MatchPattern(entry, MakePattern({{text, {Code("author")}}}, "1", ignoreCase), fields));
      }
    }
  }
}

struct FoldedTextCase {
  std::string label;
  std::string value;  // the author's value; the entry's key is "G{\"o}del31"
  std::string text;
  std::vector<std::string> fieldNames;
  bool ignoringCase;    // found when the pattern ignores case
  bool respectingCase;  // found when it respects case
};

// Respecting case changes only whether a letter's case counts: accents, accent commands, braces
// and compatibility forms are folded away either way.
TEST_F(PatternTest, ComparesFoldedFormsIgnoringOrRespectingCase) {
  const std::vector<FoldedTextCase> cases = {
      {"KeyWithAnAccentCommand", "x", "G\u00f6del3", {"key"}, true, true},
      {"KeyInOtherCase", "x", "g\u00f6del3", {"key"}, true, false},
      {"KeyByItsPlainLetters", "x", "GODEL31", {"key"}, true, false},
      {"PlainTextAccentedValue", "Kurt G\u00f6del", "Godel", {"author"}, true, true},
      {"PlainTextDecomposedValue", "Go\u0308del", "Godel", {"author"}, true, true},
      {"PlainTextCommandInBraces", "G{\\\"o}del", "Godel", {"author"}, true, true},
      {"PlainTextBracedLetter", "G\\\"{o}del", "Godel", {"author"}, true, true},
      {"PlainTextCapitals", "GODEL", "Godel", {"author"}, true, false},
      {"PlainTextSmallLetters", "godel", "Godel", {"author"}, true, false},
      {"PlainTextAccentedCapitals", "G\u00d6DEL", "Godel", {"author"}, true, false},
      {"CommandFindsCharacter", "G\u00f6del", "G\\\"odel", {"author"}, true, true},
      {"CommandFindsBracedCommand", "G{\\\"o}del", "G\\\"odel", {"author"}, true, true},
      {"CommandFindsSmallLetter", "g\u00f6del", "G\\\"odel", {"author"}, true, false},
      {"CharacterFindsCommand", "G{\\\"o}del", "G\u00f6del", {"author"}, true, true},
      {"CapitalsFindCapitals", "G{\\\"O}DEL", "G\u00d6DEL", {"author"}, true, true},
      {"CapitalsDoNotFindSmall", "G\u00f6del", "G\u00d6DEL", {"author"}, true, false},
      {"AccentedTextInAPlainValue", "Muller", "M\u00fcller", {"author"}, true, true},
      {"AccentedCapitalsInAPlainValue", "Muller", "M\u00dcLLER", {"author"}, true, false},
      {"AccentCommandInTheText", "M\u00fcller", "M{\\\"u}ller", {"author"}, true, true},
      {"PlainValueExactly", "D. E. Knuth", "Knuth", {"author"}, true, true},
      {"PlainValueOtherCase", "D. E. Knuth", "KNUTH", {"author"}, true, false},
      {"SharpSInCapitals", "Stra\u00dfe", "STRASSE", {"author"}, true, false},
      {"SharpSAsItsLetters", "Stra\u00dfe", "Strasse", {"author"}, true, true},
      {"CapitalSharpS", "STRA\u1e9eE", "STRASSE", {"author"}, true, true},
      {"LettersWithoutDecomposition", "\u0141\u00f3d\u017a", "Lodz", {"author"}, true, true},
      {"LettersWithoutDecompositionCase", "\u0141\u00f3d\u017a", "lodz", {"author"}, true, false},
      {"FullWidthLetters", "\uff21\uff22\uff23", "ABC", {"author"}, true, true},
      {"EastAsianTextAsItIs", "\u4e2d\u6587 \u6392\u7248", "\u6392\u7248", {"author"}, true, true},
      {"EastAsianTextOtherCharacters", "\u4e2d\u6587", "\u6392", {"author"}, false, false},
      {"OtherLetterNotFound", "G\u00f6del", "Gadel", {"author"}, false, false},
      // A text made only of braces folds to nothing; it is looked for as it is.
      {"BracesOnlyFoundAsTheyAre", "a{b}", "{", {"author"}, true, true},
      {"BracesOnlyNotInAPlainValue", "ab", "{}", {"author"}, false, false},
      {"BracesOnlyNotInAnAccentedValue", "G\u00f6del", "{", {"author"}, false, false},
      // Bytes that are no UTF-8 match only themselves.
      {"StrayByteFindsItself",
       "M\x8E"
       "ller",
       "M\x8E",
       {"author"},
       true,
       true},
      {"StrayByteIsNotFolded",
       "M\x8E"
       "ller",
       "m\x8E",
       {"author"},
       true,
       false},
  };
  for (const FoldedTextCase& c : cases) {
    SCOPED_TRACE(c.label);
    const store::Entry entry = MakeEntry("G{\\\"o}del31", "article", {{"author", c.value}});
    std::vector<std::uint8_t> codes;
    for (const std::string& name : c.fieldNames)
      codes.push_back(name == "key" ? Pattern::kKeyField : Code(name));
    EXPECT_EQ(MatchPattern(entry, MakePattern({{c.text, codes}}, "1", true), fields),
              c.ignoringCase);
    EXPECT_EQ(MatchPattern(entry, MakePattern({{c.text, codes}}, "1", false), fields),
              c.respectingCase);
  }
}

// A plain ASCII value is ruled out without folding when it lacks a letter the text needs; that
// holds only while every accent command spells the letters it folds to.
TEST_F(PatternTest, EveryAccentCommandIsFoundByTheLettersItStandsFor) {
  int commands = 0;
  for (char32_t c = 0x80; c < 0x250; ++c) {
    const std::string letters = text::Folded(text::Utf8Of(c));
    if (letters.empty() || !text::IsAscii(letters)) continue;
    for (const bool braced : {true, false}) {
      const std::optional<std::string> command = text::TexCommandFor(c, braced);
      if (!command) continue;
      ++commands;
      // A bare control word ("\ss") ends at an empty group, which folding drops.
      const std::string value = "Wx" + *command + (braced ? "" : "{}") + "Wx";
      SCOPED_TRACE(value + " for " + letters);
      const store::Entry entry = MakeEntry("k", "misc", {{"title", value}});
      EXPECT_TRUE(MatchPattern(entry, MakePattern({{letters, {Code("title")}}}, "1"), fields));
      const std::string around = "x" + letters + "w";
      EXPECT_TRUE(MatchPattern(entry, MakePattern({{around, {Code("title")}}}, "1"), fields));
    }
  }
  EXPECT_GT(commands, 100);
}

TEST_F(PatternTest, AScratchKeptFromEntryToEntryHoldsNothingOver) {
  // A long folded value, then short ones: what the first left in the scratch must not be found
  // in the next.
  const Pattern pattern =
      MakePattern({{"needle", {Code("title")}}, {"zo\u00eb", {Code("author")}}}, "1 2 OR");
  MatchScratch scratch;
  const std::string longValue = std::string(5000, 'x') + " N\u00e9edle " + std::string(5000, 'y');
  struct Step {
    std::string title;
    std::string author;
    bool passes;
  };
  const std::vector<Step> steps = {
      {longValue, "A\u00e9", true},  // found at the end of a long folded value
      {"\u00e9", "A\u00e9", false},  // shorter values: nothing of the long one is left
      {"Ne\u00e9", "Zo{\\\"e}", true}, {"N\u00e9", "Zo\u00e9", true}, {"N\u00e9", "\u00c9", false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.title.substr(0, 20) + " / " + step.author);
    const store::Entry entry =
        MakeEntry("k", "misc", {{"title", step.title}, {"author", step.author}});
    EXPECT_EQ(MatchPattern(entry, pattern, fields, scratch), step.passes);
    EXPECT_EQ(MatchPattern(entry, pattern, fields), step.passes);
  }
}

TEST_F(PatternTest, EmptyKeyHoldsNoEmptyText) {
  const store::Entry entry = MakeEntry("", "misc", {});
  EXPECT_FALSE(MatchPattern(entry, MakePattern({{"", {Pattern::kKeyField}}}, "1"), fields));
  EXPECT_TRUE(MatchPattern(entry, MakePattern({{"", {Pattern::kTypeField}}}, "1"), fields));
}

struct RangeCase {
  std::string year;  // the entry's year; "-" for none
  std::string text;
  bool passes;
};

class PatternRangeTest : public PatternTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(PatternRangeTest, ComparesNumericFieldsAsRanges) {
  const RangeCase& c = GetParam();
  std::vector<std::pair<std::string, std::string>> values;
  if (c.year != "-") values.push_back({"year", c.year});
  const store::Entry entry = MakeEntry("k", "book", values);
  const Pattern pattern = MakePattern({{c.text, {Code("year")}}}, "1");
  EXPECT_EQ(MatchPattern(entry, pattern, fields), c.passes)
      << "year \"" << c.year << "\", text \"" << c.text << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, PatternRangeTest,
    ::testing::Values(
        // "1990-1995" and its other separators: both ends included.
        RangeCase{"1989", "1990-1995", false}, RangeCase{"1990", "1990-1995", true},
        RangeCase{"1993", "1990-1995", true}, RangeCase{"1995", "1990-1995", true},
        RangeCase{"1996", "1990-1995", false}, RangeCase{"1992", "1990,1995", true},
        RangeCase{"1992", "1990;1995", true}, RangeCase{"1992", "1990 1995", true},
        // A single number is a range of one, so a longer number that contains it fails.
        RangeCase{"1990", "1990", true}, RangeCase{"19901", "1990", false},
        RangeCase{"1991", "1990", false},
        // Every separator cuts: "1990 - 1995" has empty second and third pieces, so it means
        // 1990 alone; "1990--1995" finds its high bound in the third piece.
        RangeCase{"1990", "1990 - 1995", true}, RangeCase{"1992", "1990 - 1995", false},
        RangeCase{"1993", "1990--1995", true}, RangeCase{"1995", "1990-x", false},
        RangeCase{"1990", "1990-", true},
        // A high bound below the low one passes nothing.
        RangeCase{"1992", "1995-1990", false},
        // Real numbers, signs and blanks before the value.
        RangeCase{"1992.5", "1992-1993", true}, RangeCase{"1.5e3", "1000-2000", true},
        RangeCase{" 1992", "1990-1995", true}, RangeCase{"+1992", "1990-1995", true},
        RangeCase{"1992", "1.99e3-1995", true},
        // A value that is no clean number is searched as text.
        RangeCase{"in press", "1990-1995", false}, RangeCase{"1992a", "1990-1995", false},
        RangeCase{"ca. 1990", "1990", true}, RangeCase{"1990a", "1990", true},
        RangeCase{"1992 ", "1990-1995", false}, RangeCase{"1990-1995", "1990-1995", true},
        RangeCase{"1992.", "1990-1995", true}, RangeCase{"1e", "1", true},
        // A text whose first piece is no number is searched as text.
        RangeCase{"in press", "PRESS", true}, RangeCase{"1990", "-1990", false},
        RangeCase{"1990", "x1990", false}, RangeCase{"1990", "", true},
        // An absent numeric field fails like any other.
        RangeCase{"-", "1990-1995", false}));

TEST_F(PatternTest, RangesApplyOnlyToNumericFields) {
  const store::Entry entry =
      MakeEntry("k", "book", {{"title", "1992"}, {"note", "Reprint 1990-1995"}});
  EXPECT_FALSE(MatchPattern(entry, MakePattern({{"1990-1995", {Code("title")}}}, "1"), fields));
  EXPECT_TRUE(MatchPattern(entry, MakePattern({{"1990-1995", {Code("note")}}}, "1"), fields));
}

TEST_F(PatternTest, FieldTheTableNoLongerHasIsSearchedAsText) {
  // The reader adds rows for undeclared fields and the table is cut back before the next entry
  // is read, so an entry may refer to a field number the table does not have at the moment.
  store::Entry entry = MakeEntry("k", "misc", {});
  entry.slots.push_back({"isbn", "1992"});
  entry.slotOf[30] = 1;
  EXPECT_TRUE(MatchPattern(entry, MakePattern({{"199", {30}}}, "1"), fields));
  EXPECT_FALSE(MatchPattern(entry, MakePattern({{"1990-1995", {30}}}, "1"), fields));
}

TEST_F(PatternTest, SearchesLongValuesWhole) {
  // 10 000 characters with no "needle" in them; the text is put at various places.
  std::string filler;
  for (int i = 0; filler.size() < 10000; ++i)
    filler += "lorem ipsum " + std::to_string(i) + " ";
  filler.resize(10000);
  const std::string longText(200, 'q');
  struct Case {
    std::size_t at;
    std::string inserted;
    std::string text;
    bool passes;
  };
  const std::vector<Case> cases = {
      {0, "needle", "needle", true},
      {250, "needle", "needle", true},   // across the end of the short form
      {260, "NEEDLE", "needle", true},   // beyond it, folded
      {3036, "needle", "needle", true},  // across character 3040
      {5000, "needle", "needle", true},
      {9994, "needle", "needle", true},  // the very end
      {1000, longText, longText, true},  // longer than any piece the value could be cut in
      {5000, "needle", "needlf", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    std::string abstract = filler;
    abstract.replace(c.at, c.inserted.size(), c.inserted);
    ASSERT_EQ(abstract.size(), 10000u);
    const store::Entry entry = MakeEntry("k", "article", {{"abstract", abstract}});
    EXPECT_EQ(MatchPattern(entry, MakePattern({{c.text, {Code("abstract")}}}, "1"), fields),
              c.passes);
  }
}

struct ProgramCase {
  std::string program;
  bool (*expected)(bool t1, bool t2, bool t3);
};

void PrintTo(const ProgramCase& c, std::ostream* os) {
  *os << c.program;
}

class PatternProgramTest : public PatternTest, public ::testing::WithParamInterface<ProgramCase> {};

TEST_P(PatternProgramTest, EvaluatesThePostfixProgram) {
  const ProgramCase& c = GetParam();
  const Pattern pattern = MakePattern(
      {{"alpha", {Code("author")}}, {"beta", {Code("title")}}, {"gamma", {Code("journal")}}},
      c.program);
  // Every combination of the three terms holding or not.
  for (int bits = 0; bits < 8; ++bits) {
    const std::bitset<3> holds(bits);
    const store::Entry entry = MakeEntry("k", "article",
                                         {{"author", holds[0] ? "Alpha" : "Omega"},
                                          {"title", holds[1] ? "Beta" : "Delta"},
                                          {"journal", holds[2] ? "Gamma" : "Kappa"}});
    EXPECT_EQ(MatchPattern(entry, pattern, fields), c.expected(holds[0], holds[1], holds[2]))
        << "terms holding: " << holds;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, PatternProgramTest,
    ::testing::Values(
        ProgramCase{"1", [](bool a, bool, bool) { return a; }},
        ProgramCase{"3", [](bool, bool, bool c) { return c; }},
        ProgramCase{"1 NOT", [](bool a, bool, bool) { return !a; }},
        ProgramCase{"1 2 AND", [](bool a, bool b, bool) { return a && b; }},
        ProgramCase{"1 2 OR", [](bool a, bool b, bool) { return a || b; }},
        ProgramCase{"1 2 AND 3 OR", [](bool a, bool b, bool c) { return (a && b) || c; }},
        ProgramCase{"1 2 3 AND OR", [](bool a, bool b, bool c) { return a || (b && c); }},
        ProgramCase{"1 2 OR NOT", [](bool a, bool b, bool) { return !(a || b); }},
        ProgramCase{"1 NOT 2 NOT AND", [](bool a, bool b, bool) { return !a && !b; }},
        ProgramCase{"1 2 NOT 3 OR AND", [](bool a, bool b, bool c) { return a && (!b || c); }},
        ProgramCase{"3 NOT 1 AND", [](bool a, bool, bool c) { return !c && a; }}));

TEST_F(PatternTest, EntryLackingEveryFieldOfATermFailsIt) {
  const store::Entry entry = MakeEntry("k", "article", {{"title", "Something"}});
  const std::vector<TermSpec> term = {{"x", {Code("keywords"), Code("abstract")}}};
  EXPECT_FALSE(MatchPattern(entry, MakePattern(term, "1"), fields));
  EXPECT_TRUE(MatchPattern(entry, MakePattern(term, "1 NOT"), fields));
}

TEST_F(PatternTest, PatternThatDoesNotRestrictPassesEverything) {
  const store::Entry entry = MakeEntry("k", "article", {{"title", "Something"}});
  Pattern inactive = MakePattern({{"absent", {Code("title")}}}, "1");
  ASSERT_FALSE(MatchPattern(entry, inactive, fields));
  inactive.active = false;
  EXPECT_TRUE(MatchPattern(entry, inactive, fields));

  Pattern empty = MakePattern({{"absent", {Code("title")}}}, "1");
  empty.programLength = 0;
  empty.depth = 0;
  EXPECT_TRUE(MatchPattern(entry, empty, fields));
  EXPECT_TRUE(MatchPattern(entry, Pattern{}, fields));
}

TEST_F(PatternTest, DamagedPatternPassesNothing) {
  const store::Entry entry = MakeEntry("k", "article", {{"title", "Something"}});
  // Each damage applied to a pattern that on its own passes the entry.
  const std::vector<std::pair<std::string, void (*)(Pattern&)>> damages = {
      {"program too long", [](Pattern& p) { p.programLength = 26; }},
      {"too many terms", [](Pattern& p) { p.termCount = 26; }},
      {"term above termCount", [](Pattern& p) { p.program[0] = 2; }},
      {"term 0", [](Pattern& p) { p.program[0] = 0; }},
      {"unknown operator", [](Pattern& p) { p.program[1] = -4, p.programLength = 2; }},
      {"AND with one operand",
       [](Pattern& p) { p.program[1] = Pattern::kAnd, p.programLength = 2; }},
      {"NOT with none", [](Pattern& p) { p.program[0] = Pattern::kNot; }},
      {"two values left", [](Pattern& p) { p.program[1] = 1, p.programLength = 2; }},
      {"too many fields", [](Pattern& p) { p.fieldCounts[0] = 37; }},
      {"bad field code", [](Pattern& p) { p.fieldLists[0][1] = 37, p.fieldCounts[0] = 2; }},
  };
  for (const auto& [label, damage] : damages) {
    SCOPED_TRACE(label);
    Pattern pattern = MakePattern({{"some", {Code("title")}}}, "1");
    ASSERT_TRUE(MatchPattern(entry, pattern, fields));
    damage(pattern);
    EXPECT_FALSE(CheckPattern(pattern).Ok());
    EXPECT_FALSE(MatchPattern(entry, pattern, fields));
  }
}

TEST_F(PatternTest, StoredDepthIsNotNeededToMatch) {
  const store::Entry entry = MakeEntry("k", "article", {{"title", "Something"}});
  Pattern pattern = MakePattern({{"some", {Code("title")}}}, "1 NOT");
  pattern.depth = 3;
  EXPECT_EQ(CheckPattern(pattern).problem, PatternCheck::Problem::kDepthMismatch);
  EXPECT_FALSE(MatchPattern(entry, pattern, fields));
  pattern.programLength = 1;  // just "1"
  EXPECT_TRUE(MatchPattern(entry, pattern, fields));
}

TEST_F(PatternTest, FullProgramOfTwentyFiveTokensUsesTheWholeStack) {
  // 13 terms pushed before any operator, then 12 ORs: the deepest stack a program can build.
  std::vector<TermSpec> terms;
  std::string program;
  for (int n = 1; n <= 13; ++n) {
    terms.push_back({"term" + std::to_string(n), {Code("title")}});
    program += std::to_string(n) + " ";
  }
  for (int n = 1; n <= 12; ++n)
    program += n < 12 ? "OR " : "OR";
  const Pattern pattern = MakePattern(terms, program);
  ASSERT_EQ(pattern.programLength, 25);
  ASSERT_TRUE(CheckPattern(pattern).Ok());
  EXPECT_TRUE(MatchPattern(MakeEntry("k", "misc", {{"title", "term1"}}), pattern, fields));
  EXPECT_TRUE(MatchPattern(MakeEntry("k", "misc", {{"title", "term13"}}), pattern, fields));
  EXPECT_FALSE(MatchPattern(MakeEntry("k", "misc", {{"title", "term"}}), pattern, fields));
}

}  // namespace
}  // namespace quarto::search

/*
 * Tests the readers of configuration sections: section-name extraction, the fields, entrytypes,
 * registers and menu-format readers, and section skipping. Each test wraps a section body in a
 * SectionFixture, hands its File() to one reader and then checks the filled table, plus Rest() to
 * see exactly where reading stopped. The entry-type and format readers look names up in a
 * FieldTable that an earlier fields read must already have filled. FatalMessageOf runs a reader
 * and returns the fatal message it raised. Table rows are numbered from 1, and Find returns 0 for
 * an unknown name.
 */
#include "config/config_sections.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/section_fixture.h"

namespace quarto::config {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::FatalMessageOf;
using testing::SectionFixture;

// Rows are appended in the order given, so the Nth name becomes field number N. The fixtures below
// rely on this when they write expected field numbers.
store::FieldTable FieldsNamed(const std::vector<std::string>& names) {
  store::FieldTable fields;
  for (const std::string& name : names)
    fields.Append({.name = name});
  return fields;
}

// --- Section names -----------------------------------------------------------------------------

TEST(ConfigSectionNameTest, IsTheLowerCasedTextBetweenBackslashAndFirstBrace) {
  // Blanks inside the name are dropped and the result is lower-cased. The name ends at the first
  // brace, so "{}{" still yields "colours".
  EXPECT_EQ(SectionName("\\fields{"), "fields");
  EXPECT_EQ(SectionName("\\ Entry Types {  anything"), "entrytypes");
  EXPECT_EQ(SectionName("\\colours{}{"), "colours");
}

// --- fields ----------------------------------------------------------------------------------

TEST(ConfigFieldsTest, DeclaresFieldsWithTheirFlagsAndEndsByBraceCount) {
  // The body is read as if the header's "{" is already open. Bare names declare a field with no
  // flags, braced options set flags in any letter case, and blank lines are skipped. The lone "}"
  // balances the count and ends reading before "after{num}".
  SectionFixture cfg(
      "author{author}\n"
      "Title\n"
      "  journal { Cap Num }\n"
      "\n"
      "year{num,author}\n"
      "title{cap}\n"
      "}\n"
      "after{num}\n");
  store::FieldTable fields;
  ReadFieldsSection(cfg.File(), fields);

  // Only four rows, because "Title" and "title{cap}" name the same lower-cased field.
  ASSERT_EQ(fields.Length(), 4);
  struct Expected {
    std::string name;
    bool cap, num, author;
  };
  // Rows keep the order in which a name first appears. The redefined title therefore stays row 2,
  // not last.
  const std::vector<Expected> expected = {{"author", false, false, true},
                                          {"title", true, false, false},  // title, then title{cap}
                                          {"journal", true, true, false},
                                          {"year", false, true, true}};
  // Row() is 1-based while expected is 0-based, hence f - 1.
  for (int f = 1; f <= 4; ++f) {
    SCOPED_TRACE(expected[f - 1].name);
    EXPECT_EQ(fields.Row(f).name, expected[f - 1].name);
    EXPECT_EQ(fields.Row(f).cap, expected[f - 1].cap);
    EXPECT_EQ(fields.Row(f).num, expected[f - 1].num);
    EXPECT_EQ(fields.Row(f).author, expected[f - 1].author);
  }
  // The closing line is consumed and nothing after it is touched.
  EXPECT_EQ(cfg.Rest(), "after{num}\n");
}

// Brace count traced: 1 from the header, 2 after "author{author", still 2 after the self-balanced
// "year{}", 1 after the first "}", and 0 after the second "}", which ends the section. The
// unclosed option list sets no flag.
TEST(ConfigFieldsTest, OptionsWithoutClosingBraceAreEmpty) {
  // "author{author" opens a brace that the section's count still has to close.
  SectionFixture cfg("author{author\nyear{}\n}\n}\nafter\n");
  store::FieldTable fields;
  ReadFieldsSection(cfg.File(), fields);
  ASSERT_EQ(fields.Length(), 2);
  EXPECT_EQ(fields.Row(1).name, "author");
  EXPECT_FALSE(fields.Row(1).author);
  EXPECT_EQ(fields.Row(2).name, "year");
  EXPECT_EQ(cfg.Rest(), "after\n");
}

// A redefinition clears every flag it does not list, so cap and author from the first line are
// gone.
TEST(ConfigFieldsTest, RedefinitionSetsEveryFlagAnew) {
  SectionFixture cfg("title{cap,author}\ntitle{num}\n}\n");
  store::FieldTable fields;
  ReadFieldsSection(cfg.File(), fields);
  ASSERT_EQ(fields.Length(), 1);
  EXPECT_FALSE(fields.Row(1).cap);
  EXPECT_TRUE(fields.Row(1).num);
  EXPECT_FALSE(fields.Row(1).author);
}

// Reading into a table that already has rows appends. A known name is updated in place (title
// stays 2 and gains cap) and a new name takes the next number.
TEST(ConfigFieldsTest, SecondSectionAppendsAfterTheFirstOnes) {
  store::FieldTable fields;
  SectionFixture first("author\ntitle\n}\n");
  ReadFieldsSection(first.File(), fields);
  SectionFixture second("year\ntitle{cap}\n}\n");
  ReadFieldsSection(second.File(), fields);
  ASSERT_EQ(fields.Length(), 3);
  EXPECT_EQ(fields.Find("author"), 1);
  EXPECT_EQ(fields.Find("title"), 2);
  EXPECT_TRUE(fields.Row(2).cap);
  EXPECT_EQ(fields.Find("year"), 3);
}

// The table holds at most 36 rows, so f37 and the 45-letter name are never added, while f1{cap}
// still changes an existing row. The second part shows names cut to 40 characters: 45 and 41 x's
// both become the same 40-x name. Its bare redefinition then clears num.
TEST(ConfigFieldsTest, HoldsThirtySixFieldsAndCutsNamesToForty) {
  std::string text;
  for (int i = 1; i <= 37; ++i)
    text += "f" + std::to_string(i) + "\n";
  text += "f1{cap}\n";  // a known name is still redefined once the table is full
  text += "f37{cap}\n";
  text += std::string(45, 'x') + "\n}\n";
  SectionFixture cfg(text);
  store::FieldTable fields;
  ReadFieldsSection(cfg.File(), fields);
  ASSERT_EQ(fields.Length(), 36);
  EXPECT_EQ(fields.Find("f37"), 0);
  EXPECT_TRUE(fields.Row(1).cap);

  store::FieldTable few;
  SectionFixture longName(std::string(45, 'x') + "{num}\n" + std::string(41, 'x') + "\n}\n");
  ReadFieldsSection(longName.File(), few);
  ASSERT_EQ(few.Length(), 1);  // both names are the same once cut
  EXPECT_EQ(few.Row(1).name, std::string(40, 'x'));
  EXPECT_FALSE(few.Row(1).num);
}

// --- entrytypes ------------------------------------------------------------------------------

class ConfigEntryTypesTest : public ::testing::Test {
 protected:
  // Field numbers: author 1, title 2, volume 3, number 4, year 5, journal 6.
  store::FieldTable fields =
      FieldsNamed({"author", "title", "volume", "number", "year", "journal"});
  // Each test fills this itself. ListOf returns {999} for an unknown type, so a missing type can
  // be told apart from one whose list is empty.
  store::EntryTypeTable types;

  std::vector<int> ListOf(std::string_view type) const {
    const int number = types.Find(type);
    return number == 0 ? std::vector<int>{999} : types.Row(number).fields;
  }
};

// An empty field table makes the reader fatal before any line is looked at.
TEST_F(ConfigEntryTypesTest, RefusedBeforeAnyField) {
  SectionFixture cfg("article{author}\n}\n");
  store::FieldTable none;
  EXPECT_EQ(FatalMessageOf([&] { ReadEntryTypesSection(cfg.File(), none, types); }),
            "\\entry must appear AFTER \\fields!");
}

// Required fields are stored as positive field numbers and fields inside "<...>" as negative ones.
// Names match in any letter case, and blanks around commas are ignored: "Misc { Title , <Year> ,
// Author }" gives 2, -5, 1.
TEST_F(ConfigEntryTypesTest, OptionalFieldsBetweenAngleBrackets) {
  SectionFixture cfg(
      "article{author,title,<volume,number>,year}\n"
      "Misc { Title , <Year> , Author }\n"
      "}\n"
      "after\n");
  ReadEntryTypesSection(cfg.File(), fields, types);
  ASSERT_EQ(types.Length(), 2);
  EXPECT_EQ(types.Row(1).name, "article");
  EXPECT_THAT(ListOf("article"), ElementsAre(1, 2, -3, -4, 5));
  EXPECT_THAT(ListOf("misc"), ElementsAre(2, -5, 1));
  EXPECT_EQ(cfg.Rest(), "after\n");
}

// The "<" opened on the first line stays in force across the line break until ">", giving volume
// -3, number -4 and year -5. Title after ">" is required again (2). Text after the closing "}" on
// the last line is ignored.
TEST_F(ConfigEntryTypesTest, ListOverTwoLinesKeepsTheOptionalMode) {
  // The continuation line is read as it is: blanks separate, letter case does not matter.
  SectionFixture cfg(
      "article{author,<volume,\n"
      "   Number year>, title}\n"
      "  } closes the section\n"
      "after\n");
  ReadEntryTypesSection(cfg.File(), fields, types);
  EXPECT_THAT(ListOf("article"), ElementsAre(1, -3, -4, -5, 2));
  EXPECT_EQ(cfg.Rest(), "after\n");
}

// A later braced list replaces the whole earlier list. A bare name leaves an existing list alone,
// or creates the type with an empty list ("manual").
TEST_F(ConfigEntryTypesTest, LaterListReplacesEarlierAndBareNameKeepsIt) {
  SectionFixture cfg(
      "book{author,title,year}\n"
      "book{title,<journal>}\n"
      "book\n"
      "manual\n"
      "}\n");
  ReadEntryTypesSection(cfg.File(), fields, types);
  ASSERT_EQ(types.Length(), 2);
  EXPECT_THAT(ListOf("book"), ElementsAre(2, -6));
  EXPECT_TRUE(ListOf("manual").empty());
}

// The unknown name is reported lower-cased, whether it appears on the first line or on a
// continuation line inside angle brackets.
TEST_F(ConfigEntryTypesTest, UndeclaredFieldIsFatal) {
  const std::vector<std::string> sections = {
      "article{author,Jornal}\n}\n",
      "article{author,\n  <JORNAL>}\n}\n",
  };
  for (const std::string& text : sections) {
    SCOPED_TRACE(text);
    SectionFixture cfg(text);
    store::EntryTypeTable fresh;
    EXPECT_EQ(FatalMessageOf([&] { ReadEntryTypesSection(cfg.File(), fields, fresh); }),
              "Undeclared field \"jornal\" in \\entrytypes definition!");
  }
}

// The type table also stops at 36 rows, and once it is full even "type1{author}" is skipped, so
// type1 keeps its empty list. The second part builds 8 × 5 + 1 = 41 field references in one list.
// Only the first 36 are kept, in written order.
TEST_F(ConfigEntryTypesTest, ThirtySixTypesOfThirtySixFieldsAtMost) {
  std::string text;
  for (int i = 1; i <= 37; ++i)
    text += "type" + std::to_string(i) + "\n";
  // Once the table is full every line is passed over, a known type's list included.
  SectionFixture manyTypes(text + "type38{author}\ntype1{author}\n}\n");
  ReadEntryTypesSection(manyTypes.File(), fields, types);
  EXPECT_EQ(types.Length(), 36);
  EXPECT_EQ(types.Find("type37"), 0);
  EXPECT_TRUE(ListOf("type1").empty());

  std::string list = "long{";
  for (int i = 0; i < 8; ++i)
    list += "author,title,<volume,number>,year,";
  SectionFixture longList(list + "journal}\n}\n");
  store::EntryTypeTable one;
  ReadEntryTypesSection(longList.File(), fields, one);
  ASSERT_EQ(one.Length(), 1);
  ASSERT_EQ(one.Row(1).fields.size(), 36u);
  EXPECT_THAT(std::vector<int>(one.Row(1).fields.begin(), one.Row(1).fields.begin() + 5),
              ElementsAre(1, 2, -3, -4, 5));
}

// End of file closes the open list with the fields read so far and raises no error.
TEST_F(ConfigEntryTypesTest, EndOfFileEndsAnUnfinishedList) {
  SectionFixture cfg("article{author,\ntitle");
  ReadEntryTypesSection(cfg.File(), fields, types);
  EXPECT_THAT(ListOf("article"), ElementsAre(1, 2));
}

// --- registers -------------------------------------------------------------------------------

TEST(ConfigRegistersTest, SetsRegisterTexts) {
  // A register is named by the single character before "{", after leading blanks, and Get takes
  // the upper-case form. Escaped braces stay in the text and do not count. Nested braces that
  // balance are kept. A continuation line joins after one blank with its leading white space
  // trimmed. Text after the definition's own closing brace is dropped, and a line with no brace is
  // skipped.
  SectionFixture cfg(
      "  a{text \\{with\\} braces}\n"
      "b{first part\n"
      "\t  second part}\n"
      "0{x{y}z}\n"
      "c{Proceedings of the }\n"
      "d{abc} ignored}\n"
      "# no brace: passed over\n"
      "\tE{\ttabbed}\n"
      "}\n"
      "f{after the section}\n");
  config::MemoryRegisters registers;
  ReadRegistersSection(cfg.File(), registers);

  EXPECT_EQ(registers.Get('A'), "text \\{with\\} braces");
  EXPECT_EQ(registers.Get('B'), "first part second part");
  EXPECT_EQ(registers.Get('0'), "x{y}z");
  // Trailing blanks go before the closing brace is cut, so one written inside stays.
  EXPECT_EQ(registers.Get('C'), "Proceedings of the ");
  EXPECT_EQ(registers.Get('D'), "abc");  // cut at the definition's own closing brace
  EXPECT_EQ(registers.Get('E'), "tabbed");
  // "f{...}" comes after the section's closing brace, so F is never set.
  EXPECT_EQ(registers.Get('F'), "");
  EXPECT_EQ(cfg.Rest(), "f{after the section}\n");
}

// Empty text leaves G's earlier value in place. "#" is not a register name, and a line that starts
// with "{" has no name. The loop checks that no other digit or letter register picked anything up.
TEST(ConfigRegistersTest, EmptyTextAndUnknownNamesChangeNothing) {
  SectionFixture cfg("g{}\n#{hash}\n{no name}\n}\n");
  config::MemoryRegisters registers;
  registers.Set('G', "old");
  ReadRegistersSection(cfg.File(), registers);
  EXPECT_EQ(registers.Get('G'), "old");
  for (char name : std::string("0123456789ABCDEFHIJKLMNOPQRSTUVWXYZ")) {
    EXPECT_EQ(registers.Get(name), "") << name;
  }
}

// The two lines join to 200 + 1 + 100 = 301 characters, and the cut to 255 leaves 200 x's, the
// joining blank and 54 more x's.
TEST(ConfigRegistersTest, TextIsCutTo255AfterItsClosingBraceIsFound) {
  const std::string longText(300, 'x');
  SectionFixture cfg("h{" + longText.substr(0, 200) + "\n" + longText.substr(200) + "}\n}\n");
  config::MemoryRegisters registers;
  ReadRegistersSection(cfg.File(), registers);
  EXPECT_EQ(registers.Get('H'), longText.substr(0, 200) + " " + longText.substr(200, 54));
}

// Set counts whole characters, not bytes: 255 two-byte letters are 510 bytes, and 255 three-byte
// letter-and-mark pairs are 765 bytes.
TEST(ConfigRegistersTest, TextIsCutTo255WholeCharacters) {
  config::MemoryRegisters registers;
  // 300 two-byte letters: 255 of them stay, and no letter loses its second byte.
  std::string umlauts;
  for (int i = 0; i < 300; ++i)
    umlauts += "\xC3\xBC";
  registers.Set('U', umlauts);
  EXPECT_EQ(registers.Get('U'), umlauts.substr(0, 510));
  // A letter with its combining mark counts as one.
  std::string marked;
  for (int i = 0; i < 256; ++i)
    marked += "e\xCC\x81";
  registers.Set('M', marked);
  EXPECT_EQ(registers.Get('M'), marked.substr(0, 255 * 3));
}

// End of file before the definition closes is fatal, and the message names the register in upper
// case. An escaped "\\}" does not close the text.
TEST(ConfigRegistersTest, DefinitionLeftOpenAtEndOfFileIsFatal) {
  struct Case {
    std::string text;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"a{x{y}", "Register string A has unbalanced braces!"},
      {"k{x{y\nmore\n", "Register string K has unbalanced braces!"},
      {"z{only \\} escaped", "Register string Z has unbalanced braces!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SectionFixture cfg(c.text);
    config::MemoryRegisters registers;
    EXPECT_EQ(FatalMessageOf([&] { ReadRegistersSection(cfg.File(), registers); }), c.message);
  }
}

// --- patternformats / dumpformats ------------------------------------------------------------

class ConfigFormatsTest : public ::testing::Test {
 protected:
  // Field numbers: author 1, editor 2, title 3, year 4, journal 5.
  store::FieldTable fields = FieldsNamed({"author", "editor", "title", "year", "journal"});
  // Holds the parsed rows and the string of their hot keys.
  MenuFormatTable table;
};

// Field names are joined by "+", and "entry_name" stands for field 0. A label is quoted and
// optional. A hot key may follow the label; otherwise the first letter of the specification as
// written is used ('e', 'T'). Commas and braces also separate parts. A line with a label but no
// fields adds no row, and blank lines are skipped.
TEST_F(ConfigFormatsTest, ReadsSpecificationLabelAndHotKey) {
  SectionFixture cfg(
      "  author+editor \"Author or editor\" O\n"
      "entry_name+title\n"
      "Title \"Title\"\n"
      "year, \"Year of publication\", y\n"
      "journal{\"Journal\"}J\n"
      "\"a label without fields\"\n"
      "\n"
      "}\n"
      "after\n");
  ReadFormatsSection(cfg.File(), fields, table);

  struct Expected {
    std::vector<int> fields;
    std::string label;
    char hotKey;
  };
  const std::vector<Expected> expected = {
      {{1, 2}, "Author or editor", 'O'}, {{0, 3}, "", 'e'},     {{3}, "Title", 'T'},
      {{4}, "Year of publication", 'y'}, {{5}, "Journal", 'J'},
  };
  ASSERT_EQ(table.rows.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_THAT(table.rows[i].fields, ElementsAreArray(expected[i].fields));
    EXPECT_EQ(table.rows[i].label, expected[i].label);
    EXPECT_EQ(table.rows[i].hotKey, expected[i].hotKey);
  }
  // The hot keys are concatenated in row order.
  EXPECT_EQ(table.hotKeys, "OeTyJ");
  EXPECT_EQ(cfg.Rest(), "after\n");
}

// Three quoted texts after the hot key join the keys on one line; their braces balance on the
// line, so the section goes on after it. A row with fewer quoted texts joins nothing.
TEST_F(ConfigFormatsTest, ReadsKeyJoins) {
  SectionFixture cfg(
      "entry_name \"LaTeX citation\" C \"\\cite{\" \",\" \"}\"\n"
      "entry_name \"Markdown citation\" M \"[@\" \"; @\" \"]\"\n"
      "year \"Year\" Y \"only\" \"two\"\n"
      "entry_name \"Brace\" B \"{\" \" \" \"}\" }\n"
      "after\n");
  ReadFormatsSection(cfg.File(), fields, table);
  // The "only"/"two" row is kept as a row even though it gets no join.
  ASSERT_EQ(table.rows.size(), 4u);
  EXPECT_THAT(table.rows[0].fields, ElementsAre(0));
  EXPECT_EQ(table.rows[0].label, "LaTeX citation");
  EXPECT_EQ(table.rows[0].join, (KeyJoin{"\\cite{", ",", "}"}));
  EXPECT_EQ(table.rows[1].join, (KeyJoin{"[@", "; @", "]"}));
  EXPECT_EQ(table.rows[2].join, std::nullopt);
  EXPECT_EQ(table.rows[2].label, "Year");
  // The section's closing brace after the texts still ends it.
  EXPECT_EQ(table.rows[3].join, (KeyJoin{"{", " ", "}"}));
  EXPECT_EQ(table.hotKeys, "CMYB");
  EXPECT_EQ(cfg.Rest(), "after\n");
}

// Reading clears the old row and hot keys first. Six rows are the most kept: the seventh line is
// passed over before its undeclared field is checked, so nothing is fatal. Hot keys come from each
// specification's first letter, and the repeated 'a' is allowed.
TEST_F(ConfigFormatsTest, RefillsTheTableAndKeepsSixRows) {
  table.rows.push_back({.fields = {4}, .label = "old", .hotKey = 'X'});
  table.hotKeys = "X";
  std::string text;
  for (const char* spec : {"author", "editor", "title", "year", "journal", "author+year"}) {
    text += std::string(spec) + "\n";
  }
  text += "undeclared \"seventh row\" S\n}\n";  // passed over: the table is full
  SectionFixture cfg(text);
  ReadFormatsSection(cfg.File(), fields, table);
  ASSERT_EQ(table.rows.size(), 6u);
  EXPECT_THAT(table.rows[0].fields, ElementsAre(1));
  EXPECT_THAT(table.rows[5].fields, ElementsAre(1, 4));
  EXPECT_EQ(table.hotKeys, "aetyja");
}

// Both failures are fatal: an empty field table, and an undeclared name, which is reported
// lower-cased.
TEST_F(ConfigFormatsTest, Errors) {
  SectionFixture beforeFields("author\n}\n");
  store::FieldTable none;
  EXPECT_EQ(FatalMessageOf([&] { ReadFormatsSection(beforeFields.File(), none, table); }),
            "menu formats must appear AFTER \\fields!");

  SectionFixture undeclared("Author+Jornal \"Who\" W\n}\n");
  EXPECT_EQ(FatalMessageOf([&] { ReadFormatsSection(undeclared.File(), fields, table); }),
            "undeclared field \"jornal\" in menu specification!");
}

// --- skipping --------------------------------------------------------------------------------

TEST(ConfigSkipSectionTest, EndsWhereTheBracesOfTheReadingBalance) {
  struct Case {
    std::string header;
    std::string body;
    // Which pass over the file is being made, which decides whether escaped braces count.
    Reading reading;
    std::string rest;
  };
  const std::vector<Case> cases = {
      // Braces on the header line count.
      {"\\showformat{", "{\\bf{<title>}}\n}\nafter\n", Reading::kFirst, "after\n"},
      {"\\other{}", "next\n", Reading::kFirst, "next\n"},
      {"\\other{{", "}\n}\nafter\n", Reading::kFirst, "after\n"},
      // The first reading counts escaped braces too; the second does not in register sections.
      {"\\registers{", "a{x \\}}\n}\nafter\n", Reading::kFirst, "}\nafter\n"},
      {"\\registers{", "a{x \\}}\n}\nafter\n", Reading::kSecond, "after\n"},
      {"\\myregisters{", "a{x \\{}\n}\nafter\n", Reading::kSecond, "after\n"},
      {"\\other{", "a{x \\}}\n}\nafter\n", Reading::kSecond, "}\nafter\n"},
      {"\\other{", "{\nend of file\n", Reading::kFirst, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header + " / " + c.body);
    SectionFixture cfg(c.body);
    SkipSection(cfg.File(), c.header, c.reading);
    EXPECT_EQ(cfg.Rest(), c.rest);
  }
}

}  // namespace
}  // namespace quarto::config

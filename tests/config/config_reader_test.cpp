#include "config/config_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/environment.h"
#include "config/section_fixture.h"
#include "support/recording_messages.h"

namespace quarto::config {
namespace {

using ::testing::ElementsAre;
using testing::FatalMessageOf;
using testing::RecordingMessages;
using testing::SectionFixture;

class ConfigReaderTest : public ::testing::Test {
 protected:
  void ReadFirst(const std::string& text) {
    SectionFixture cfg(text);
    ReadConfigurationFirst(cfg.File(), config, context);
  }

  std::vector<std::string> FieldNames() const {
    std::vector<std::string> names;
    for (int f = 1; f <= config.fields.Length(); ++f)
      names.push_back(config.fields.Row(f).name);
    return names;
  }

  // What reading kEverySection gives.
  void ExpectEverySectionRead() const {
    EXPECT_THAT(FieldNames(), ElementsAre("author", "title", "year"));
    EXPECT_TRUE(config.fields.Row(1).author);
    EXPECT_TRUE(config.fields.Row(2).cap);
    EXPECT_FALSE(config.fields.Row(2).num);  // the unknown section was passed over
    ASSERT_EQ(config.entryTypes.Length(), 1);
    EXPECT_THAT(config.entryTypes.Row(1).fields, ElementsAre(1, 2, -3));
    EXPECT_TRUE(config.settings.versionSeen);
    EXPECT_FALSE(config.settings.CheckDuplicate);
    EXPECT_EQ(config.defaultSort.mode, 1);
    EXPECT_EQ(config.defaultSort.keyField, "year");
    EXPECT_EQ(config.registers.Get('A'), "register text");
    EXPECT_EQ(config.colours.Get(ColourRole::kEntry, 1), screen::MakeAttr(15, 1));
    EXPECT_EQ(config.colours.Get(ColourRole::kList, 1), screen::MakeAttr(15, 4));
    ASSERT_EQ(config.patternFormats.rows.size(), 1u);
    EXPECT_EQ(config.patternFormats.rows[0].label, "Author");
    ASSERT_EQ(config.dumpFormats.rows.size(), 1u);
    EXPECT_THAT(config.dumpFormats.rows[0].fields, ElementsAre(2, 3));
    EXPECT_EQ(config.dumpFormats.hotKeys, "T");
    EXPECT_THAT(messages.errors, ::testing::IsEmpty());
  }

  Environment environment;
  RecordingMessages messages;
  ConfigReadContext context{environment, messages};
  Config config;
};

// One of every section the first reading knows, and some it passes over.
const std::string kEverySection =
    "Text before any section is ignored { whatever it holds }\n"
    "\\ Fields {\n"
    "  author{author}\n"
    "  title{cap}\n"
    "  year\n"
    "}\n"
    "between sections: \\fields{ is no header here\n"
    "\\no brace: no header\n"
    "\\entrytypes{\n"
    "  article{author,title,<year>}\n"
    "}\n"
    "\\parameters{\n"
    "  version = 1.4e\n"
    "  checkduplicate = off\n"
    "}\n"
    "\\sort{\n"
    "  mode = on\n"
    "  keyfield = year\n"
    "}\n"
    "\\registers{\n"
    "  a{register text}\n"
    "}\n"
    "\\colors{\n"
    "  entry {white on blue}\n"
    "}\n"
    "\\PatternFormats{\n"
    "  author \"Author\" A\n"
    "}\n"
    "\\dumpformats{\n"
    "  title+year \"Title and year\" T\n"
    "}\n"
    "\\showformat{\n"
    "  {\\bf{<title>}}\n"
    "  \\fields{ journal }\n"
    "}\n"
    "\\unknown{\n"
    "  title{num}\n"
    "  \\parameters{ checkduplicate = on }\n"
    "}\n"
    "\\colours{\n"
    "  list {white on red}\n"
    "}\n";

TEST_F(ConfigReaderTest, HandsEachSectionToItsReader) {
  ReadFirst(kEverySection);
  ExpectEverySectionRead();
}

// A tab counts as a blank wherever a blank may stand, in every section: indented lines, the
// header lines and the blanks around "=" and between words.
TEST_F(ConfigReaderTest, TabsCountAsBlanks) {
  std::string tabbed = kEverySection;
  std::replace(tabbed.begin(), tabbed.end(), ' ', '\t');
  ReadFirst(tabbed);
  ExpectEverySectionRead();
}

TEST_F(ConfigReaderTest, RepeatedSectionsAreReadAgain) {
  ReadFirst(
      "\\fields{\n author\n title\n}\n"
      "\\patternformats{\n author \"First\" F\n title \"Second\" S\n}\n"
      "\\fields{\n year\n author{author}\n}\n"
      "\\patternformats{\n year \"Year\" Y\n}\n"
      "\\entrytypes{\n book{author}\n}\n"
      "\\entrytypes{\n misc{year}\n book{title}\n}\n");
  EXPECT_THAT(FieldNames(), ElementsAre("author", "title", "year"));
  EXPECT_TRUE(config.fields.Row(1).author);
  ASSERT_EQ(config.patternFormats.rows.size(), 1u);  // a format section starts the table anew
  EXPECT_EQ(config.patternFormats.hotKeys, "Y");
  ASSERT_EQ(config.entryTypes.Length(), 2);
  EXPECT_THAT(config.entryTypes.Row(1).fields, ElementsAre(2));
  EXPECT_THAT(config.entryTypes.Row(2).fields, ElementsAre(3));
}

// The parameter reaches the entry-type table, whichever section comes first, and also when the
// file ends in a section header that starts nothing.
TEST_F(ConfigReaderTest, TheEntryTypeTableLearnsWhetherUndeclaredTypesAreShown) {
  const std::string types = "\\fields{\n title\n}\n\\entrytypes{\n book{title}\n}\n";
  const std::string shown = "\\parameters{\n undeclaredtypes = show\n}\n";
  struct Case {
    std::string text;
    bool shown;
  };
  const Case cases[] = {
      {types, false},
      {types + "\\parameters{\n undeclaredtypes = skip\n}\n", false},
      {types + shown, true},
      {shown + types, true},
      {shown + types + "\\colours{", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    config = Config();
    ReadFirst(c.text);
    EXPECT_EQ(config.entryTypes.UndeclaredShown(), c.shown);
    EXPECT_EQ(config.entryTypes.OpensEntry("online"), c.shown);
    EXPECT_TRUE(config.entryTypes.OpensEntry("book"));
  }
}

TEST_F(ConfigReaderTest, SectionReadersIgnoreTheHeaderLinesOwnText) {
  ReadFirst("\\fields{title}\nauthor\n}\n");
  EXPECT_THAT(FieldNames(), ElementsAre("author"));
}

TEST_F(ConfigReaderTest, HeaderOnTheLastLineStartsNothing) {
  const std::string formats = "\\fields{\ntitle\n}\n\\patternformats{\ntitle\n}\n";
  // With or without a line break after it; a section that began would empty the table.
  for (const char* last : {"\\patternformats{", "\\patternformats{\n"}) {
    SCOPED_TRACE(last);
    config = Config();
    ReadFirst(formats + last);
    EXPECT_EQ(config.patternFormats.rows.size(), 1u);
  }
  // Entry types before any field would be refused if the section began.
  config = Config();
  EXPECT_EQ(FatalMessageOf([&] { ReadFirst("\\entrytypes{\n"); }), "(no fatal error)");
}

TEST_F(ConfigReaderTest, SectionErrorsAreFatal) {
  struct Case {
    std::string text;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"\\entrytypes{\narticle{author}\n}\n\\fields{\nauthor\n}\n",
       "\\entry must appear AFTER \\fields!"},
      {"\\dumpformats{\nauthor\n}\n\\fields{\nauthor\n}\n",
       "menu formats must appear AFTER \\fields!"},
      {"\\parameters{\nversion = 2.0\n}\n", "Incorrect configuration file version!"},
      {"\\registers{\nq{open {\n", "Register string Q has unbalanced braces!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    config = Config();
    EXPECT_EQ(FatalMessageOf([&] { ReadFirst(c.text); }), c.message);
  }
}

// The second reading hands only "showformat" sections over and stops after a compiled one.
class ConfigSecondReadingTest : public ::testing::Test {
 protected:
  // Reads the section's lines up to its closing "}"; compiles when the first one says so.
  ShowFormatCompiler Compiler() {
    return [this](store::LineReader& file, std::string_view header) {
      headers.emplace_back(header);
      std::string line;
      std::string first;
      while (file.ReadLine(line) && !line.starts_with("}")) {
        if (first.empty()) first = line;
      }
      firstLines.push_back(first);
      return first.find("compiles") != std::string::npos;
    };
  }

  std::vector<std::string> headers;
  std::vector<std::string> firstLines;
};

TEST_F(ConfigSecondReadingTest, CompilesTheFirstGoodShowFormatAndStops) {
  SectionFixture cfg(
      "\\fields{\n title\n}\n"
      // An escaped "{" in a register must not make the section swallow the next one.
      "\\registers{\n a{x \\{}\n}\n"
      "\\showformat{\n fails\n}\n"
      "\t\\showformat\t{\n compiles\n}\n"
      "\\showformat{\n never looked at\n}\n");
  EXPECT_TRUE(ReadConfigurationSecond(cfg.File(), Compiler()));
  EXPECT_THAT(headers, ElementsAre("\\showformat{", "\t\\showformat\t{"));
  EXPECT_THAT(firstLines, ElementsAre(" fails", " compiles"));
  EXPECT_EQ(cfg.Rest(), "\\showformat{\n never looked at\n}\n");
}

TEST_F(ConfigSecondReadingTest, NoShowFormatCompiled) {
  const std::vector<std::string> texts = {
      "\\fields{\n title\n}\n\\other{\n \\showformat{ inside }\n}\n",
      "\\fields{\n title\n}\n\\showformat{\n",  // a header on the last line starts nothing
      "\\showformat{\n fails\n}\n",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    headers.clear();
    SectionFixture cfg(text);
    EXPECT_FALSE(ReadConfigurationSecond(cfg.File(), Compiler()));
    EXPECT_EQ(headers.size(), text.starts_with("\\showformat") ? 1u : 0u);
  }
}

}  // namespace
}  // namespace quarto::config

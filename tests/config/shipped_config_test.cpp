// The configuration shipped with the program reads without a complaint and says what users of
// BibTeX expect.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/environment.h"
#include "config/config_reader.h"
#include "config/derived_tables.h"
#include "support/recording_messages.h"
#include "support/temp_dir.h"

namespace quarto::config {
namespace {

class ShippedConfigTest : public ::testing::Test {
 protected:
  ShippedConfigTest() {
    environment.Set("TMPDIR", tmp.Path().string());
    EXPECT_TRUE(file.Open(std::string(QUARTO_SHIPPED_DATA_DIR) + "/quarto.cfg"));
    ReadConfigurationFirst(file, config, {environment, messages});
    config.fields.MarkAllDeclared();
  }

  int Field(const char* name) const { return config.fields.Find(name); }

  testing::TempDir tmp;
  Environment environment;
  testing::RecordingMessages messages;
  store::LineReader file;
  Config config;
};

// The BibTeX fields keep the numbers they had before the biblatex ones were added, so that
// pattern files, which name fields by number, keep naming the same fields.
TEST_F(ShippedConfigTest, ReadsCleanlyWithBibTeXFieldsFirstAndBiblatexFieldsAfter) {
  EXPECT_TRUE(messages.errors.empty());
  EXPECT_TRUE(config.settings.versionSeen);
  EXPECT_EQ(config.fields.Length(), store::FieldTable::kMaxFields);
  const char* const names[] = {
      "address", "annote", "author",       "booktitle",    "chapter",  "crossref",
      "edition", "editor", "howpublished", "institution",  "journal",  "key",
      "month",   "note",   "number",       "organization", "pages",    "publisher",
      "school",  "series", "title",        "type",         "volume",   "year",
      "doi",     "url",    "isbn",         "issn",         "abstract", "keywords",
      "eprint",  "date",   "journaltitle", "location",     "subtitle", "urldate"};
  for (std::size_t i = 0; i < std::size(names); ++i)
    EXPECT_EQ(Field(names[i]), static_cast<int>(i) + 1) << names[i];

  // Person names, titles capitalised, years and dates compared as numbers; journal names and
  // places as written.
  const struct {
    const char* name;
    bool author, cap, num;
  } flags[] = {
      {"author", true, false, false},        {"editor", true, false, false},
      {"title", false, true, false},         {"booktitle", false, true, false},
      {"subtitle", false, true, false},      {"year", false, false, true},
      {"date", false, false, true},          {"journal", false, false, false},
      {"journaltitle", false, false, false}, {"location", false, false, false},
      {"urldate", false, false, false},
  };
  for (const auto& f : flags) {
    const store::FieldDefinition& row = config.fields.Row(Field(f.name));
    EXPECT_EQ(row.author, f.author) << f.name;
    EXPECT_EQ(row.cap, f.cap) << f.name;
    EXPECT_EQ(row.num, f.num) << f.name;
  }

  EXPECT_EQ(config.entryTypes.Length(), store::EntryTypeTable::kMaxTypes);
  const int article = config.entryTypes.Find("article");
  ASSERT_EQ(article, 1);
  const std::vector<int> required{Field("author"), Field("title"), Field("journal"), Field("year")};
  const std::vector<int>& fields = config.entryTypes.Row(article).fields;
  ASSERT_GE(fields.size(), required.size());
  EXPECT_EQ(std::vector<int>(fields.begin(), fields.begin() + 4), required);
  EXPECT_EQ(fields[4], -Field("volume"));
}

// The 14 BibTeX types come first; every biblatex type the manual lists as standard is declared
// with its required fields, biblatex's date among them and the year beside it as optional.
TEST_F(ShippedConfigTest, BibTeXAndBiblatexEntryTypes) {
  const char* const bibtex[] = {"article",       "book",         "booklet",       "conference",
                                "inbook",        "incollection", "inproceedings", "manual",
                                "mastersthesis", "misc",         "phdthesis",     "proceedings",
                                "techreport",    "unpublished"};
  for (std::size_t i = 0; i < std::size(bibtex); ++i)
    EXPECT_EQ(config.entryTypes.Find(bibtex[i]), static_cast<int>(i) + 1) << bibtex[i];

  const struct {
    const char* type;
    std::vector<const char*> required;
  } biblatex[] = {
      {"online", {"author", "title", "date", "url"}},
      {"electronic", {"author", "title", "date", "url"}},
      {"software", {"author", "title", "date"}},
      {"dataset", {"author", "title", "date"}},
      {"thesis", {"author", "title", "type", "institution", "date"}},
      {"report", {"author", "title", "type", "institution", "date"}},
      {"patent", {"author", "title", "number", "date"}},
      {"periodical", {"editor", "title", "date"}},
      {"suppperiodical", {"author", "title", "journaltitle", "date"}},
      {"review", {"author", "title", "journaltitle", "date"}},
      {"mvbook", {"author", "title", "date"}},
      {"bookinbook", {"author", "title", "booktitle", "date"}},
      {"suppbook", {"author", "title", "booktitle", "date"}},
      {"collection", {"editor", "title", "date"}},
      {"mvcollection", {"editor", "title", "date"}},
      {"suppcollection", {"author", "title", "booktitle", "date"}},
      {"reference", {"editor", "title", "date"}},
      {"mvreference", {"editor", "title", "date"}},
      {"inreference", {"author", "title", "booktitle", "date"}},
      {"mvproceedings", {"title", "date"}},
      {"standard", {"title", "organization", "date"}},
  };
  for (const auto& t : biblatex) {
    const int type = config.entryTypes.Find(t.type);
    ASSERT_GT(type, static_cast<int>(std::size(bibtex))) << t.type;
    std::vector<int> required;
    bool yearOptional = false;
    for (int field : config.entryTypes.Row(type).fields) {
      if (field > 0) required.push_back(field);
      if (field == -Field("year")) yearOptional = true;
    }
    std::vector<int> expected;
    for (const char* name : t.required)
      expected.push_back(Field(name));
    EXPECT_EQ(required, expected) << t.type;
    EXPECT_TRUE(yearOptional) << t.type;
  }
  // A set only gathers other entries: it has no fields of its own.
  ASSERT_GT(config.entryTypes.Find("set"), 0);
  EXPECT_TRUE(config.entryTypes.Row(config.entryTypes.Find("set")).fields.empty());
}

// The tables hold 36 fields, 36 types and 36 fields a type; what goes beyond is dropped without
// a word. So every name the file declares must have arrived: each field line is a row, each type
// is a row, and each type's list (over several lines too) has every field it names.
TEST_F(ShippedConfigTest, EveryDeclarationFitsTheTables) {
  std::ifstream in(std::string(QUARTO_SHIPPED_DATA_DIR) + "/quarto.cfg");
  ASSERT_TRUE(in);
  std::string section;
  int declaredFields = 0;
  std::string typesText;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("\\")) {
      section = line;
      continue;
    }
    if (line == "}") {
      section.clear();
      continue;
    }
    if (section == "\\fields{" && !line.empty()) ++declaredFields;
    if (section == "\\entrytypes{") typesText += line + "\n";
  }
  EXPECT_EQ(config.fields.Length(), declaredFields);

  // Each type: its name, "{", the field names separated by blanks, commas and line breaks, "}".
  int declaredTypes = 0;
  for (std::size_t at = 0; (at = typesText.find_first_not_of(" \n", at)) != std::string::npos;) {
    const std::size_t open = typesText.find('{', at);
    const std::size_t close = typesText.find('}', open);
    ASSERT_NE(close, std::string::npos) << typesText.substr(at);
    const std::string name = typesText.substr(at, open - at);
    ++declaredTypes;
    int named = 0;
    const std::string list = typesText.substr(open + 1, close - open - 1);
    for (std::size_t word = 0;
         (word = list.find_first_not_of(" ,\n<>", word)) != std::string::npos;) {
      ++named;
      word = list.find_first_of(" ,\n", word);
    }
    const int type = config.entryTypes.Find(name);
    ASSERT_GT(type, 0) << name;
    EXPECT_EQ(static_cast<int>(config.entryTypes.Row(type).fields.size()), named) << name;
    EXPECT_LE(named, store::EntryTypeTable::kMaxFieldsPerType) << name;
    at = close + 1;
  }
  EXPECT_EQ(config.entryTypes.Length(), declaredTypes);
}

TEST_F(ShippedConfigTest, ParametersFormatsAndSortSection) {
  EXPECT_EQ(config.settings.AuxDir, "[bibdir];" + tmp.Path().string() + "/");
  EXPECT_EQ(config.settings.EditFieldsMode, 3);
  // The shipped file turns on what is off when the parameter is missing, and the other way.
  EXPECT_TRUE(config.settings.ShowAccents);
  EXPECT_FALSE(config.settings.RewriteEntries);
  EXPECT_EQ(config.settings.newEntryStyle, NewEntryStyle::kFile);
  EXPECT_TRUE(config.settings.ShowUndeclaredTypes);
  // The entry-type table, which every reader of headers asks, knows it.
  EXPECT_TRUE(config.entryTypes.OpensEntry("online"));
  EXPECT_FALSE(config.entryTypes.OpensEntry("string"));
  EXPECT_EQ(ResolveOverviewFields(config.settings.OverviewFields, config.fields),
            (std::vector<int>{Field("author"), Field("year"), Field("title")}));
  EXPECT_EQ(config.patternFormats.rows.size(), 4u);
  EXPECT_EQ(config.settings.KeyPattern, "[auth][year]");
  // Four field groups, then the two that join keys into citations.
  ASSERT_EQ(config.dumpFormats.rows.size(), 6u);
  EXPECT_EQ(config.dumpFormats.rows[3].join, std::nullopt);
  EXPECT_EQ(config.dumpFormats.rows[4].join, (KeyJoin{"\\cite{", ",", "}"}));
  EXPECT_EQ(config.dumpFormats.rows[5].join, (KeyJoin{"[@", "; @", "]"}));
  EXPECT_EQ(config.dumpFormats.hotKeys, "ATYKCM");
  EXPECT_EQ(config.patternFormats.rows[0].fields,
            (std::vector<int>{Field("author"), Field("editor")}));
  EXPECT_EQ(config.defaultSort.mode, 0);
  EXPECT_FALSE(config.registers.Get('A').empty() && config.registers.Get('1').empty());
}

TEST_F(ShippedConfigTest, ColoursAreTheDefaultSchemeAndADisplayFormatFollows) {
  Colours defaults;
  InstallColourScheme(defaults, true);
  EXPECT_EQ(config.colours.roles, defaults.roles);

  store::LineReader second;
  ASSERT_TRUE(second.Open(std::string(QUARTO_SHIPPED_DATA_DIR) + "/quarto.cfg"));
  std::string sectionText;
  EXPECT_TRUE(ReadConfigurationSecond(second, [&](store::LineReader& f, std::string_view) {
    std::string line;
    while (f.ReadLine(line))
      sectionText += line + "\n";
    return true;
  }));
  EXPECT_NE(sectionText.find("<title>"), std::string::npos);
}

}  // namespace
}  // namespace quarto::config

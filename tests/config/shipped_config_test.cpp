// The configuration shipped with the program reads without a complaint and says what users of
// BibTeX expect.
#include <gtest/gtest.h>

#include <string>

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

TEST_F(ShippedConfigTest, ReadsCleanlyWithVersionAndStandardVocabulary) {
  EXPECT_TRUE(messages.errors.empty());
  EXPECT_TRUE(config.settings.versionSeen);
  EXPECT_EQ(config.fields.Length(), 31);
  for (const char* name :
       {"address",  "annote",       "author",      "booktitle", "chapter", "crossref", "edition",
        "editor",   "howpublished", "institution", "journal",   "key",     "month",    "note",
        "number",   "organization", "pages",       "publisher", "school",  "series",   "title",
        "type",     "volume",       "year",        "doi",       "url",     "isbn",     "issn",
        "abstract", "keywords",     "eprint"}) {
    EXPECT_GT(Field(name), 0) << name;
  }
  EXPECT_TRUE(config.fields.Row(Field("author")).author);
  EXPECT_TRUE(config.fields.Row(Field("editor")).author);
  EXPECT_TRUE(config.fields.Row(Field("title")).cap);
  EXPECT_TRUE(config.fields.Row(Field("booktitle")).cap);
  EXPECT_TRUE(config.fields.Row(Field("year")).num);
  EXPECT_FALSE(config.fields.Row(Field("journal")).cap);

  EXPECT_EQ(config.entryTypes.Length(), 14);
  const int article = config.entryTypes.Find("article");
  ASSERT_GT(article, 0);
  const std::vector<int> required{Field("author"), Field("title"), Field("journal"), Field("year")};
  const std::vector<int>& fields = config.entryTypes.Row(article).fields;
  ASSERT_GE(fields.size(), required.size());
  EXPECT_EQ(std::vector<int>(fields.begin(), fields.begin() + 4), required);
  EXPECT_EQ(fields[4], -Field("volume"));
}

TEST_F(ShippedConfigTest, ParametersFormatsAndSortSection) {
  EXPECT_EQ(config.settings.AuxDir, "[bibdir];" + tmp.Path().string() + "/");
  EXPECT_EQ(config.settings.EditFieldsMode, 3);
  // The shipped file turns on what is off when the parameter is missing, and the other way.
  EXPECT_TRUE(config.settings.ShowAccents);
  EXPECT_FALSE(config.settings.RewriteEntries);
  EXPECT_EQ(config.settings.newEntryStyle, NewEntryStyle::kFile);
  EXPECT_EQ(ResolveOverviewFields(config.settings.OverviewFields, config.fields),
            (std::vector<int>{Field("author"), Field("year"), Field("title")}));
  EXPECT_EQ(config.patternFormats.rows.size(), 4u);
  EXPECT_EQ(config.dumpFormats.rows.size(), 4u);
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

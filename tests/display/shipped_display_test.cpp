// The shipped configuration shows a typical article and a typical book the way a BibTeX user
// wants to read them: key on the top edge and type on the bottom edge of the frame, then who,
// what, where and when, each on a line of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/environment.h"
#include "config/config_reader.h"
#include "display/entry_display.h"
#include "display/show_format_compiler.h"
#include "screen/screen.h"
#include "store/reader.h"
#include "support/recording_messages.h"
#include "support/temp_dir.h"

namespace quarto::display {
namespace {

class ShippedDisplayTest : public ::testing::Test {
 protected:
  ShippedDisplayTest() {
    const std::string path = std::string(QUARTO_SHIPPED_DATA_DIR) + "/quarto.cfg";
    store::LineReader first;
    EXPECT_TRUE(first.Open(path));
    config::ReadConfigurationFirst(first, config, {environment, messages});
    config.fields.MarkAllDeclared();
    store::LineReader second;
    EXPECT_TRUE(second.Open(path));
    EXPECT_TRUE(config::ReadConfigurationSecond(
        second, MakeShowFormatCompiler(config.fields, config.entryTypes, showFormat)));
  }

  // Reads the one entry of `bibText` and draws it; the rows of the view, 3 to 24.
  std::vector<std::string> Draw(const std::string& bibText) {
    const std::string file = dir.Write("refs.bib", bibText);
    store::ReadingState state;
    EXPECT_TRUE(state.Open(file));
    std::string header;
    EXPECT_TRUE(state.bibText.ReadLine(header));
    store::ReadContext reading(state, config.fields);
    store::Entry entry;
    store::ReadEntry(entry, header, true, reading);

    screen::Screen screen;
    EntryDisplay display({screen, config.fields, config.entryTypes, showFormat, config.settings,
                          config.colours, messages});
    display.DrawEntry(entry, {.fileName = file}, {});
    frameTop = screen.RowText(2);
    frameBottom = screen.RowText(25);
    std::vector<std::string> rows;
    for (int row = 3; row <= 24; ++row)
      rows.push_back(screen.RowText(row));
    return rows;
  }

  // The row (from 0) holding `text`; -1 when none does.
  static int RowOf(const std::vector<std::string>& rows, const std::string& text) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].find(text) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
  }

  testing::TempDir dir;
  Environment environment;
  testing::RecordingMessages messages;
  config::Config config;
  ShowFormat showFormat;
  std::string frameTop;
  std::string frameBottom;
};

TEST_F(ShippedDisplayTest, ArticleShowsAuthorsTitleJournalAndYearOnTheirOwnLines) {
  const auto rows = Draw(
      "@article{knuth:1984,\n  author = {Donald E. Knuth},\n  title = {Literate Programming},\n"
      "  journal = {The Computer Journal},\n  volume = 27,\n  number = 2,\n"
      "  pages = {97--111},\n  year = 1984,\n  doi = {10.1093/comjnl/27.2.97}\n}\n");
  EXPECT_NE(frameTop.find("knuth:1984"), std::string::npos) << frameTop;
  EXPECT_NE(frameBottom.find("article"), std::string::npos) << frameBottom;
  const int author = RowOf(rows, "Donald E. Knuth");
  const int title = RowOf(rows, "Literate Programming");
  const int journal = RowOf(rows, "The Computer Journal 27(2): 97--111");
  const int year = RowOf(rows, "1984");
  const int doi = RowOf(rows, "10.1093/comjnl/27.2.97");
  EXPECT_GE(author, 0);
  EXPECT_LT(author, title);
  EXPECT_LT(title, journal);
  EXPECT_LT(journal, year);
  EXPECT_LT(year, doi);
  EXPECT_TRUE(messages.errors.empty());
}

TEST_F(ShippedDisplayTest, BookShowsPublisherAddressAndEdition) {
  const auto rows = Draw(
      "@book{lamport:1994,\n  author = {Leslie Lamport},\n"
      "  title = {A Document Preparation System},\n  publisher = {Addison-Wesley},\n"
      "  address = {Reading, Massachusetts},\n  edition = {Second},\n  year = 1994\n}\n");
  EXPECT_NE(frameTop.find("lamport:1994"), std::string::npos) << frameTop;
  const int author = RowOf(rows, "Leslie Lamport");
  const int title = RowOf(rows, "A Document Preparation System");
  const int publisher = RowOf(rows, "Addison-Wesley, Reading, Massachusetts");
  const int year = RowOf(rows, "1994");
  EXPECT_GE(author, 0);
  EXPECT_LT(author, title);
  EXPECT_LT(title, publisher);
  EXPECT_LT(publisher, year);
  EXPECT_GE(RowOf(rows, "Second"), 0);
}

}  // namespace
}  // namespace quarto::display

// The shipped configuration shows a typical article and a typical book the way a BibTeX user
// wants to read them: key on the top edge and type on the bottom edge of the frame, then who,
// what, where and when, each on a line of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/environment.h"
#include "common/text.h"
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

  // Reads the one entry of `bibText`.
  store::Entry Read(const std::string& bibText) {
    const std::string file = dir.Write("refs.bib", bibText);
    store::ReadingState state;
    EXPECT_TRUE(state.Open(file));
    std::string header;
    EXPECT_TRUE(state.bibText.ReadLine(header));
    store::ReadContext reading(state, config.fields);
    store::Entry entry;
    store::ReadEntry(entry, header, true, reading);
    fileName = file;
    return entry;
  }

  // Reads the one entry of `bibText` and draws it; the rows of the view, 3 to 24.
  std::vector<std::string> Draw(const std::string& bibText, const DrawRequest& request = {}) {
    store::Entry entry = Read(bibText);
    screen::Screen screen;
    EntryDisplay display({screen, config.fields, config.entryTypes, showFormat, config.settings,
                          config.colours, messages});
    lastLine = display.DrawEntry(entry, {.fileName = fileName}, request);
    frameTop = screen.RowText(2);
    frameBottom = screen.RowText(25);
    std::vector<std::string> rows;
    for (int row = 3; row <= 24; ++row)
      rows.push_back(screen.RowText(row));
    return rows;
  }

  // Every display line of `entry`, the view scrolled a page at a time.
  std::vector<std::string> AllLines(store::Entry& entry) {
    constexpr int kViewRows = 22;
    screen::Screen screen;
    EntryDisplay display({screen, config.fields, config.entryTypes, showFormat, config.settings,
                          config.colours, messages});
    std::vector<std::string> lines;
    for (int top = 0;; top += kViewRows) {
      const int last = display.DrawEntry(entry, {}, {.top = top});
      for (int line = top + 1; line <= std::min(last, top + kViewRows); ++line)
        lines.push_back(screen.RowText(line - top + 2));
      if (last <= top + kViewRows) return lines;
    }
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
  std::string fileName;
  std::string frameTop;
  std::string frameBottom;
  int lastLine = 0;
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

// Entries of biblatex and of today's exports: date stands where the year would, journaltitle
// where the journal would, location where the address would; a subtitle follows its title; the
// newer kinds of work say what they are; and a field shown in its own place by the BibTeX layout
// wins, the other one then listed with its name below.
TEST_F(ShippedDisplayTest, BiblatexFieldsStandWhereTheBibTeXOnesWould) {
  const struct {
    const char* name;
    const char* bib;
    std::vector<const char*> lines;  // texts found on rows in this order
  } cases[] = {
      {"date, journaltitle, subtitle",
       "@article{nietzsche, author={Friedrich Nietzsche}, title={Vom Nutzen},\n"
       "  subtitle={Eine Betrachtung}, journaltitle={Werke}, volume=2, pages={1--100},\n"
       "  date={1874}, location={Leipzig}}\n",
       {"Friedrich Nietzsche", "Vom Nutzen. Eine Betrachtung", "Werke 2: 1--100", "Leipzig",
        "1874"}},
      {"a year wins over a date",
       "@book{both, author={A. Author}, title={Book}, publisher={Pub}, location={Place},\n"
       "  year={1999}, date={1999-05-01}}\n",
       {"A. Author", "Book", "Pub, Place", "1999", "Date: 1999-05-01"}},
      {"an address wins over a location",
       "@book{both, author={A. Author}, title={Book}, publisher={Pub}, address={Addr},\n"
       "  location={Loc}, year={2000}}\n",
       {"Pub, Addr", "2000", "Location: Loc"}},
      {"a journal wins over a journaltitle",
       "@article{j, author={A. Author}, title={Paper}, journal={Jour}, journaltitle={Long},\n"
       "  year={1990}}\n",
       {"Paper", "Jour", "1990", "Journaltitle: Long"}},
      {"a month beside a date without a year",
       "@article{m, author={A. Author}, title={Paper}, journaltitle={Jour}, month={May},\n"
       "  date={1990-05}}\n",
       {"Jour", "1990-05", "Month: May"}},
      {"online: where and when visited",
       "@online{web, author={A. Author}, title={Page}, url={https://example.org/a},\n"
       "  urldate={2024-01-02}, date={2023}}\n",
       {"A. Author", "Page", "https://example.org/a (visited 2024-01-02)", "2023"}},
      {"thesis",
       "@thesis{t, author={A. Author}, title={Thesis}, type={PhD thesis}, institution={Uni},\n"
       "  date={2010}}\n",
       {"Thesis", "PhD thesis, Uni", "2010"}},
      {"report without a type",
       "@report{r, author={A. Author}, title={Results}, institution={Lab}, number={42},\n"
       "  date={2001}}\n",
       {"Results", "Report 42, Lab", "2001"}},
      {"patent",
       "@patent{p, author={A. Author}, title={Gadget}, number={US 123}, location={USA},\n"
       "  date={1999-12-31}}\n",
       {"Gadget", "Patent US 123", "USA", "1999-12-31"}},
      {"dataset",
       "@dataset{d, author={A. Author}, title={Data}, organization={Org}, publisher={Pub},\n"
       "  date={2020}}\n",
       {"Data", "Dataset, Org", "Pub", "2020"}},
      {"software",
       "@software{s, author={A. Author}, title={Tool}, howpublished={GitHub},\n"
       "  url={https://example.org/t}, date={2022}}\n",
       {"Tool", "Software", "GitHub", "2022", "Url: https://example.org/t"}},
      {"BibTeX technical report as before",
       "@techreport{tr, author={A. Author}, title={Memo}, institution={MIT}, number={7},\n"
       "  year={1980}}\n",
       {"Memo", "Technical report 7, MIT", "1980"}},
  };
  for (const auto& c : cases) {
    const auto rows = Draw(c.bib);
    int previous = -1;
    for (const char* text : c.lines) {
      const int row = RowOf(rows, text);
      EXPECT_GT(row, previous) << c.name << ": " << text;
      previous = std::max(previous, row);
    }
    EXPECT_TRUE(messages.errors.empty()) << c.name;
  }
}

// The longest word (at most 40 bytes) among the first 200 bytes of a value; empty when none.
// A word cut off at the 200th byte is not taken.
std::string LongestWord(std::string_view value) {
  constexpr std::size_t kLooked = 200;
  const bool cut = value.size() > kLooked;
  value = value.substr(0, kLooked);
  std::string longest;
  std::size_t at = 0;
  while ((at = value.find_first_not_of(" \t\r\n", at)) != std::string_view::npos) {
    const std::size_t end = std::min(value.find_first_of(" \t\r\n", at), value.size());
    const std::string_view word = value.substr(at, end - at);
    if (word.size() > longest.size() && word.size() <= 40 && !(cut && end == value.size()))
      longest = std::string(word);
    at = end;
  }
  return longest;
}

// Whatever combination of fields an entry of a real file has, the display format shows every
// declared field it holds somewhere: in its own place or, failing that, listed with its name.
TEST_F(ShippedDisplayTest, EveryDeclaredFieldOfRealEntriesIsShown) {
  config.settings.ShowAccents = false;  // values show as the file writes them
  int entries = 0;
  for (const char* name : {"biblatex-examples.bib", "xampl.bib"}) {
    std::ifstream in(std::string(QUARTO_TEST_DATA_DIR) + "/corpus/" + name, std::ios::binary);
    ASSERT_TRUE(in) << name;
    std::vector<std::string> chunks;
    for (std::string line; std::getline(in, line);) {
      if (line.starts_with("@")) chunks.emplace_back();
      if (!chunks.empty()) chunks.back() += line + "\n";
    }
    for (const std::string& chunk : chunks) {
      const std::string type = text::Lower(chunk.substr(1, chunk.find_first_of("{(") - 1));
      if (config.entryTypes.Find(type) == 0) continue;
      store::Entry entry = Read(chunk);
      ++entries;
      std::string shown;
      for (const std::string& line : AllLines(entry))
        shown += line + "\n";
      for (int f = 1; f <= config.fields.DeclaredLength(); ++f) {
        const std::string word = LongestWord(entry.Value(f));
        if (word.empty()) continue;
        EXPECT_NE(shown.find(word), std::string::npos)
            << entry.key << ": " << config.fields.Row(f).name << " (" << word << ") not shown\n"
            << shown;
      }
    }
  }
  EXPECT_GT(entries, 60);
  EXPECT_TRUE(messages.errors.empty());
}

// A biblatex entry of the corpus in the view of every field (Alt+V): all 19 of its fields, most
// of which the configuration may not declare, each with its name and in the file's order. The
// view is scrolled through to see them all.
TEST_F(ShippedDisplayTest, EveryFieldViewListsAllFieldsOfABiblatexEntryInFileOrder) {
  const std::string corpus =
      dir.Read(std::string(QUARTO_TEST_DATA_DIR) + "/corpus/biblatex-examples.bib");
  const std::size_t start = corpus.find("@inbook{nietzsche:historie,");
  ASSERT_NE(start, std::string::npos);
  const std::size_t end = corpus.find("\n}\n", start);
  ASSERT_NE(end, std::string::npos);
  const std::string entryText = corpus.substr(start, end + 3 - start);

  std::vector<std::string> names;
  for (int top = 0; top == 0 || top < lastLine; top += 22) {
    for (const std::string& row : Draw(entryText, {.top = top, .viewMode = 0})) {
      // A line that starts a field: "Name: value" from the view's first column.
      const std::string_view inside = std::string_view(row).substr(1);
      std::size_t letters = 0;
      while (letters < inside.size() && std::isalpha(static_cast<unsigned char>(inside[letters])))
        ++letters;
      if (letters > 0 && std::isupper(static_cast<unsigned char>(inside[0])) &&
          inside.substr(letters, 2) == ": ") {
        names.emplace_back(inside.substr(0, letters));
      }
    }
  }
  const std::vector<std::string> expected = {
      "Title",     "Date",           "Author",     "Booktitle",  "Bookauthor", "Editor", "Subtitle",
      "Maintitle", "Mainsubtitle",   "Volume",     "Publisher",  "Location",   "Pages",  "Langid",
      "Sorttitle", "Indexsorttitle", "Indextitle", "Shorttitle", "Annotation"};
  EXPECT_EQ(names, expected);
}

// An entry the format shows nothing of (a biblatex set: neither its type nor its fields are
// declared) shows its fields with their names instead of an empty view.
TEST_F(ShippedDisplayTest, AnEntryTheFormatShowsNothingOfShowsItsFieldsWithTheirNames) {
  const auto rows = Draw(
      "@set{stdmodel,\n  entryset = {glashow,weinberg,salam},\n"
      "  annotation = {A set with three members.},\n}\n");
  const int entryset = RowOf(rows, "Entryset: glashow,weinberg,salam");
  const int annotation = RowOf(rows, "Annotation: A set with three members.");
  EXPECT_GE(entryset, 0);
  EXPECT_GT(annotation, entryset);
  // An entry the format does show gets no such list.
  const auto article = Draw("@article{a, title={Shown}, langid={english}}\n");
  EXPECT_GE(RowOf(article, "Shown"), 0);
  EXPECT_EQ(RowOf(article, "Langid"), -1);
}

}  // namespace
}  // namespace quarto::display

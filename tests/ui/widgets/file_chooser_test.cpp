/*
 * Tests the file chooser that lists wildcard matches of a file name in a framed two-column page.
 * These tests check how long matches are shortened to fit a 37-cell column, which answer each key
 * or click produces, where the frame and items land on screen, and that the name resolver fills in
 * the picked match. The fixture scripts the keys into a fake terminal before each call. It records
 * the first screen presented during that call, so that screen shows the page as it waits for its
 * first key.
 */
#include "ui/widgets/file_chooser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/unicode.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "store/resolve_file_name.h"
#include "support/current_directory.h"
#include "support/fake_clock.h"
#include "support/recording_messages.h"
#include "support/scripted_terminal.h"
#include "support/temp_dir.h"

namespace quarto::ui {
namespace {

using store::ChooserAnswer;
using AnswerKind = ChooserAnswer::Kind;

// Concatenates `times` copies of `text`; a count of zero or less gives an empty string.
std::string Repeated(std::string_view text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i)
    repeated += text;
  return repeated;
}

// A match longer than 37 cells keeps its last 35 cells behind "..". For example, 38 letters become
// ".." plus the final 35, which is 37 cells.
TEST(ShownMatchTest, LongMatchesKeepTheirEndInTheCell) {
  const std::string fits(37, 'a');
  const std::string longer = "/home/someone/papers/" + std::string(30, 'x') + "/refs.bib";
  const struct {
    std::string match;
    std::string shown;
  } cases[] = {
      {"/tmp/a.bib", "/tmp/a.bib"},
      {fits, fits},
      {fits + "b", ".." + std::string(34, 'a') + "b"},
      {longer, ".." + longer.substr(longer.size() - 35)},
      // Cells, not bytes: 37 two-byte letters fit; a wide character is never halved.
      {Repeated("\u00FC", 37), Repeated("\u00FC", 37)},
      {"x" + Repeated("\u00FC", 37), ".." + Repeated("\u00FC", 35)},
      {Repeated("\u4E2D", 19) + "x", ".." + Repeated("\u4E2D", 17) + "x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShownMatch(c.match), c.shown) << c.match;
    // Counts display cells rather than bytes, so wide and multi-byte characters are checked
    // against the same 37-cell limit.
    EXPECT_LE(text::CellsOf(ShownMatch(c.match)), 37);
  }
  // The long match is 60 characters and shows as ".." plus its last 35, so its final 8 characters
  // start at offset 29 of the 37.
  EXPECT_EQ(ShownMatch(longer).substr(29), "refs.bib");
}

class FileChooserTest : public ::testing::Test {
 protected:
  FileChooserTest() { config::InstallColourScheme(colours, true); }

  // The keys are queued before the mark is taken, so the mark indexes the first screen presented
  // while the chooser waits.
  ChooserAnswer Offer(const std::vector<std::string>& page, int pageNumber, bool morePages,
                      std::string_view keys) {
    terminal.Append(keys);
    mark = terminal.Presented().size();
    const ChooserAnswer answer = chooser(page, pageNumber, morePages);
    // Every scripted key must be consumed; a leftover key means the chooser returned earlier than
    // the case expects.
    EXPECT_EQ(terminal.Remaining(), 0u) << keys;
    return answer;
  }
  const testing::PresentedScreen& Shown() const { return terminal.Presented().at(mark); }
  std::string ShownText(int row, int column, int length) const {
    return Shown().RowText(row).substr(static_cast<std::size_t>(column - 1),
                                       static_cast<std::size_t>(length));
  }

  testing::ScriptedTerminal terminal;
  testing::FakeClock clock;
  screen::Screen screen;
  screen::Keyboard keyboard{terminal, screen, clock};
  config::Colours colours;
  int shadowKind = 2;
  std::vector<std::string> helpTopics;
  // The help callback only records topics, so F1 can be checked without drawing a help page.
  ChooseListContext context{screen, keyboard, colours, shadowKind,
                            [this](const std::string& topic) { helpTopics.push_back(topic); }};
  store::FileChooser chooser = MakeFileChooser(context);
  std::size_t mark = 0;
};

// Items fill rows 4 and 5 across two columns. A click at column 41 on row 4 is the second item,
// and column 5 on row 6 hits the "[PgDn]" label on the frame's bottom edge.
TEST_F(FileChooserTest, AnswersForOnePage) {
  const std::vector<std::string> page = {"/d/a.bib", "/d/b.bib", "/d/c.bib"};
  const struct {
    bool morePages;
    const char* keys;
    AnswerKind kind;
    std::size_t index;
  } cases[] = {
      {true, "<Enter>", AnswerKind::kChosen, 0},
      {true, "<Right><Enter>", AnswerKind::kChosen, 1},
      {false, "<Down><Space>", AnswerKind::kChosen, 2},
      {false, "<Click 41,4>", AnswerKind::kChosen, 1},
      {true, "<PgDn>", AnswerKind::kNextPage, 0},
      {true, "<Click 5,6>", AnswerKind::kNextPage, 0},
      {false, "<PgDn><Esc>", AnswerKind::kEscape, 0},
      // There is never a page to go back to.
      {true, "<PgUp><Esc>", AnswerKind::kEscape, 0},
  };
  for (const auto& c : cases) {
    const ChooserAnswer answer = Offer(page, 3, c.morePages, c.keys);
    EXPECT_EQ(answer.kind, c.kind) << c.keys;
    EXPECT_EQ(answer.index, c.index) << c.keys;
  }
}

TEST_F(FileChooserTest, PageShownInTwoColumnsOf37) {
  const std::string longMatch = "/home/someone/papers/" + std::string(30, 'x') + "/refs.bib";
  const std::vector<std::string> page = {"/d/a.bib", longMatch, "/d/c.bib"};
  // F1 records the help topic and leaves the page open, so Right and Enter still choose item 1.
  EXPECT_EQ(Offer(page, 2, true, "<F1><Right><Enter>").index, 1u);

  // Frame from column 2 to 78 (2 * 37 + 3 wide), 2 rows of items.
  EXPECT_EQ(Shown().CellAt(2, 3).character, U'╔');
  EXPECT_EQ(Shown().CellAt(78, 3).character, U'╗');
  EXPECT_EQ(Shown().CellAt(78, 6).character, U'╝');
  // The first column starts at column 4, inside the frame, and the second at column 41.
  EXPECT_EQ(ShownText(4, 4, 37), "/d/a.bib" + std::string(29, ' '));
  EXPECT_EQ(ShownText(4, 41, 37), ShownMatch(longMatch));
  EXPECT_EQ(ShownText(4, 70, 8), "refs.bib");
  EXPECT_EQ(ShownText(5, 4, 8), "/d/c.bib");
  // The page number on the frame, and the next-page label.
  EXPECT_EQ(ShownText(3, 69, 8), "(page 2)");
  EXPECT_EQ(ShownText(6, 4, 6), "[PgDn]");
  EXPECT_EQ(helpTopics, std::vector<std::string>{"Choose One, several columns, PgDn"});
}

// Forty items need 20 rows, rows 4 to 23, which puts the frame's bottom on row 24, the screen's
// last usable row.
TEST_F(FileChooserTest, FullPageOfFortyFitsTheScreen) {
  std::vector<std::string> page;
  for (int i = 1; i <= 40; ++i)
    page.push_back("/d/file" + std::to_string(i) + ".bib");
  EXPECT_EQ(Offer(page, 1, false, "<End><Enter>").index, 39u);
  // 20 rows of items: the frame's bottom on row 24; the last match bottom right.
  EXPECT_EQ(Shown().CellAt(2, 24).character, U'╚');
  EXPECT_EQ(ShownText(23, 41, 13), "/d/file40.bib");
  // No paging: nothing on the top right.
  EXPECT_EQ(ShownText(3, 69, 8), std::string(8, '\xCD'));
}

// Only the three .bib files match "*.bib", and Right moves the highlight to beta.bib. The resolver
// then replaces the pattern with that match's full path in the current directory.
TEST_F(FileChooserTest, CompletesAWildcardNameWithThePick) {
  testing::TempDir dir;
  for (const char* name : {"alpha.bib", "beta.bib", "gamma.bib", "notes.txt"})
    dir.Write(name, "@misc{x,}\n");
  testing::CurrentDirectory inside(dir.Path());
  testing::RecordingMessages messages;

  std::string name = "*.bib";
  terminal.Append("<Right><Enter>");
  store::ResolveFileName(name, ".bib", "", store::FileAccess::kRead, messages, chooser);
  EXPECT_EQ(name, (std::filesystem::current_path() / "beta.bib").string());

  // Escape leaves the name as the user typed it.
  name = "*.bib";
  terminal.Append("<Esc>");
  store::ResolveFileName(name, ".bib", "", store::FileAccess::kRead, messages, chooser);
  EXPECT_EQ(name, "*.bib");
  EXPECT_EQ(terminal.Remaining(), 0u);
}

}  // namespace
}  // namespace quarto::ui

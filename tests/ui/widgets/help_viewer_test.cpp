#include "ui/widgets/help_viewer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/text.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "support/current_directory.h"
#include "support/fake_clock.h"
#include "support/recording_messages.h"
#include "support/scripted_terminal.h"
#include "support/temp_dir.h"

namespace quarto::ui {
namespace {

using config::ColourRole;

constexpr char32_t kTopLeft = U'╔';
constexpr char32_t kTopRight = U'╗';
constexpr char32_t kBottomLeft = U'╚';
constexpr char32_t kBottomRight = U'╝';

class HelpViewerTest : public ::testing::Test {
 protected:
  HelpViewerTest() {
    config::InstallColourScheme(colours, true);
    screen.FillArea(1, 1, 25, 80, '.', screen::kNormalAttr);
  }

  // Writes the help file and shows `topic` from it.
  void Show(std::string_view helpText, std::string_view topic) {
    ShowFrom(dir.Write("quarto.hlp", helpText), topic);
  }
  void ShowFrom(const std::string& path, std::string_view topic) {
    mark = terminal.Presented().size();
    HelpViewer viewer(screen, keyboard, colours, shadowKind, messages, [path] { return path; });
    viewer.ShowHelp(topic);
  }
  // The screen the user saw while the page waited for its key.
  const testing::PresentedScreen& Shown() const { return terminal.Presented().at(mark); }
  std::string ShownText(int row, int column, int length) const {
    return Shown().RowText(row).substr(column - 1, length);
  }
  bool ShownAnything() const { return terminal.Presented().size() > mark; }

  testing::TempDir dir;
  testing::ScriptedTerminal terminal;
  testing::FakeClock clock;
  screen::Screen screen;
  screen::Keyboard keyboard{terminal, screen, clock};
  config::Colours colours;
  int shadowKind = 0;
  testing::RecordingMessages messages;
  std::size_t mark = 0;
};

TEST_F(HelpViewerTest, PageIsShownInABoxSizedByItsHeader) {
  const auto before = screen.Cells();
  terminal.Append("x");
  Show(
      "[Browse]\n"
      "20 3   Moving around\n"
      "this line is never shown\n"
      "line one\n"
      "line two\n"
      "line three\n"
      "not part of the page\n",
      "Browse");

  // Width 20, height 3: a box of 6 rows by 24 columns at row 10, column 28.
  EXPECT_EQ(Shown().CellAt(28, 10).character, kTopLeft);
  EXPECT_EQ(Shown().CellAt(51, 10).character, kTopRight);
  EXPECT_EQ(Shown().CellAt(28, 15).character, kBottomLeft);
  EXPECT_EQ(Shown().CellAt(51, 15).character, kBottomRight);
  EXPECT_EQ(Shown().CellAt(27, 10).character, '.');
  EXPECT_EQ(Shown().CellAt(52, 16).character, '.');
  // The title centred on the top edge, leading blanks removed.
  EXPECT_EQ(ShownText(10, 33, 13), "Moving around");
  EXPECT_EQ(Shown().CellAt(32, 10).character, U'═');
  // The first interior row stays blank; the text starts one column in from the left.
  EXPECT_EQ(ShownText(11, 29, 22), std::string(22, ' '));
  EXPECT_EQ(ShownText(12, 29, 22), " line one             ");
  EXPECT_EQ(ShownText(13, 30, 8), "line two");
  EXPECT_EQ(ShownText(14, 30, 10), "line three");
  EXPECT_EQ(Shown().CellAt(30, 12).attr, colours.Get(ColourRole::kMessage, 1));
  EXPECT_EQ(Shown().CellAt(28, 10).attr, colours.Get(ColourRole::kMessage, 1));
  EXPECT_EQ(Shown().Text().find("never shown"), std::string::npos);
  EXPECT_EQ(Shown().Text().find("not part"), std::string::npos);

  // One key closed it and the screen is as it was.
  EXPECT_EQ(screen.Cells(), before);
  EXPECT_EQ(terminal.Remaining(), 0u);
  EXPECT_TRUE(messages.errors.empty());
}

// The box is centred on the screen whatever its size, and centred again when the size changes
// while the page waits for its key; the key typed after the resize still closes it.
TEST_F(HelpViewerTest, TheBoxIsCentredOnTheScreen) {
  const std::string page =
      "[Browse]\n20 3   Moving around\nskipped\nline one\nline two\nline three\n";
  const struct {
    screen::ScreenSize start;
    const char* keys;
    screen::ScreenSize shownAt;
    int row, column;  // of the box's top left corner on the screen of that size
  } cases[] = {
      {{25, 80}, "x", {25, 80}, 10, 28},
      {{40, 120}, "x", {40, 120}, 17, 48},
      {{60, 200}, "x", {60, 200}, 27, 88},
      {{25, 80}, "<Resize 120,40>x", {40, 120}, 17, 48},
      {{60, 200}, "<Resize 132,43><Resize 80,25>x", {25, 80}, 10, 28},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    terminal.SetSize(c.start);
    screen.Resize(c.start);
    terminal.Append(c.keys);
    Show(page, "Browse");
    EXPECT_EQ(terminal.Remaining(), 0u);
    EXPECT_EQ(screen.Size(), c.shownAt);
    const testing::PresentedScreen& last = terminal.Presented().back();
    EXPECT_EQ(last.size, c.shownAt);
    EXPECT_EQ(last.CellAt(c.column, c.row).character, kTopLeft);
    EXPECT_EQ(last.CellAt(c.column + 23, c.row + 5).character, kBottomRight);
    EXPECT_EQ(last.TextCells(c.row + 2, c.column + 2, 8), "line one");
    // The page closed: its box is gone from the screen.
    EXPECT_NE(screen.TextAt(c.row, c.column, 1), "╔");
    EXPECT_NE(screen.TextAt(c.row + 2, c.column + 2, 8), "line one");
  }
}

// A UTF-8 page fills its width by cells: two-byte letters take one cell, wide characters two,
// and a line too long ends before the frame without halving a character.
TEST_F(HelpViewerTest, Utf8LinesFillThePageByCells) {
  terminal.Append("x");
  Show(
      "[Browse]\n"
      "20 3   \u00DCbersicht \u4E2D\u6587\n"
      "\n"
      "\u00DCber die Tasten\n"
      "\u4E2D\u6587\u4E2D\u6587\u4E2D\u6587\u4E2D\u6587\u4E2D\u6587\u4E2D\n"
      "M\u00FCller-M\u00FCller-M\u00FCller-Zo\u00EB\n",
      "Browse");
  // The box spans columns 28-51; text starts at column 30 and may end at column 50.
  EXPECT_EQ(Shown().TextCells(10, 33, 14), "\u00DCbersicht \u4E2D\u6587");
  EXPECT_EQ(Shown().TextCells(12, 30, 21), "\u00DCber die Tasten      ");
  // Eleven wide characters need 22 cells: ten fit, and the 21st cell stays blank.
  EXPECT_EQ(Shown().TextCells(13, 30, 21),
            "\u4E2D\u6587\u4E2D\u6587\u4E2D\u6587\u4E2D\u6587\u4E2D\u6587 ");
  EXPECT_EQ(Shown().TextCells(14, 30, 21), "M\u00FCller-M\u00FCller-M\u00FCller-");
  for (const int row : {12, 13, 14})
    EXPECT_EQ(Shown().CellAt(51, row).character, U'\u2551') << row;
}

TEST_F(HelpViewerTest, SizesAreClampedSoTheBoxAlwaysFits) {
  const struct {
    const char* header;
    int row, column, height, width;  // of the box
  } cases[] = {
      // Width 0 and height 30 give a page 2 wide and 22 high; its 25 rows start at row 1.
      {"0 30 Tall", 1, 37, 25, 6},
      {"100 0 Wide", 11, 1, 4, 78},
      {"-5 -3 Negative", 11, 37, 4, 6},
      {"74 22 Largest", 1, 1, 25, 78},
      {"99999999999999 1 Huge", 11, 1, 4, 78},
      {"garbage", 11, 37, 4, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    terminal.Append("<Enter>");
    Show(std::string("[Sizes]\n") + c.header + "\nskipped\n" + std::string(100, 'z') + "\n",
         "Sizes");
    const int bottom = c.row + c.height - 1;
    const int right = c.column + c.width - 1;
    EXPECT_EQ(Shown().CellAt(c.column, c.row).character, kTopLeft);
    EXPECT_EQ(Shown().CellAt(right, c.row).character, kTopRight);
    EXPECT_EQ(Shown().CellAt(c.column, bottom).character, kBottomLeft);
    EXPECT_EQ(Shown().CellAt(right, bottom).character, kBottomRight);
    // The long line is cut at the right edge of the box's interior.
    EXPECT_EQ(ShownText(c.row + 2, c.column + 2, c.width - 3), std::string(c.width - 3, 'z'));
    EXPECT_EQ(Shown().CellAt(right, c.row + 2).character, U'║');
    EXPECT_EQ(terminal.Remaining(), 0u);
  }
}

TEST_F(HelpViewerTest, FileEndingInsideThePageLeavesTheRestBlank) {
  terminal.Append("q");
  Show("[Short]\n10 4 Short\n\nonly line", "Short");
  // Box of 7 rows by 14 columns at row 9, column 33.
  EXPECT_EQ(Shown().CellAt(33, 9).character, kTopLeft);
  EXPECT_EQ(ShownText(11, 35, 9), "only line");
  for (int row = 12; row <= 14; ++row)
    EXPECT_EQ(ShownText(row, 34, 12), std::string(12, ' '));
  EXPECT_EQ(Shown().CellAt(33, 15).character, kBottomLeft);
}

TEST_F(HelpViewerTest, TopicLineMatchesWithoutRegardToCaseAndTheFirstPageWins) {
  const std::string help =
      "text before any page is ignored\n"
      "[Edit Field] \n"
      "10 1 Trailing\n\nwrong: the topic line has a trailing blank\n"
      "[EDIT field]\n"
      "10 1 First\n\nfirst page\n"
      "[Edit Field]\n"
      "10 1 Second\n\nsecond page\n";
  for (const char* topic : {"Edit Field", "edit FIELD"}) {
    SCOPED_TRACE(topic);
    terminal.Append("<Esc>");
    Show(help, topic);
    EXPECT_EQ(ShownText(13, 35, 10), "first page");
  }
}

TEST_F(HelpViewerTest, LinesEndingInCrLfAreReadLikeOthers) {
  terminal.Append("x");
  Show("[Pattern]\r\n12 1 Crlf\r\nskip\r\nwindows text\r\n", "Pattern");
  EXPECT_EQ(ShownText(13, 34, 12), "windows text");
  EXPECT_EQ(Shown().CellAt(46, 13).character, ' ');
}

TEST_F(HelpViewerTest, MissingTopicOrEmptyTopicShowsNothing) {
  const auto before = screen.Cells();
  Show("[Browse]\n10 1 B\n\ntext\n", "Browse ");
  Show("[Browse]\n10 1 B\n\ntext\n", "Nowhere");
  Show("[Browse]\n10 1 B\n\ntext\n", "");
  // Nothing waited for a key, nothing was drawn and nothing was said.
  EXPECT_FALSE(ShownAnything());
  EXPECT_EQ(screen.Cells(), before);
  EXPECT_TRUE(messages.errors.empty());

  // An empty topic does not even look for the file.
  ShowFrom("", "");
  EXPECT_TRUE(messages.errors.empty());
}

TEST_F(HelpViewerTest, MissingFileIsReported) {
  for (const std::string& path : {std::string(), (dir.Path() / "none.hlp").string()}) {
    messages.errors.clear();
    ShowFrom(path, "Browse");
    EXPECT_EQ(messages.errors, std::vector<std::string>{" Can't find help file! "}) << path;
  }
  EXPECT_FALSE(ShownAnything());
}

// The file is looked for at each F1: one put in place, or put earlier in the search, while the
// program runs is read from then on.
TEST_F(HelpViewerTest, TheFileIsLookedForAtEachPage) {
  std::filesystem::create_directories(dir.Path() / "bin");
  std::filesystem::create_directories(dir.Path() / "work");
  const testing::CurrentDirectory inside(dir.Path() / "work");
  const Environment environment;
  const std::string program = (dir.Path() / "bin" / "quarto").string();
  HelpViewer viewer(screen, keyboard, colours, shadowKind, messages, [&] {
    return LocateHelpFile(program, environment, (dir.Path() / "share").string());
  });

  viewer.ShowHelp("Keys");
  EXPECT_EQ(messages.errors, std::vector<std::string>{" Can't find help file! "});

  const struct {
    const char* where;
    const char* text;
  } placed[] = {{"bin/quarto.hlp", "beside the program"}, {"work/quarto.hlp", "current one"}};
  for (const auto& p : placed) {
    SCOPED_TRACE(p.where);
    dir.Write(p.where, std::string("[Keys]\n20 1 Keys\n\n") + p.text + "\n");
    terminal.Append("x");
    mark = terminal.Presented().size();
    viewer.ShowHelp("Keys");
    ASSERT_TRUE(ShownAnything());
    EXPECT_NE(Shown().Text().find(p.text), std::string::npos) << Shown().Text();
  }
  EXPECT_EQ(messages.errors.size(), 1u);
}

TEST_F(HelpViewerTest, AnyKeyOrPressClosesThePageAndTypeAheadIsDropped) {
  const std::string help = "[Keys]\n10 1 Keys\n\ntext\n";
  for (const char* keys : {"x", "<Esc>", "<Enter>", "<F1>", "<PgDn>", "<Click 1,1>"}) {
    SCOPED_TRACE(keys);
    terminal.Append(keys);
    Show(help, "Keys");
    // An extended key's second code is taken too, so nothing is left for the caller.
    EXPECT_EQ(terminal.Remaining(), 0u);
    EXPECT_EQ(screen.Level(), 1);
  }

  // A key typed before the page appeared does not close it.
  terminal.TypeAhead("a");
  terminal.Append("b");
  Show(help, "Keys");
  EXPECT_EQ(ShownText(13, 35, 4), "text");
  EXPECT_EQ(terminal.Remaining(), 0u);
}

class LocateHelpFileTest : public ::testing::Test {
 protected:
  LocateHelpFileTest() {
    for (const char* sub : {"work", "bin", "xdg/quarto", "home/.config/quarto", "share"}) {
      std::filesystem::create_directories(root.Path() / sub);
    }
    environment.Set("XDG_CONFIG_HOME", Path("xdg"));
    environment.Set("HOME", Path("home"));
  }

  std::string Locate() {
    testing::CurrentDirectory inside(root.Path() / "work");
    return LocateHelpFile(Path("bin/prog"), environment, Path("share"));
  }
  std::string Path(const char* relative) const { return (root.Path() / relative).string(); }

  testing::TempDir root;
  Environment environment;
};

TEST_F(LocateHelpFileTest, CurrentDirectoryThenProgramDirectoryThenUserThenInstalled) {
  EXPECT_EQ(Locate(), "");
  // Only the program's own name counts.
  root.Write("share/quarto.hlp", "");
  EXPECT_EQ(Locate(), "");

  root.Write("share/prog.hlp", "");
  EXPECT_EQ(Locate(), Path("share/prog.hlp"));
  root.Write("home/.config/quarto/prog.hlp", "");
  EXPECT_EQ(Locate(), Path("share/prog.hlp")) << "HOME is not used while XDG_CONFIG_HOME is set";
  root.Write("xdg/quarto/prog.hlp", "");
  EXPECT_EQ(Locate(), Path("xdg/quarto/prog.hlp"));
  root.Write("bin/prog.hlp", "");
  EXPECT_EQ(Locate(), Path("bin/prog.hlp"));
  root.Write("work/prog.hlp", "");
  EXPECT_EQ(Locate(), Path("work/prog.hlp"));
}

TEST_F(LocateHelpFileTest, HomeConfigDirectoryWhenXdgIsUnset) {
  environment.Set("XDG_CONFIG_HOME", "");
  root.Write("share/prog.hlp", "");
  root.Write("home/.config/quarto/prog.hlp", "");
  EXPECT_EQ(Locate(), Path("home/.config/quarto/prog.hlp"));
}

// Every topic the program asks for, as the shipped help file must answer it.
std::vector<std::string> ProgramTopics() {
  std::vector<std::string> topics = {"Browse",
                                     "Edit Entry",
                                     "Edit Field",
                                     "Edit String",
                                     "Edit Pattern String",
                                     "Memory Registers",
                                     "Choose Edit Field",
                                     "Pattern",
                                     "Sort Options Screen",
                                     "Options Screen",
                                     "File Menu"};
  for (const char* list :
       {"Choose Several", "Choose One, one column", "Choose One, several columns"}) {
    for (const char* paging : {"", ", PgUp", ", PgDn", ", PgUp, PgDn"}) {
      topics.push_back(std::string(list) + paging);
    }
  }
  return topics;
}

std::vector<std::string> ShippedHelpLines() {
  std::ifstream file(std::string(QUARTO_SHIPPED_DATA_DIR) + "/quarto.hlp");
  EXPECT_TRUE(file.is_open());
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);)
    lines.push_back(line);
  return lines;
}

TEST(ShippedHelpFileTest, EveryTopicHasAPageThatFitsTheViewer) {
  const std::string path = std::string(QUARTO_SHIPPED_DATA_DIR) + "/quarto.hlp";
  const std::vector<std::string> lines = ShippedHelpLines();
  const std::vector<std::string> topics = ProgramTopics();
  ASSERT_EQ(topics.size(), 23u);

  for (const std::string& topic : topics) {
    SCOPED_TRACE(topic);
    HelpPage page;
    ASSERT_EQ(ReadHelpPage(path, topic, page), HelpLookup::kFound);

    // The header as written, before any clamping, must already be within the limits.
    const auto topicLine = std::find(lines.begin(), lines.end(), "[" + topic + "]");
    ASSERT_NE(topicLine, lines.end()) << "topic line written as the program spells it";
    ASSERT_LT(topicLine + 2, lines.end());
    std::istringstream header(*(topicLine + 1));
    int width = 0;
    int height = 0;
    ASSERT_TRUE(header >> width >> height);
    EXPECT_GE(width, kHelpMinWidth);
    EXPECT_LE(width, kHelpMaxWidth);
    EXPECT_GE(height, kHelpMinHeight);
    EXPECT_LE(height, kHelpMaxHeight);
    EXPECT_FALSE(page.title.empty());
    EXPECT_LE(static_cast<int>(page.title.size()), width);

    // Exactly `height` lines of text, none wider than the page, none of them a topic line,
    // and nothing but blank lines or the next topic after them.
    const auto first = topicLine + 3;
    ASSERT_LE(first + height, lines.end());
    for (auto line = first; line != first + height; ++line) {
      EXPECT_LE(static_cast<int>(line->size()), width) << *line;
      EXPECT_FALSE(text::StartsWith(*line, "[")) << *line;
      EXPECT_EQ(line->find('\t'), std::string::npos) << *line;
    }
    for (auto after = first + height; after != lines.end() && !text::StartsWith(*after, "[");
         ++after) {
      EXPECT_EQ(text::Trim(*after), "") << "text after the page's last line: " << *after;
    }
    EXPECT_EQ(page.lines.back(), *(first + height - 1));
  }
}

}  // namespace
}  // namespace quarto::ui

// The real program browsing a copy of the sample bibliography in a real terminal (tmux, 80 x 25):
// the top menu and the framed view, stepping with Next and Back, leaving, the Goto and Misc
// menus and the help page. Every step waits for the screen that proves it before the next key.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "e2e/program_screen.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace quarto {
namespace {

using testing::Cells;
using testing::FrameTitle;
using testing::FullName;
using testing::Press;
using testing::PressToEntry;
using testing::PressUntilGone;
using testing::SampleKeys;
using testing::ScreenRow;
using testing::ShowsEntry;
using testing::ShowsTopMenu;
using testing::ShowsTopMenuSoon;
using testing::TempDir;
using testing::TmuxSession;
using testing::WaitForScreen;

const char* const kOneEntry =
    "@article{solo:2020,\n  author = {Sol Solo},\n  title = {Alone},\n  journal = {J},\n"
    "  year = 2020\n}\n";

class BrowseProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sample = testing::SampleBibliography();
    dir.Write("refs.bib", sample);
  }

  // Starts the program on `file` (inside the test directory) and waits for the top menu.
  std::unique_ptr<TmuxSession> Start(const std::string& file = "refs.bib") {
    auto session = testing::StartProgram(dir, {file});
    EXPECT_TRUE(ShowsTopMenuSoon(*session));
    return session;
  }

  // Steps Next until the entry with `key` is shown.
  ::testing::AssertionResult NextUntil(TmuxSession& session, const std::string& key) {
    for (const std::string& each : SampleKeys()) {
      const ::testing::AssertionResult shown = PressToEntry(session, {"n"}, each);
      if (!shown || each == key) return shown;
    }
    return ::testing::AssertionFailure() << key << " is not a key of the sample";
  }

  // Leaves with Quit and Yes; the program ends with 0.
  void Leave(TmuxSession& session) {
    ASSERT_TRUE(Press(session, {"q"}, " Really leave? "));
    session.SendKeys({"y"});
    EXPECT_EQ(session.WaitForExit(), 0) << session.Capture();
  }

  TempDir dir;
  std::string sample;
};

TEST_F(BrowseProgramTest, StartsWithTheTopMenuAnEmptyFramedViewAndTheFileNameOnTheBottomEdge) {
  auto session = Start();
  const std::string screen = session->Capture();

  // The frame: double lines on rows 2 and 25 across columns 2-79, double bars down the sides.
  const std::string top = ScreenRow(screen, 2);
  const std::string bottom = ScreenRow(screen, 25);
  EXPECT_EQ(Cells(top, 2, 78), [] {
    std::string line;
    for (int i = 0; i < 78; ++i)
      line += "═";
    return line;
  }()) << screen;
  for (int row = 3; row <= 24; ++row) {
    const std::string text = ScreenRow(screen, row);
    EXPECT_EQ(Cells(text, 1, 1), "║") << "row " << row << "\n" << screen;
    EXPECT_EQ(Cells(text, 80, 1), "║") << "row " << row << "\n" << screen;
    // Nothing is shown before the first command.
    EXPECT_EQ(Cells(text, 2, 78), std::string(78, ' ')) << "row " << row << "\n" << screen;
  }

  // The file's full name (shortened to its last 28 characters after "..") from column 3.
  const std::string title = FrameTitle(FullName(dir.Path(), "refs.bib"));
  EXPECT_EQ(Cells(bottom, 2, 1), "═") << screen;
  EXPECT_EQ(Cells(bottom, 3, static_cast<int>(title.size())), title) << screen;
  EXPECT_EQ(Cells(bottom, 3 + static_cast<int>(title.size()), 1), "═") << screen;

  // The first Next shows entry 1: its key on the top edge, its author in the view.
  ASSERT_TRUE(PressToEntry(*session, {"n"}, "knuth:1984"));
  EXPECT_TRUE(session->WaitFor("Donald E. Knuth")) << session->Capture();
  EXPECT_TRUE(session->WaitFor("Literate Programming")) << session->Capture();
}

TEST_F(BrowseProgramTest, NextAndBackStepThroughTheEntriesInFileOrder) {
  auto session = Start();
  ASSERT_TRUE(PressToEntry(*session, {"n"}, "knuth:1984"));
  ASSERT_TRUE(PressToEntry(*session, {"n"}, "lamport:1994"));
  ASSERT_TRUE(PressToEntry(*session, {"n"}, "patashnik:1988"));
  EXPECT_TRUE(session->WaitFor("Oren Patashnik")) << session->Capture();

  ASSERT_TRUE(PressToEntry(*session, {"b"}, "lamport:1994"));
  EXPECT_TRUE(session->WaitFor("Leslie Lamport")) << session->Capture();
  EXPECT_EQ(session->Capture().find("Oren Patashnik"), std::string::npos) << session->Capture();
  ASSERT_TRUE(PressToEntry(*session, {"b"}, "knuth:1984"));

  // Back on entry 1 does nothing: the next Next still goes to entry 2. Nothing on the screen
  // shows that Back has run, and the menu drops keys typed ahead of it, so give it a moment.
  session->SendKeys({"b"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(PressToEntry(*session, {"n"}, "lamport:1994"));
  // Upper-case hot keys run the same commands.
  ASSERT_TRUE(PressToEntry(*session, {"N"}, "patashnik:1988"));
  ASSERT_TRUE(PressToEntry(*session, {"B"}, "lamport:1994"));
}

TEST_F(BrowseProgramTest, NextAtTheEndOfTheFileWrapsOrSaysThereIsNoOtherEntry) {
  dir.Write("one.bib", kOneEntry);
  dir.Write("empty.bib", "");
  dir.Write("biblatex.bib",
            TempDir::Read(std::string(QUARTO_TEST_DATA_DIR) + "/corpus/biblatex-examples.bib"));
  const struct {
    std::string file;
    std::vector<std::string> firstKeys;  // the entries the first Nexts show
    std::string afterLast;               // the message of the Next after them; empty: wraps
  } cases[] = {
      {"refs.bib", SampleKeys(), ""},
      {"one.bib", {"solo:2020"}, " No additional entry found. "},
      {"empty.bib", {}, " No entry found. "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto session = Start(c.file);
    for (const std::string& key : c.firstKeys)
      ASSERT_TRUE(PressToEntry(*session, {"n"}, key));
    if (c.afterLast.empty()) {
      // Past the last entry the first comes again.
      ASSERT_TRUE(PressToEntry(*session, {"n"}, c.firstKeys.front()));
      continue;
    }
    ASSERT_TRUE(Press(*session, {"n"}, c.afterLast));
    ASSERT_TRUE(PressUntilGone(*session, {"x"}, c.afterLast));
    if (!c.firstKeys.empty()) {
      EXPECT_TRUE(ShowsEntry(*session, c.firstKeys.back()));
    }
  }
}

// An entry of six long fields, each wrapped over four display lines: longer than the view.
std::string LongEntry() {
  const struct {
    const char* name;
    char prefix;  // the words of the value: prefix and a number, "n01" to "n60"
  } fields[] = {{"note", 'n'},   {"annote", 'o'}, {"keywords", 'k'},
                {"eprint", 'e'}, {"url", 'u'},    {"abstract", 'a'}};
  std::string text = "@misc{long:2024,\n  author = {Lo Long},\n  title = {A Long Entry},\n";
  for (const auto& field : fields) {
    text += std::string("  ") + field.name + " = {";
    for (int i = 1; i <= 60; ++i) {
      text +=
          std::string(i > 1 ? " " : "") + field.prefix + (i < 10 ? "0" : "") + std::to_string(i);
    }
    text += "},\n";
  }
  return text + "  year = 2024\n}\n";
}

TEST_F(BrowseProgramTest, PagingScrollsALongEntryLineByLineAndStopsAtItsEnd) {
  dir.Write("long.bib", LongEntry());
  auto session = Start("long.bib");
  ASSERT_TRUE(PressToEntry(*session, {"n"}, "long:2024"));
  const std::string top = session->Capture();
  ASSERT_NE(ScreenRow(top, 3).find("Lo Long"), std::string::npos) << top;
  EXPECT_EQ(top.find("a60"), std::string::npos) << "the end is below the view\n" << top;

  // Waits until the view's first row is `text`; the screen is left in `screen`.
  std::string screen;
  const auto firstRowBecomes = [&](const std::string& text, std::chrono::milliseconds limit) {
    return WaitForScreen(
        *session, [&](const std::string& s) { return ScreenRow(s, 3) == text; }, screen, limit);
  };
  const std::chrono::milliseconds patience(5000);

  // PgDn moves the view down by one line, PgUp back.
  session->SendKeys({"PageDown"});
  ASSERT_TRUE(firstRowBecomes(ScreenRow(top, 4), patience)) << screen;
  session->SendKeys({"PageUp"});
  ASSERT_TRUE(firstRowBecomes(ScreenRow(top, 3), patience)) << screen;

  // End shows the entry's last lines; Home its first again.
  session->SendKeys({"End"});
  ASSERT_TRUE(session->WaitFor("a56 a57 a58 a59 a60")) << session->Capture();
  const std::string end = session->Capture();
  EXPECT_EQ(end.find("Lo Long"), std::string::npos) << end;
  session->SendKeys({"Home"});
  ASSERT_TRUE(firstRowBecomes(ScreenRow(top, 3), patience)) << screen;

  // PgDn one line at a time stops where End goes, and no further.
  int steps = 0;
  for (std::string before = ScreenRow(top, 3); steps < 30; ++steps) {
    session->SendKeys({"PageDown"});
    const bool moved = WaitForScreen(
        *session, [&](const std::string& s) { return ScreenRow(s, 3) != before; }, screen,
        std::chrono::milliseconds(1000));
    if (!moved) break;
    before = ScreenRow(screen, 3);
  }
  EXPECT_GT(steps, 1);
  EXPECT_LT(steps, 30);
  EXPECT_EQ(screen, end);
  session->SendKeys({"Home"});
  ASSERT_TRUE(firstRowBecomes(ScreenRow(top, 3), patience)) << screen;
  EXPECT_EQ(session->Capture(), top);
}

TEST_F(BrowseProgramTest, QuitAsksAndLeavesWithTheTerminalRestoredAndTheFileUnchanged) {
  const struct {
    std::string quitKey;
    std::string answer;
  } cases[] = {{"q", "y"}, {"Q", "Y"}, {"Escape", "Enter"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quitKey + " then " + c.answer);
    auto session = Start();
    ASSERT_TRUE(PressToEntry(*session, {"n"}, "knuth:1984"));
    ASSERT_TRUE(Press(*session, {c.quitKey}, " Really leave? "));
    const std::string question = session->Capture();
    EXPECT_NE(question.find("│ Yes │"), std::string::npos) << question;
    EXPECT_NE(question.find("│ No │"), std::string::npos) << question;

    session->SendKeys({c.answer});
    ASSERT_EQ(session->WaitForExit(), 0) << session->Capture();
    // The terminal's own screen is back: nothing of the program is left on it.
    const std::string after = session->Capture();
    EXPECT_EQ(after.find("Next"), std::string::npos) << after;
    EXPECT_EQ(after.find("Really leave?"), std::string::npos) << after;
    EXPECT_EQ(after.find("knuth:1984"), std::string::npos) << after;
    EXPECT_EQ(after.find("═"), std::string::npos) << after;
    EXPECT_EQ(TempDir::Read(dir.Path() / "refs.bib"), sample);
  }
}

TEST_F(BrowseProgramTest, AnsweringNoToReallyLeaveKeepsBrowsingWhereItWas) {
  auto session = Start();
  ASSERT_TRUE(PressToEntry(*session, {"n"}, "knuth:1984"));
  for (const char* answer : {"n", "N"}) {
    ASSERT_TRUE(Press(*session, {"q"}, " Really leave? "));
    ASSERT_TRUE(PressUntilGone(*session, {answer}, " Really leave? "));
  }
  // Esc does not answer the question; Right selects No and Enter chooses it.
  ASSERT_TRUE(Press(*session, {"q"}, " Really leave? "));
  session->SendKeys({"Escape"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_NE(session->Capture().find(" Really leave? "), std::string::npos) << session->Capture();
  session->SendKeys({"Right"});
  ASSERT_TRUE(PressUntilGone(*session, {"Enter"}, " Really leave? "));
  EXPECT_FALSE(session->WaitForExit(std::chrono::milliseconds(300)).has_value());

  ASSERT_TRUE(PressToEntry(*session, {"n"}, "lamport:1994"));
  Leave(*session);
}

TEST_F(BrowseProgramTest, GotoNumberMovesThereOrRefusesANumberBeyondTheLastEntry) {
  const struct {
    std::string number;
    std::string key;    // where it goes; the current entry when refused
    std::string error;  // empty when it goes there
  } cases[] = {
      {"8", "ctan", ""},
      {"1", "knuth:1984", ""},
      {"5", "liang:1983", ""},
      {"9", "lamport:1994", " Tried to go beyond the last entry! "},
      {"99", "lamport:1994", " Tried to go beyond the last entry! "},
      {"0", "lamport:1994", " Tried to go beyond the last entry! "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    auto session = Start();
    ASSERT_TRUE(NextUntil(*session, "lamport:1994"));
    ASSERT_TRUE(Press(*session, {"g"}, "Number"));
    ASSERT_TRUE(Press(*session, {"n"}, " Goto entry number "));
    session->SendText(c.number);
    session->SendKeys({"Enter"});
    if (!c.error.empty()) {
      ASSERT_TRUE(session->WaitFor(c.error)) << session->Capture();
      ASSERT_TRUE(PressUntilGone(*session, {"x"}, c.error));
    }
    ASSERT_TRUE(ShowsEntry(*session, c.key));
    EXPECT_EQ(session->Capture().find("Goto entry number"), std::string::npos)
        << session->Capture();
    if (!c.error.empty()) {
      // The program really stayed on entry 2, not only its picture.
      ASSERT_TRUE(PressToEntry(*session, {"n"}, "patashnik:1988"));
    }
  }
}

TEST_F(BrowseProgramTest, GotoLabelFindsEntriesBeforeAndAfterTheCurrentOne) {
  const struct {
    std::string label;
    std::string key;    // where it goes; the current entry when not found
    std::string error;  // empty when found
    std::string next;   // where the next Next goes from there
  } cases[] = {
      // Before the current entry: found by the second search from the start.
      {"knuth:1984", "knuth:1984", "", "lamport:1994"},
      {"ctan", "ctan", "", "knuth:1984"},
      {"nobody:2000", "liang:1983", " Entry named \"nobody:2000\" not found! ", "schrod:1991"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto session = Start();
    ASSERT_TRUE(NextUntil(*session, "liang:1983"));
    ASSERT_TRUE(Press(*session, {"g"}, "Label"));
    ASSERT_TRUE(Press(*session, {"l"}, " Goto where? "));
    EXPECT_NE(session->Capture().find("Goto Label"), std::string::npos) << session->Capture();
    session->SendText(c.label);
    session->SendKeys({"Enter"});
    if (!c.error.empty()) {
      ASSERT_TRUE(session->WaitFor(c.error)) << session->Capture();
      ASSERT_TRUE(PressUntilGone(*session, {"x"}, c.error));
    }
    ASSERT_TRUE(ShowsEntry(*session, c.key));
    // The next Next continues from where Goto left the program.
    ASSERT_TRUE(PressToEntry(*session, {"n"}, c.next));
  }
}

TEST_F(BrowseProgramTest, GotoOverviewListsTheEntriesAndMovesToThePickedOne) {
  const struct {
    std::vector<std::string> keys;  // pressed in the list
    std::string key;                // the entry shown afterwards
  } cases[] = {
      {{"Down", "Enter"}, "lamport:1994"},
      {{"Down", "Down", "Down", "Enter"}, "mittelbach:2005"},
      {{"Up", "Enter"}, "ctan"},  // the bar wraps from the first line to the last
      {{"Enter"}, "knuth:1984"},
      {{"Down", "Escape"}, "knuth:1984"},  // Esc leaves the current entry as it was
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    auto session = Start();
    ASSERT_TRUE(PressToEntry(*session, {"n"}, "knuth:1984"));
    ASSERT_TRUE(Press(*session, {"g"}, "Overview"));
    ASSERT_TRUE(Press(*session, {"o"}, "(1 to 8)"));
    const std::string list = session->Capture();
    // One line per entry from the list's first interior row, in file order, with the overview
    // fields beside the key.
    for (std::size_t i = 0; i < SampleKeys().size(); ++i) {
      const std::string line = ScreenRow(list, 4 + static_cast<int>(i));
      EXPECT_NE(line.find(SampleKeys()[i]), std::string::npos) << "line " << i + 1 << "\n" << list;
    }
    const std::string first = ScreenRow(list, 4);
    EXPECT_NE(first.find("Donald E. Knuth"), std::string::npos) << list;
    EXPECT_NE(first.find("1984"), std::string::npos) << list;
    EXPECT_NE(ScreenRow(list, 3).find("Overview"), std::string::npos) << list;
    EXPECT_EQ(Cells(ScreenRow(list, 12), 3, 76), std::string(76, ' ')) << "a ninth line\n" << list;

    for (const std::string& key : c.keys)
      session->SendKeys({key});
    ASSERT_TRUE(session->WaitForGone("(1 to 8)")) << session->Capture();
    ASSERT_TRUE(ShowsEntry(*session, c.key));
  }
}

TEST_F(BrowseProgramTest, GotoFirstLastAndTheKeyListMoveFromTheMiddleOfTheFile) {
  const struct {
    std::string item;               // hot key in the Goto menu
    std::vector<std::string> list;  // keys pressed in the key list; empty: no list
    std::string key;                // the entry shown afterwards
    std::string next;               // where Next goes from there
  } cases[] = {
      {"f", {}, "knuth:1984", "lamport:1994"},
      {"a", {}, "ctan", "knuth:1984"},
      // The key list shows the keys in five columns: Down goes to the second row's first key.
      {"e", {"Down", "Enter"}, "schrod:1991", "gerbes:1995"},
      {"e", {"Right", "Right", "Enter"}, "patashnik:1988", "mittelbach:2005"},
      {"e", {"Right", "Escape"}, "liang:1983", "schrod:1991"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item + " to " + c.key);
    auto session = Start();
    ASSERT_TRUE(NextUntil(*session, "liang:1983"));
    ASSERT_TRUE(Press(*session, {"g"}, "lAst"));
    if (c.list.empty()) {
      session->SendKeys({c.item});
    } else {
      ASSERT_TRUE(Press(*session, {c.item}, "(1 to 8)"));
      const std::string list = session->Capture();
      for (const std::string& key : SampleKeys())
        EXPECT_NE(list.find(key), std::string::npos) << key << "\n" << list;
      for (const std::string& key : c.list)
        session->SendKeys({key});
      ASSERT_TRUE(session->WaitForGone("(1 to 8)")) << session->Capture();
    }
    ASSERT_TRUE(ShowsEntry(*session, c.key));
    EXPECT_EQ(session->Capture().find("lAst"), std::string::npos) << session->Capture();
    ASSERT_TRUE(PressToEntry(*session, {"n"}, c.next));
  }
}

TEST_F(BrowseProgramTest, CountEntriesReportsHowManyEntriesTheFileHoldsAndStaysPut) {
  dir.Write("one.bib", kOneEntry);
  dir.Write("empty.bib", "");
  dir.Write("biblatex.bib",
            TempDir::Read(std::string(QUARTO_TEST_DATA_DIR) + "/corpus/biblatex-examples.bib"));
  const struct {
    std::string file;
    std::string standOn;  // entry current while counting; empty: none
    std::string message;
  } cases[] = {
      // The sample holds eight entries; its @string definition is none.
      {"refs.bib", "patashnik:1988", " 8 entries found. "},
      {"refs.bib", "", " 8 entries found. "},
      {"one.bib", "solo:2020", " One entry found. "},
      {"empty.bib", "", " No entries found. "},
      // Entries of every type count, @online and @mvbook among them.
      {"biblatex.bib", "", " 92 entries found. "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file + " " + c.message);
    auto session = Start(c.file);
    if (!c.standOn.empty()) {
      if (c.file == "refs.bib") {
        ASSERT_TRUE(NextUntil(*session, c.standOn));
      } else {
        ASSERT_TRUE(PressToEntry(*session, {"n"}, c.standOn));
      }
    }
    ASSERT_TRUE(Press(*session, {"m"}, "Count entries"));
    ASSERT_TRUE(Press(*session, {"c"}, c.message));
    ASSERT_TRUE(PressUntilGone(*session, {"x"}, c.message));
    if (!c.standOn.empty()) {
      ASSERT_TRUE(ShowsEntry(*session, c.standOn));
      if (c.standOn == "patashnik:1988") {
        ASSERT_TRUE(PressToEntry(*session, {"n"}, "mittelbach:2005"));
      }
    }
  }
}

TEST_F(BrowseProgramTest, F1ShowsTheBrowseHelpPageUntilAKeyIsPressed) {
  auto session = Start();
  ASSERT_TRUE(Press(*session, {"F1"}, "Browsing the bibliography"));
  const std::string help = session->Capture();
  EXPECT_NE(help.find("Row 1 holds the commands: Left/Right pick one, Enter runs it, Down opens"),
            std::string::npos)
      << help;
  EXPECT_NE(help.find(" Quit   leave Quarto"), std::string::npos) << help;
  EXPECT_NE(help.find("1 ... 8. Mouse: click the entry to edit it, click the file name on the"),
            std::string::npos)
      << help;

  ASSERT_TRUE(PressUntilGone(*session, {"x"}, "Browsing the bibliography"));
  EXPECT_EQ(session->Capture().find("Row 1 holds the commands"), std::string::npos)
      << session->Capture();
  EXPECT_TRUE(ShowsTopMenu(session->Capture())) << session->Capture();
  // The key that closed the page ran nothing; the menu still works.
  ASSERT_TRUE(PressToEntry(*session, {"n"}, "knuth:1984"));
  ASSERT_TRUE(Press(*session, {"F1"}, "Browsing the bibliography"));
  ASSERT_TRUE(PressUntilGone(*session, {"Escape"}, "Browsing the bibliography"));
  EXPECT_TRUE(ShowsEntry(*session, "knuth:1984"));
  Leave(*session);
}

}  // namespace
}  // namespace quarto

#include "ui/browse_loop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "display/show_format.h"
#include "display/show_format_compiler.h"
#include "store/corpus_files.h"
#include "store/entry_type_table.h"
#include "support/browse_world.h"
#include "support/temp_dir.h"

namespace quarto::ui {
namespace {

constexpr char32_t kFrameLine = U'═';

const std::string kThree =
    "@book{one, title={First}, note={red}}\n"
    "@article{two, title={Second}, note={blue}}\n"
    "@misc{three, title={Third}, note={red}}\n";

// The first word of a text, or empty.
std::string FirstWord(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return "";
  const std::size_t end = text.find(' ', start);
  return std::string(text.substr(start, end == std::string_view::npos ? end : end - start));
}

// A word of 77 characters: with the blank after it, it fills a display line of its own.
std::string LineWord(int line) {
  std::string word = "w" + std::string(line < 10 ? "0" : "") + std::to_string(line);
  word.resize(77, 'x');
  return word;
}

std::string Repeat(std::string_view keys, int times) {
  std::string all;
  for (int i = 0; i < times; ++i)
    all += keys;
  return all;
}

// An entry whose title takes display line 1 and whose note takes lines 2 to `lines`.
std::string LongEntry(int lines) {
  std::string note;
  for (int line = 2; line <= lines; ++line) {
    if (!note.empty()) note += ' ';
    note += LineWord(line);
  }
  return "@book{long, title={Long}, note={" + note + "}}\n";
}

// The browse loop over a test world, with a display format of two parts: the title, then on
// the next line the note.
class Browser {
 public:
  Browser() {
    const auto value = [this](const char* field) {
      return std::vector<std::uint8_t>{7,
                                       static_cast<std::uint8_t>(128 + world.fields.Find(field))};
    };
    showFormat.formatCode = value("title");
    showFormat.formatCode.push_back(13);
    for (const std::uint8_t code : value("note"))
      showFormat.formatCode.push_back(code);
    showFormat.allFieldsFormat = display::AllFieldsFormat(world.fields);
    world.settings.LeaveConfirm = false;
  }

  // Runs the loop through `keys`, which must end by leaving it; the first screen they see.
  std::size_t Browse(std::string_view keys) { return world.RunBrowseLoop(keys, display); }

  // The first word of the view's first line on each screen from `mark` on, a repeat left out:
  // what the user saw, entry after entry ("" while the view is empty).
  std::vector<std::string> Headlines(std::size_t mark) const {
    std::vector<std::string> seen;
    const auto& screens = world.terminal.Presented();
    for (std::size_t i = mark; i < screens.size(); ++i) {
      const std::string word = FirstWord(screens[i].RowText(3).substr(1, 78));
      if (seen.empty() || seen.back() != word) seen.push_back(word);
    }
    return seen;
  }

  // The first word of a row of the view on the screen the last key was read from.
  std::string WordOnRow(int row) const {
    return FirstWord(world.terminal.LastScreen().RowText(row).substr(1, 78));
  }

  // The indexes of the screens that show `text`.
  std::vector<std::size_t> ScreensShowing(std::string_view text) const {
    std::vector<std::size_t> found;
    const auto& screens = world.terminal.Presented();
    for (std::size_t i = 0; i < screens.size(); ++i) {
      for (const std::string& row : screens[i].rows) {
        if (row.find(text) != std::string::npos) {
          found.push_back(i);
          break;
        }
      }
    }
    return found;
  }

  testing::BrowseWorld world;
  display::ShowFormat showFormat;
  display::EntryDisplay display{{world.screen, world.fields, world.entryTypes, showFormat,
                                 world.settings, world.colours, world.dialogs}};
};

TEST(BrowseLoopTest, StartsWithTheFramedEmptyViewTitledWithTheFile) {
  for (const bool mouse : {true, false}) {
    Browser browser;
    browser.world.UseFile(kThree);
    browser.world.keyboard.SetMouseEnabled(mouse);
    const std::size_t mark = browser.Browse("Q");
    const testing::PresentedScreen& shown = browser.world.terminal.Presented().at(mark);

    const screen::Attr viewAttr = browser.world.colours.Get(config::ColourRole::kEntry, 1);
    EXPECT_EQ(shown.CellAt(1, 2).character, mouse ? U'▲' : U'╔') << mouse;
    EXPECT_EQ(shown.CellAt(80, 2).character, mouse ? U'▲' : U'╗') << mouse;
    EXPECT_EQ(shown.CellAt(1, 25).character, mouse ? U'▼' : U'╚') << mouse;
    EXPECT_EQ(shown.CellAt(80, 25).character, mouse ? U'▼' : U'╝') << mouse;
    for (int column = 2; column <= 79; ++column) {
      EXPECT_EQ(shown.CellAt(column, 2).character, kFrameLine) << column;
      EXPECT_EQ(shown.CellAt(column, 2).attr, viewAttr) << column;
    }
    for (int row = 3; row <= 24; ++row) {
      EXPECT_EQ(shown.CellAt(1, row).character, U'║') << row;
      EXPECT_EQ(shown.RowText(row).substr(1, 78), std::string(78, ' ')) << row;
      EXPECT_EQ(shown.CellAt(40, row).attr, viewAttr) << row;
    }
  }
}

// The title from column 3 of the bottom edge: the file name, its last 28 characters after ".."
// when it is longer than 30, "+" in front in link mode, else "*" for a read-only file; the frame
// line goes on after it.
TEST(BrowseLoopTest, TitleNamesTheOpenFileWithItsMarks) {
  const struct {
    bool link;
    bool readOnly;
    const char* mark;
  } cases[] = {{false, false, ""}, {false, true, "*"}, {true, false, "+"}, {true, true, "+"}};
  for (const auto& c : cases) {
    Browser browser;
    browser.world.UseFiles({kThree, kThree}, c.link);
    browser.world.files.openReadOnly = c.readOnly;
    const std::string path = browser.world.files.File(1).fileName;
    ASSERT_GT(path.size(), 30u);
    const std::string title = c.mark + (".." + path.substr(path.size() - 28));

    browser.Browse("NQ");
    for (const std::size_t index :
         {std::size_t{0}, browser.world.terminal.Presented().size() - 1}) {
      const testing::PresentedScreen& shown = browser.world.terminal.Presented()[index];
      EXPECT_EQ(shown.RowText(25).substr(2, title.size()), title) << c.mark << index;
      EXPECT_EQ(shown.CellAt(3 + static_cast<int>(title.size()), 25).character, kFrameLine)
          << c.mark << index;
    }
  }
}

TEST(BrowseLoopTest, NextAndBackStepThroughTheEntries) {
  const struct {
    std::string file;
    const char* keys;
    std::vector<std::string> headlines;
    const char* message;  // shown by the last Next, or nullptr
  } cases[] = {
      {kThree, "NQ", {"", "First"}, nullptr},
      {kThree, "NNNBQ", {"", "First", "Second", "Third", "Second"}, nullptr},
      {kThree, "NNNNQ", {"", "First", "Second", "Third", "First"}, nullptr},
      {kThree, "NBBQ", {"", "First"}, nullptr},
      {kThree, "BQ", {""}, nullptr},
      {"@book{only, title={Alone}}\n", "NN<Enter>Q", {"", "Alone"}, " No additional entry found. "},
      {"no entries here\n", "N<Enter>Q", {""}, " No entry found. "},
  };
  for (const auto& c : cases) {
    Browser browser;
    browser.world.UseFile(c.file);
    const std::size_t mark = browser.Browse(c.keys);
    EXPECT_EQ(browser.Headlines(mark), c.headlines) << c.keys;
    for (const char* message : {" No additional entry found. ", " No entry found. "}) {
      const bool expected = c.message != nullptr && std::string_view(c.message) == message;
      EXPECT_EQ(browser.world.Showed(mark, message), expected) << c.keys << message;
    }
  }
}

// While a pattern is active only the entries passing it are shown, numbered both ways on the
// top edge: "number=position".
TEST(BrowseLoopTest, NextWithAPatternShowsMatchingEntriesWithBothNumbers) {
  Browser browser;
  browser.world.UseFile(kThree);
  browser.world.UseFieldPattern("title", "ir");  // First and Third
  const std::size_t mark = browser.Browse("NNQ");
  EXPECT_EQ(browser.Headlines(mark), (std::vector<std::string>{"", "First", "Third"}));
  const std::string top = browser.world.terminal.LastScreen().RowText(2);
  EXPECT_NE(top.find("2\xCD"
                     "3"),
            std::string::npos)
      << top;
}

// With showfirst the view holds entry 1 before the first key (with a pattern, the first entry
// it lets pass), and Next goes on from there: the numbering is the one Next would have given.
// An empty file, or a pattern nothing passes, leaves the view empty, without the message Next
// would give.
TEST(BrowseLoopTest, ShowFirstPutsEntryOneInTheViewBeforeTheFirstKey) {
  const struct {
    std::string file;
    bool showFirst;
    const char* pattern;  // a title word the shown entries hold, or nullptr
    const char* keys;
    const char* firstKeyReadOn;  // the view's headline when the first key was read
    std::vector<std::string> headlines;
  } cases[] = {
      {kThree, false, nullptr, "NQ", "", {"", "First"}},
      {kThree, true, nullptr, "Q", "First", {"First"}},
      {kThree, true, nullptr, "NNBQ", "First", {"First", "Second", "Third", "Second"}},
      {kThree, true, nullptr, "BQ", "First", {"First"}},
      {kThree, true, "ir", "NQ", "First", {"", "First", "Third"}},  // "" while it waits
      {kThree, true, "Third", "Q", "Third", {"", "Third"}},
      {kThree, true, "nothing", "Q", "", {""}},
      {"no entries here\n", true, nullptr, "Q", "", {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.keys) + (c.showFirst ? " showfirst " : " ") +
                 (c.pattern ? c.pattern : ""));
    Browser browser;
    browser.world.UseFile(c.file);
    if (c.pattern != nullptr) browser.world.UseFieldPattern("title", c.pattern);
    browser.world.settings.ShowFirst = c.showFirst;
    const std::size_t mark = browser.Browse(c.keys);
    EXPECT_EQ(browser.Headlines(mark), c.headlines);
    // The screen the first key was read from shows the view as start-up left it.
    const std::size_t keysRead = browser.world.terminal.EventScreens().at(0);
    EXPECT_EQ(FirstWord(browser.world.terminal.Presented().at(keysRead).RowText(3).substr(1, 78)),
              c.firstKeyReadOn);
    EXPECT_FALSE(browser.world.Showed(mark, " No entry found. "));
    EXPECT_FALSE(browser.world.Showed(mark, " No additional entry found. "));
  }
}

// Start-up with showfirst on the largest file of the corpus reads up to the end of its first
// entry and not a line of the second.
TEST(BrowseLoopTest, ShowFirstReadsTheFileNoFurtherThanEntryOne) {
  const std::string file = testing::TempDir::Read(testing::kCorpusDir / "dtk-bibliography.bib");
  ASSERT_GT(file.size(), 500000u);
  Browser browser;
  for (const std::string& type : testing::kCorpusEntryTypes) {
    if (browser.world.entryTypes.Find(type) == 0) {
      browser.world.entryTypes.Append(store::EntryTypeDefinition{.name = type, .fields = {}});
    }
  }
  // Where the headers of entries 1 and 2 begin: "@" lines of entry types, not @STRING ones.
  std::vector<std::size_t> headers;
  for (std::size_t at = 0; headers.size() < 2 && at < file.size();) {
    const std::size_t end = std::min(file.find('\n', at), file.size());
    if (file[at] == '@') {
      std::string type = text::Lower(file.substr(at + 1, file.find_first_of("{(", at) - at - 1));
      type.erase(type.find_last_not_of(' ') + 1);
      if (browser.world.entryTypes.Find(type) != 0) {
        headers.push_back(at);
      }
    }
    at = end + 1;
  }
  ASSERT_EQ(headers.size(), 2u);
  const std::size_t keyStart = file.find_first_of("{(", headers[0]) + 1;
  const std::string firstKey = file.substr(keyStart, file.find(',', keyStart) - keyStart);

  browser.world.UseFile(file);
  browser.world.settings.ShowFirst = true;
  const std::size_t mark = browser.Browse("Q");
  EXPECT_NE(browser.world.terminal.Presented().at(mark).RowText(2).find(firstKey),
            std::string::npos)
      << firstKey;
  EXPECT_EQ(browser.world.entry.number, 1u);
  const std::uint64_t readUpTo = browser.world.reading.bibText.Offset();
  EXPECT_GT(readUpTo, headers[0]);
  EXPECT_LE(readUpTo, headers[1]);
}

TEST(BrowseLoopTest, PagingKeysAndArrowsScrollWithinTheEntry) {
  const struct {
    int lines;
    std::string keys;
    std::string row3;
    std::string row24;
  } cases[] = {
      {30, "N", "Long", LineWord(22)},
      {30, "N" + Repeat("<PgDn>", 10), LineWord(9), LineWord(30)},  // 8 scrolls, then no more
      {30, "N<End>", LineWord(9), LineWord(30)},
      {30, "N<End><PgUp>", LineWord(8), LineWord(29)},
      {30, "N<End><Home>", "Long", LineWord(22)},
      {30, "N<Click 80,25><Click 1,25><Click 80,2>", LineWord(2), LineWord(23)},
      {30, "N<Click 40,25>", LineWord(9), LineWord(30)},  // the bottom frame line: End
      {30, "N<End><Click 20,2>", "Long", LineWord(22)},   // the top frame line: Home
      {30, "N<End>N<Enter>", LineWord(9), LineWord(30)},  // no other entry: no scroll back
      {10, "N<End>", "Long", ""},
      {10, "N<PgDn><PgDn>", "Long", ""},
  };
  for (const auto& c : cases) {
    Browser browser;
    browser.world.UseFile(LongEntry(c.lines));
    browser.Browse(c.keys + "Q");
    EXPECT_EQ(browser.WordOnRow(3), c.row3) << c.keys;
    EXPECT_EQ(browser.WordOnRow(24), c.row24) << c.keys;
  }
}

TEST(BrowseLoopTest, QuitAsksWhenLeaveConfirmIsOn) {
  const struct {
    bool confirm;
    const char* keys;
    int questions;
  } cases[] = {
      {true, "<Esc>n<Esc>y", 2}, {true, "QnQy", 2},   {true, "Q<Enter>", 1},
      {false, "Q", 0},           {false, "<Esc>", 0},
  };
  for (const auto& c : cases) {
    Browser browser;
    browser.world.UseFile(kThree);
    browser.world.settings.LeaveConfirm = c.confirm;
    browser.Browse(c.keys);  // returning at all, with no key left, is the point
    const std::vector<std::size_t> asked = browser.ScreensShowing(" Really leave? ");
    int questions = 0;
    for (std::size_t i = 0; i < asked.size(); ++i) {
      if (i == 0 || asked[i] != asked[i - 1] + 1) ++questions;
    }
    EXPECT_EQ(questions, c.questions) << c.keys;
  }
}

// Every command that would change the file refuses in a fixed order. Each case sets up the
// condition it expects to be refused for together with all conditions checked after it, so
// that only the first one may speak.
TEST(BrowseLoopTest, ChangingCommandsRefuseInTheirOrder) {
  enum Setup : unsigned {
    kLink = 1,
    kEntry = 2,
    kReadOnly = 4,
    kClipboard = 8,
    kWorkingCopy = 16,
  };
  const std::string kReadOnlyMessage = "<read only>";
  const struct {
    unsigned setup;
    const char* command;
    std::string message;  // empty: nothing is shown
    const char* answer;
  } cases[] = {
      {kLink | kReadOnly, "EE", " Edit not allowed while in LINK mode! ", "<Enter>"},
      {kReadOnly, "EE", " Nothing to edit! ", "<Enter>"},
      {kEntry | kReadOnly, "EE", kReadOnlyMessage, "<Enter>"},
      {kEntry, "EE", " No valid aux file defined - EDIT disabled! ", "<Enter>"},
      // Nothing refused: the entry editor opens, and its Quit leaves it with nothing changed.
      {kEntry | kWorkingCopy, "EE", "", "Q"},
      {kLink | kEntry | kReadOnly | kWorkingCopy, "EO", "", ""},
      {kLink | kReadOnly | kWorkingCopy, "EO", " Nothing to copy! ", "<Enter>"},
      {kLink | kReadOnly, "EC", " Cut not allowed while in LINK mode! ", "<Enter>"},
      {kReadOnly, "EC", " Nothing to cut! ", "<Enter>"},
      {kEntry | kReadOnly, "EC", kReadOnlyMessage, "<Enter>"},
      {kEntry, "EC", " No valid aux file defined - CUT disabled! ", "<Enter>"},
      {kEntry | kWorkingCopy, "EC", " Delete one? ", "n"},
      {kLink | kReadOnly, "EP", " Paste not allowed while in LINK mode! ", "<Enter>"},
      {kEntry | kReadOnly, "EP", kReadOnlyMessage, "<Enter>"},
      {kEntry, "EP", " Clipboard is empty! ", "<Enter>"},
      {kClipboard, "EP", " No valid aux file defined - PASTE disabled! ", "<Enter>"},
      // With a clipboard and a working copy Paste changes the file: edit_menu_update_test.cpp.
      {kLink | kReadOnly, "ER", " Replace not allowed while in LINK mode! ", "<Enter>"},
      {kReadOnly, "ER", kReadOnlyMessage, "<Enter>"},
      {0, "ER", " Clipboard is empty! ", "<Enter>"},
      {kClipboard, "ER", " No valid aux file defined - REPLACE disabled! ", "<Enter>"},
      {kClipboard | kWorkingCopy, "ER", " Can't replace an empty entry! ", "<Enter>"},
      {kEntry | kClipboard | kWorkingCopy, "ER", " Replace \"one\" by \"clip\"? ", "n"},
      {kReadOnly, "A", kReadOnlyMessage, "<Enter>"},
      {kReadOnly, "I", kReadOnlyMessage, "<Enter>"},
      // Nothing refused: the Add menu opens, and its Quit changes nothing.
      {kWorkingCopy, "A", "After Current", "Q"},
      {kWorkingCopy, "I", "After Current", "Q"},
  };
  for (const auto& c : cases) {
    Browser browser;
    testing::BrowseWorld& world = browser.world;
    world.UseFiles({kThree, kThree}, (c.setup & kLink) != 0);
    world.files.openReadOnly = (c.setup & kReadOnly) != 0;
    if ((c.setup & kClipboard) != 0) {
      store::Entry clip;
      clip.key = "clip";
      clip.slots.push_back({"title", "Clipped"});
      world.clipboard.Hold(clip);
    }
    if ((c.setup & kWorkingCopy) != 0) world.auxFileName = (world.dir.Path() / "work.tmp").string();
    const std::string message = c.message == kReadOnlyMessage
                                    ? " " + world.files.File(1).fileName + " is Read Only! "
                                    : c.message;
    const std::string keys =
        std::string((c.setup & kEntry) != 0 ? "N" : "") + c.command + c.answer + "Q";

    const std::size_t mark = browser.Browse(keys);
    if (!message.empty()) {
      EXPECT_TRUE(world.Showed(mark, message)) << keys << message << world.ScreensSince(mark);
    }
    // Nothing was changed: the file is as it was.
    EXPECT_EQ(world.dir.Read(world.files.File(1).fileName), kThree) << keys;
  }
}

// cOpy fills the clipboard, after which Paste gets past the empty-clipboard refusal to the next.
TEST(BrowseLoopTest, CopyFillsTheClipboardForPaste) {
  Browser browser;
  browser.world.UseFile(kThree);
  browser.Browse("NEP<Enter>EONNEP<Enter>Q");
  const std::vector<std::size_t> empty = browser.ScreensShowing(" Clipboard is empty! ");
  const std::vector<std::size_t> disabled =
      browser.ScreensShowing(" No valid aux file defined - PASTE disabled! ");
  ASSERT_FALSE(empty.empty());
  ASSERT_FALSE(disabled.empty());
  EXPECT_LT(empty.back(), disabled.front());

  ASSERT_EQ(browser.world.clipboard.Entries().size(), 1u);
  const store::Entry& held = browser.world.clipboard.Entries().front();
  EXPECT_EQ(held.key, "one");
  ASSERT_EQ(held.SlotCount(), 2);
  EXPECT_EQ(held.slots[0].value, "First");
  EXPECT_EQ(browser.world.entry.key, "three");
}

// After a command the highlight is on Next again, except after Back and the Edit menu's
// changing commands (it stays on the command) and after help, paging, Alt+V and clicks that
// ran nothing (it goes back to where it was).
TEST(BrowseLoopTest, HighlightAfterEachCommand) {
  const struct {
    const char* keys;
    int item;  // highlighted when the next command is read
    bool link = false;
  } cases[] = {
      {"N", kTopNext},
      {"NNB", kTopBack},
      {"B", kTopBack},
      {"EQ", kTopEdit},
      {"EE<Enter>", kTopEdit},
      {"NEO", kTopNext},
      {"B<F1><Esc>", kTopBack},
      {"NB<PgDn>", kTopBack},
      {"B<End>", kTopBack},
      {"B<Alt-V>", kTopBack},
      {"B<Click 40,10>", kTopBack},
      {"NB<Click 40,10><Enter>", kTopNext},  // Edit Entry ran (and was refused)
      {"B<Alt-3>", kTopNext},
      {"B<Alt-2>", kTopBack, true},
  };
  for (const auto& c : cases) {
    Browser browser;
    browser.world.UseFiles({kThree, kThree}, c.link);
    browser.Browse(std::string(c.keys) + "Q");
    const testing::PresentedScreen& shown = browser.world.terminal.LastScreen();
    const screen::Attr highlight = browser.world.colours.Get(config::ColourRole::kTopMenu, 2);
    for (int item = 1; item <= browser.world.menus.top.Count(); ++item) {
      const int column = browser.world.menus.top.items[static_cast<std::size_t>(item - 1)].column;
      EXPECT_EQ(shown.CellAt(column, 1).attr == highlight, item == c.item)
          << c.keys << " item " << item;
    }
  }
}

TEST(BrowseLoopTest, AltVSwitchesBetweenTheFormatAndAllFields) {
  Browser browser;
  browser.world.UseFile(kThree);
  const std::size_t mark = browser.Browse("N<Alt-V><Alt-V>Q");
  EXPECT_EQ(browser.Headlines(mark), (std::vector<std::string>{"", "First", "Title:", "First"}));
  EXPECT_EQ(browser.world.viewMode, 1);
}

TEST(BrowseLoopTest, F1ShowsTheBrowseHelpPage) {
  Browser browser;
  browser.world.UseFile(kThree);
  const std::size_t mark = browser.Browse("<F1><Esc>Q");
  EXPECT_TRUE(browser.world.Showed(mark, "Browsing the bibliography"));
}

// A click on the title opens Files; a click elsewhere edits the current entry (here refused, as
// no working copy exists), and does nothing when no entry is current.
TEST(BrowseLoopTest, ClicksOffTheBarOpenFilesOrEditTheEntry) {
  const char* const kRefused = " No valid aux file defined - EDIT disabled! ";
  const struct {
    const char* keys;
    bool edited;
  } cases[] = {
      {"N<Click 40,10><Enter>", true}, {"N<Click 5,25><Esc>", false},  // the title: Files
      {"N<Click 76,25><Enter>", true},  // the entry type on the bottom edge
      {"<Click 40,10>", false},         // nothing current
      {"N<Click 20,2>", false},         // the top frame line: Home
  };
  for (const auto& c : cases) {
    Browser browser;
    browser.world.UseFile(kThree);
    const std::size_t mark = browser.Browse(std::string(c.keys) + "Q");
    EXPECT_EQ(browser.world.Showed(mark, kRefused), c.edited) << c.keys;
  }
}

const std::string kFileA =
    "@book{a1, title={Apple}}\n"
    "@book{a2, title={Apricot}}\n";
const std::string kFileB =
    "@book{b1, title={Banana}}\n"
    "@book{b2, title={Blueberry}}\n";

// Alt+digit switches to that file of the set, where the user stands where they left it.
TEST(BrowseLoopTest, AltDigitSwitchesFilesAndComesBackToTheSavedEntry) {
  Browser browser;
  testing::BrowseWorld& world = browser.world;
  world.UseFiles({kFileA, kFileB});
  const std::size_t mark = browser.Browse("NN<Alt-2>NN<Alt-1><Alt-2>Q");
  EXPECT_EQ(browser.Headlines(mark),
            (std::vector<std::string>{"", "Apple", "Apricot", "", "Banana", "Blueberry", "Apricot",
                                      "Blueberry"}));
  EXPECT_TRUE(world.Showed(mark, "refs2.bib"));
  EXPECT_EQ(world.files.currentFile, 2);
  EXPECT_EQ(world.entry.key, "b2");
  EXPECT_EQ(world.entry.number, 2u);
  EXPECT_NE(world.terminal.LastScreen().RowText(25).find("refs2.bib"), std::string::npos);
}

// The arriving file brings its own sort environment (or the configured one) and needs no backup
// when it is too small to hold an entry; with no entry current the view stays empty under its
// title.
TEST(BrowseLoopTest, ArrivingFileBringsItsSortEnvironmentAndBackupFlag) {
  const struct {
    int index;
    int mode;
    bool backupDone;
  } cases[] = {{2, 1, false}, {3, 0, true}};
  for (const auto& c : cases) {
    Browser browser;
    testing::BrowseWorld& world = browser.world;
    world.UseFiles({kFileA, "\\sort{\nmode{on}\n}\n" + kFileB, ""});
    world.currentSort.mode = 2;  // the first file's own environment
    const std::size_t mark = browser.Browse("N<Alt-" + std::to_string(c.index) + ">Q");
    EXPECT_EQ(world.files.currentFile, c.index);
    EXPECT_EQ(world.currentSort.mode, c.mode) << c.index;
    EXPECT_EQ(world.files.File(c.index).backupDone, c.backupDone) << c.index;
    EXPECT_EQ(world.entry.number, 0u) << c.index;
    EXPECT_EQ(browser.Headlines(mark), (std::vector<std::string>{"", "Apple", ""})) << c.index;
    const std::string bottom = world.terminal.LastScreen().RowText(25);
    EXPECT_NE(bottom.find("refs" + std::to_string(c.index) + ".bib"), std::string::npos) << bottom;
    EXPECT_EQ(bottom.find("book"), std::string::npos) << bottom;
  }
}

// Without a file at that place, or in link mode, Alt+digit leaves everything as it was.
TEST(BrowseLoopTest, AltDigitWithoutSuchFileOrInLinkModeChangesNothing) {
  for (const bool link : {false, true}) {
    Browser browser;
    testing::BrowseWorld& world = browser.world;
    world.UseFiles({kFileA, kFileB}, link);
    const int noFile = link ? 2 : 3;
    const std::size_t mark = browser.Browse("NN<Alt-" + std::to_string(noFile) + ">Q");
    EXPECT_EQ(browser.Headlines(mark), (std::vector<std::string>{"", "Apple", "Apricot"})) << link;
    EXPECT_EQ(world.files.currentFile, 1) << link;
    EXPECT_EQ(world.entry.key, "a2") << link;
    EXPECT_NE(world.terminal.LastScreen().RowText(25).find("refs1.bib"), std::string::npos);
  }
}

// Arriving at a saved entry while a pattern is active: an entry that passes is counted again
// under the pattern; one that fails switches the pattern off.
TEST(BrowseLoopTest, SwitchingFilesChecksTheSavedEntryAgainstThePattern) {
  const struct {
    std::string fileB;
    bool passes;
  } cases[] = {
      {"@book{b1, title={Drop one}}\n@book{b2, title={Keep two}}\n", true},
      {"@book{b1, title={Keep one}}\n@book{b2, title={Drop two}}\n", false},
  };
  const char* const kSwitchedOff = " Entry does not fit Pattern - Pattern switched off. ";
  for (const auto& c : cases) {
    Browser browser;
    testing::BrowseWorld& world = browser.world;
    world.UseFiles({"@book{a1, title={Keep A}}\n", c.fileB});
    world.UseFieldPattern("title", "Keep");
    // The user left the second file at its second entry, counted then without a pattern.
    store::BibFile& second = world.files.File(2);
    second.savedLine = 2;
    second.savedNumber = 2;
    second.savedPosition = 2;

    const std::size_t mark = browser.Browse(c.passes ? "N<Alt-2>Q" : "N<Alt-2><Enter>Q");
    EXPECT_EQ(world.Showed(mark, kSwitchedOff), !c.passes);
    EXPECT_EQ(world.pattern.active, c.passes);
    EXPECT_EQ(world.entry.key, "b2");
    EXPECT_EQ(world.entry.position, 2u);
    EXPECT_EQ(world.entry.number, c.passes ? 1u : 2u);
  }
}

}  // namespace
}  // namespace quarto::ui

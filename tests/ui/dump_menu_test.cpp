// The Dump menu driven with keys on real files: what each dump writes to the dump file, the
// questions it asks, and the current entry left where it was.
#include "ui/dump_menu.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "display/entry_display.h"
#include "display/show_format.h"
#include "display/show_format_compiler.h"
#include "exchange/dump_fixture.h"
#include "exchange/dump_state.h"
#include "support/browse_world.h"
#include "ui/browse_menus.h"

namespace quarto::ui {
namespace {

const std::string& kHeader = testing::kDumpHeader;
const std::string& kSix = testing::kDumpSix;
const std::string kAllKeys = "k1\nk2\nK3\nk4\nk5\nk6\n";

class DumpMenuTest : public ::testing::Test {
 protected:
  DumpMenuTest() {
    world.UseFile(kSix);
    dumpPath = (world.dir.Path() / "out.txt").string();
    world.dumpFile = dumpPath;
  }

  // Runs the menu through `keys`; the first screen they see.
  std::size_t Dump(std::string_view keys, bool expectLeftOnBar = false) {
    const std::size_t mark = world.Script(keys);
    EXPECT_EQ(DumpCommand(world.context), expectLeftOnBar) << keys;
    EXPECT_EQ(world.terminal.Remaining(), 0u) << keys << world.ScreensSince(mark);
    return mark;
  }

  void LabelsOnly() { world.dumpState.selection = {}; }
  bool DumpExists() const { return std::filesystem::exists(dumpPath); }
  std::string Dumped() const { return testing::TempDir::Read(dumpPath); }

  // The entry with `key` as a dump of full entries writes it.
  std::string WrittenEntry(const std::string& key) {
    testing::BrowseWorld other;
    other.UseFile(kSix);
    EXPECT_TRUE(other.scanner.LocateEntry(other.entry, 1, true, "<" + key + ">", other.filter));
    return other.Written(other.entry);
  }

  // The current entry is the one it was before the dump, with its fields.
  void ExpectStillAt(std::uint32_t number, const std::string& key) {
    EXPECT_EQ(world.entry.number, number);
    EXPECT_EQ(world.entry.key, key);
    if (number > 0) {
      EXPECT_FALSE(world.entry.slots.empty());
    }
  }

  testing::BrowseWorld world;
  std::string dumpPath;
};

TEST_F(DumpMenuTest, RangeDumpsTheNumbersAsked) {
  const struct {
    const char* keys;
    const char* dumped;  // nullptr: no dump, no file
    int count;
  } cases[] = {
      // From 5 with To empty: to the last entry.
      {"R5<Enter><Enter><Enter>", "k5\nk6\n", 2},
      {"R2<Enter>3<Enter><Enter>", "k2\nK3\n", 2},
      {"R<Enter><Enter><Enter>", "k1\nk2\nK3\nk4\nk5\nk6\n", 6},
      {"R6<Enter>6<Enter><Enter>", "k6\n", 1},
      // From above To: nothing.
      {"R5<Enter>3<Enter>", nullptr, 0},
      // Past the last entry: the file is made, nothing goes in.
      {"R7<Enter><Enter><Enter>", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    std::filesystem::remove(dumpPath);
    world.dumpState = {};
    LabelsOnly();
    world.StandAt(2);
    const std::size_t mark = Dump(c.keys);
    EXPECT_EQ(DumpExists(), c.dumped != nullptr);
    if (c.dumped != nullptr) {
      EXPECT_EQ(Dumped(), c.dumped);
      EXPECT_TRUE(world.Showed(mark, " Dumped " + std::to_string(c.count) + " entries to "))
          << world.ScreensSince(mark);
    }
    ExpectStillAt(2, "k2");
  }
}

// All with a pattern: only the entries that pass it, after the file's header text without its
// sort environment, in the file's layout.
TEST_F(DumpMenuTest, AllWritesTheHeaderAndTheMatchingEntries) {
  world.UseFieldPattern("note", "red");
  world.StandAt(2);  // the pattern's second entry: K3
  const std::size_t mark = Dump("Ay<Enter>");
  EXPECT_TRUE(world.Showed(mark, " Dump all entries to DumpFile ? "));
  EXPECT_TRUE(world.Showed(mark, " Dumped 3 entries to "));
  // Each count reaches the terminal while the dump runs, although no key is awaited.
  EXPECT_TRUE(world.Showed(mark, "Written 1 entry "));
  EXPECT_EQ(Dumped(), "% Reading list\n@string{acm = \"ACM\"}\n\n" + WrittenEntry("k1") +
                          WrittenEntry("K3") + WrittenEntry("k5"));
  ExpectStillAt(2, "K3");
  EXPECT_TRUE(world.pattern.active);

  // No: nothing is written, the file stays.
  Dump("An");
  EXPECT_EQ(Dumped().size(), std::string("% Reading list\n@string{acm = \"ACM\"}\n\n").size() +
                                 WrittenEntry("k1").size() + WrittenEntry("K3").size() +
                                 WrittenEntry("k5").size());
}

// Sort mode with author and year picked from the list of fields: one line per entry.
TEST_F(DumpMenuTest, SortModeWithSpecifiedFieldsWritesOneLinePerEntry) {
  ASSERT_LT(world.fields.Find("author"), world.fields.Find("year"));
  // Mode menu: Sort. Format menu: Specified fields, where every field starts marked: clear
  // them, mark author, then year.
  Dump("NSFS<Alt-E><Space>y<Space><Enter>Ay<Enter>");
  EXPECT_TRUE(world.dumpState.sortMode);
  EXPECT_EQ(world.menus.dumpMode.items[0], "[ ] Normal");
  EXPECT_EQ(world.menus.dumpMode.items[1], "[X] Sort  ");
  // No header text in this form.
  EXPECT_EQ(Dumped(), "Ann;2001;k1\nBob;2002;k2\n;2003;K3\nDan;2004;k4\nEve;;k5\nFay;2006;k6\n");

  // Esc leaves the mode as it is, although Sort is the menu's last item; back to Normal
  // moves the mark with the mode.
  Dump("N<Esc>Q");
  EXPECT_TRUE(world.dumpState.sortMode);
  Dump("NNQ");
  EXPECT_FALSE(world.dumpState.sortMode);
  EXPECT_EQ(world.menus.dumpMode.items[0], "[X] Normal");
  Dump("N<Esc>Q");
  EXPECT_FALSE(world.dumpState.sortMode);
  EXPECT_EQ(world.menus.dumpMode.items[0], "[X] Normal");
}

// A format declared in the configuration selects exactly its fields and is remembered as the
// menu's item.
TEST_F(DumpMenuTest, DeclaredFormatSelectsItsFields) {
  world.dumpFormats.rows = {
      {.fields = {0, world.fields.Find("year")}, .label = "Years", .hotKey = 'Y'}};
  world.dumpFormats.hotKeys = "Y";
  world.menus = BuildBrowseMenus({}, world.dumpFormats);
  world.dumpState.sortMode = true;
  Dump("FYR2<Enter>3<Enter><Enter>");
  EXPECT_EQ(Dumped(), "2002;k2\n2003;K3\n");
  EXPECT_EQ(world.dumpState.formatChoice, 3);
  // Quit keeps the remembered item.
  Dump("FQQ");
  EXPECT_EQ(world.dumpState.formatChoice, 3);
}

// A format that joins keys writes the keys of the entries dumped on one line, in any mode, for
// every way of choosing the entries, and never the file's header text.
TEST_F(DumpMenuTest, CitationFormatsJoinTheKeysOnOneLine) {
  world.dumpFormats.rows = {{.fields = {0},
                             .label = "LaTeX",
                             .hotKey = 'L',
                             .join = config::KeyJoin{"\\cite{", ",", "}"}},
                            {.fields = {0},
                             .label = "Markdown",
                             .hotKey = 'M',
                             .join = config::KeyJoin{"[@", "; @", "]"}}};
  world.dumpFormats.hotKeys = "LM";
  world.menus = BuildBrowseMenus({}, world.dumpFormats);
  const std::string order = world.dir.Write("order.txt", "k6\nghost\nk3\n");
  const struct {
    std::string keys;
    bool sortMode;
    bool pattern;  // only the "red" entries
    std::string dumped;
  } cases[] = {
      {"FLAy<Enter>", false, false, "\\cite{k1,k2,K3,k4,k5,k6}\n"},
      {"FMAy<Enter>", false, false, "[@k1; @k2; @K3; @k4; @k5; @k6]\n"},
      {"FLAy<Enter>", true, true, "\\cite{k1,K3,k5}\n"},
      {"FMR2<Enter>3<Enter><Enter>", false, false, "[@k2; @K3]\n"},
      {"FLR6<Enter><Enter><Enter>", false, false, "\\cite{k6}\n"},
      {"FMD<Enter>", false, false, "[@k4]\n"},
      {"FLO" + order + "<Enter><Enter>", false, false, "\\cite{k6,K3}\n"},
      // Nothing in the range: not even the opening.
      {"FLR9<Enter><Enter><Enter>", false, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    std::filesystem::remove(dumpPath);
    world.dumpState = {};
    world.dumpState.sortMode = c.sortMode;
    world.pattern.active = false;
    if (c.pattern) world.UseFieldPattern("note", "red");
    world.scanner.RewindFiles(world.entry);
    world.StandAt(c.pattern ? 2 : 4);
    Dump(c.keys);
    EXPECT_EQ(Dumped(), c.dumped);
    EXPECT_TRUE(world.dumpState.join.has_value());
  }
  // Another format writes entries again.
  Dump("FOQ");
  EXPECT_FALSE(world.dumpState.join.has_value());
}

// The format menu is as wide as its longest item's cells: a declared label beyond ASCII shows
// whole, and the frame closes two cells after it.
TEST_F(DumpMenuTest, FormatMenuFitsItsItemsCells) {
  const struct {
    const char* label;
    const char* shown;  // a letter with its mark composed
    int cells;
  } cases[] = {
      {"Jahr\u00B7\u00DC und Titel", "Jahr\u00B7\u00DC und Titel", 16},
      {"\u4E2D\u6587\u4E2D\u6587\u4E2D\u6587\u4E2D\u6587\u4E2D\u6587",
       "\u4E2D\u6587\u4E2D\u6587\u4E2D\u6587\u4E2D\u6587\u4E2D\u6587", 20},
      {"Re\u0301sume\u0301s und Jahre", "R\u00E9sum\u00E9s und Jahre", 17},
  };
  for (const auto& c : cases) {
    world.dumpFormats.rows = {{.fields = {0}, .label = c.label, .hotKey = 'Y'}};
    world.dumpFormats.hotKeys = "Y";
    world.menus = BuildBrowseMenus({}, world.dumpFormats);
    const std::size_t mark = Dump("FQQ");
    // The menu opens at row 6, column 45: "Full entries", "Labels only", then the label, each
    // after a blank.
    const testing::PresentedScreen* shown = nullptr;
    for (std::size_t i = mark; i < world.terminal.Presented().size() && !shown; ++i) {
      const testing::PresentedScreen& screen = world.terminal.Presented()[i];
      if (screen.TextCells(9, 47, c.cells) == c.shown) shown = &screen;
    }
    ASSERT_NE(shown, nullptr) << c.label << world.ScreensSince(mark);
    EXPECT_EQ(shown->CellAt(45 + c.cells + 3, 6).character, U'\u2510') << c.label << shown->Text();
  }
}

// Labels only: one key per line and no header text.
TEST_F(DumpMenuTest, LabelsOnlyWritesOneKeyPerLine) {
  Dump("FOAy<Enter>");
  EXPECT_TRUE(exchange::IsLabelsOnly(world.dumpState.selection));
  EXPECT_EQ(Dumped(), kAllKeys);
}

// The file is asked about once; a new format or mode asks again whether to append or overwrite.
TEST_F(DumpMenuTest, ChangingTheFormatAsksAgain) {
  LabelsOnly();
  world.dumpState.formatChoice = 2;
  std::size_t mark = Dump("Ay<Enter>");
  EXPECT_FALSE(world.Showed(mark, " already exists. "));
  // Started: appended without a question; choosing the same format again changes nothing.
  mark = Dump("FOAy<Enter>");
  EXPECT_FALSE(world.Showed(mark, " already exists. "));
  EXPECT_EQ(Dumped(), kAllKeys + kAllKeys);

  // Full entries and back to labels: the selection changed, so the file is asked about;
  // Append keeps both dumps.
  mark = Dump("FFFOAy<Enter><Enter>");
  EXPECT_TRUE(world.Showed(mark, " Dump file " + dumpPath + " already exists. "))
      << world.ScreensSince(mark);
  EXPECT_EQ(Dumped(), kAllKeys + kAllKeys + kAllKeys);

  // A new mode asks too; Overwrite starts the file afresh.
  mark = Dump("NSNNAy<Right><Enter><Enter>");
  EXPECT_TRUE(world.Showed(mark, " already exists. "));
  EXPECT_EQ(Dumped(), kAllKeys);
}

// An existing dump file named at start-up is asked about before the first dump.
TEST_F(DumpMenuTest, AnExistingDumpFileIsAppendedToOrOverwritten) {
  LabelsOnly();
  world.dir.Write("out.txt", "earlier text");
  Dump("R6<Enter><Enter><Enter><Enter>");
  // The earlier last line keeps its own line.
  EXPECT_EQ(Dumped(), "earlier text\nk6\n");
}

TEST_F(DumpMenuTest, DumpCurrentWritesTheCurrentEntry) {
  const std::size_t empty = Dump("D<Enter>");
  EXPECT_TRUE(world.Showed(empty, " Current entry is empty! "));
  EXPECT_FALSE(DumpExists());

  world.StandAt(4);
  const std::size_t mark = Dump("D<Enter>");
  EXPECT_TRUE(world.Showed(mark, " Dumped entry k4 to "));
  EXPECT_EQ(Dumped(), WrittenEntry("k4"));
  ExpectStillAt(4, "k4");
}

// No dump file named: the user is asked for one, and giving none ends the command.
TEST_F(DumpMenuTest, AsksForADumpFileWhenNoneIsSet) {
  LabelsOnly();
  world.dumpFile.clear();
  std::size_t mark = Dump("Ay<Esc><Enter>");
  EXPECT_TRUE(world.Showed(mark, " Dump File: "));
  EXPECT_TRUE(world.dumpFile.empty());

  const std::string other = (world.dir.Path() / "other.txt").string();
  mark = Dump("Ay" + other + "<Enter><Enter>");
  EXPECT_EQ(world.dumpFile, other);
  EXPECT_EQ(testing::TempDir::Read(other), kAllKeys);
}

// The order file's entries in the order of its lines, whatever the pattern, after the whole
// header text (sort environment included) of the bibliography file.
TEST_F(DumpMenuTest, OrderFileDumpsInItsOrder) {
  world.UseFieldPattern("note", "red");
  world.StandAt(3);  // k5
  const std::string order = world.dir.Write("order.txt", "Fay;2006;k6\nnobody;ghost\nx;k3\nk2\n");
  const std::size_t mark = Dump("O" + order + "<Enter><Enter>");
  EXPECT_TRUE(world.Showed(mark, " Order File "));
  EXPECT_TRUE(world.Showed(mark, " Dumped 3 entries to "));
  EXPECT_EQ(Dumped(), kHeader + WrittenEntry("k6") + WrittenEntry("K3") + WrittenEntry("k2"));
  EXPECT_TRUE(world.pattern.active);
  ExpectStillAt(3, "k5");
}

// Names the order file may not have are refused and asked again; an empty name ends the command
// without touching the dump file.
TEST_F(DumpMenuTest, OrderFileRefusals) {
  const std::string existingDump = world.dir.Write("dump.txt", "keep\n");
  const struct {
    std::string name;
    std::string error;
  } cases[] = {
      {world.files.File(1).fileName, " Order file and Bib file are the same! "},
      {existingDump, " Order file and dump file are the same! "},
      {(world.dir.Path() / "missing.txt").string(), " Can't read file "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    world.dumpFile = existingDump;
    const std::size_t mark = Dump("O" + c.name + "<Enter><Enter><Esc><Enter>");
    EXPECT_TRUE(world.Showed(mark, c.error)) << world.ScreensSince(mark);
    EXPECT_EQ(testing::TempDir::Read(existingDump), "keep\n");
  }

  // Linked files: every one of them is refused.
  testing::BrowseWorld linked;
  linked.UseFiles({"@book{a}\n", "@book{b}\n"}, /*link=*/true);
  linked.dumpFile = (linked.dir.Path() / "out.txt").string();
  const std::size_t mark =
      linked.Script("O" + linked.files.File(2).fileName + "<Enter><Enter><Esc><Enter>");
  EXPECT_FALSE(DumpCommand(linked.context));
  EXPECT_TRUE(linked.Showed(mark, " Order file and one of the Bib files are the same! "));
  EXPECT_FALSE(std::filesystem::exists(linked.dumpFile));
}

// With labels only the order-file dump asks first; Abort ends it, Continue writes the keys.
TEST_F(DumpMenuTest, OrderFileWithLabelsOnlyAsksFirst) {
  LabelsOnly();
  const std::string order = world.dir.Write("order.txt", "k4\nk1\n");
  std::size_t mark = Dump("O<Enter>");
  EXPECT_TRUE(world.Showed(mark, " Dump format is set to labels only. "));
  EXPECT_FALSE(DumpExists());
  mark = Dump("O<Right><Enter>" + order + "<Enter><Enter>");
  EXPECT_EQ(Dumped(), "k4\nk1\n");
}

// Through the browse loop: the top menu's Dump runs the command.
TEST_F(DumpMenuTest, TheTopMenuRunsIt) {
  world.settings.LeaveConfirm = false;
  LabelsOnly();
  display::ShowFormat showFormat;
  showFormat.allFieldsFormat = display::AllFieldsFormat(world.fields);
  display::EntryDisplay display{{world.screen, world.fields, world.entryTypes, showFormat,
                                 world.settings, world.colours, world.dialogs}};
  world.RunBrowseLoop("NDR2<Enter>2<Enter><Enter>Q", display);
  EXPECT_EQ(Dumped(), "k2\n");
  ExpectStillAt(1, "k1");
}

// A dump is written in the encoding of the file its entries come from: the Latin-1 file's header
// text is copied as it stands and its entries go out in Latin-1 again, not in the UTF-8 they are
// held in.
TEST_F(DumpMenuTest, ALatin1FileIsDumpedInLatin1) {
  world.UseFile("% Caf\xE9\n@book{k1, author={J\xFCrgen M\xFCller}, title={Ma\xEEtre}}\n");
  world.StandAt(1);
  ASSERT_EQ(world.entry.slots.at(0).value, "Jürgen Müller");
  Dump("Ay<Enter>");
  EXPECT_EQ(Dumped(),
            "% Caf\xE9\n@BOOK{k1,\n  author = {J\xFCrgen M\xFCller},\n  title = {Ma\xEEtre}\n}\n");
}

// Linked files in two encodings: the dump goes out in the encoding of the file it began in. An
// entry of the UTF-8 file holding a character that encoding lacks ends it with one box that names
// the character (the one extra key), not as a full disk; what went out before stays.
TEST_F(DumpMenuTest, AnEntryTheDumpCannotHoldEndsItInOneBoxNamingTheCharacter) {
  testing::BrowseWorld linked;
  linked.UseFiles({"@book{a, title={Caf\xE9}}\n", "@book{b, title={\xE4\xB8\xAD}}\n"},
                  /*link=*/true);
  linked.dumpFile = (linked.dir.Path() / "out.txt").string();
  linked.StandAt(1);
  ASSERT_EQ(linked.files.Current().encoding, text::Encoding::kCp1252);
  const std::size_t mark = linked.Script("R<Enter><Enter><Enter><Enter>");
  EXPECT_FALSE(DumpCommand(linked.context));
  EXPECT_EQ(linked.terminal.Remaining(), 0u) << linked.ScreensSince(mark);
  EXPECT_TRUE(linked.Showed(mark, " A CP1252 file cannot hold U+4E2D "))
      << linked.ScreensSince(mark);
  EXPECT_FALSE(linked.Showed(mark, " Insufficient disk space! "));
  EXPECT_TRUE(linked.Showed(mark, " Dumped 1 entries to "));
  EXPECT_EQ(testing::TempDir::Read(linked.dumpFile), "@BOOK{a,\n  title = {Caf\xE9}\n}\n");
}

}  // namespace
}  // namespace quarto::ui

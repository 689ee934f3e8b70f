#include "ui/files_menu.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "display/entry_display.h"
#include "display/show_format.h"
#include "display/show_format_compiler.h"
#include "store/aux_location.h"
#include "store/file_names.h"
#include "support/browse_world.h"
#include "support/current_directory.h"
#include "support/file_faults.h"
#include "ui/file_switch.h"

namespace quarto::ui {
namespace {

namespace fs = std::filesystem;

const std::string kFirst = "@book{a1, title={A one}}\n@book{a2, title={A two}}\n";
const std::string kSecond = "@misc{b1, title={B one}}\n@misc{b2, title={B two}}\n";

constexpr int LineRow(int line) {
  return 2 * line + 3;
}

// A world whose current directory is its temporary directory, so typed names land there; the
// set starts with refs1.bib and refs2.bib, the first current.
class FilesMenuTest : public ::testing::Test {
 protected:
  FilesMenuTest() { world_.UseFiles({kFirst, kSecond}); }

  std::string Full(const std::string& name) const { return (world_.dir.Path() / name).string(); }
  const std::string& Name(int line) const { return world_.files.File(line).fileName; }

  // Runs the Files screen through `keys`, which must close it; fails when keys are left over.
  void RunMenu(std::string_view keys) {
    mark_ = world_.Script(keys);
    FilesMenu(world_.context);
    EXPECT_EQ(world_.terminal.Remaining(), 0u) << keys << world_.ScreensSince(mark_);
  }
  // The Files command of the browse loop: the screen, then the switch to what it left current.
  void RunCommand(std::string_view keys) {
    mark_ = world_.Script(keys);
    FilesCommand(world_.context);
    EXPECT_EQ(world_.terminal.Remaining(), 0u) << keys << world_.ScreensSince(mark_);
  }

  bool Showed(std::string_view text) const { return world_.Showed(mark_, text); }
  // The screen shown while the last key was awaited: the Files screen just before it closed.
  const testing::PresentedScreen& Last() const { return world_.terminal.LastScreen(); }
  screen::Attr Dialog(int index) const {
    return world_.colours.Get(config::ColourRole::kDialog, index);
  }
  // The line whose label is painted as the cursor's on the last screen; 0 when none is.
  int CursorLine() const {
    int found = 0;
    for (int line = 1; line <= 9; ++line) {
      if (Last().CellAt(14, LineRow(line)).attr == Dialog(2)) found = found == 0 ? line : -1;
    }
    return found;
  }
  // What one of the screen's boxes asked, on the interior row of a box opened at `row`.
  bool Prompted(int row, std::string_view prompt) const {
    for (std::size_t i = mark_; i < world_.terminal.Presented().size(); ++i) {
      if (world_.terminal.Presented()[i].RowText(row + 1).substr(10, prompt.size()) == prompt)
        return true;
    }
    return false;
  }

  testing::BrowseWorld world_;
  testing::CurrentDirectory inDir_{world_.dir.Path()};
  std::size_t mark_ = 0;
};

// The nine lines with their labels and names, the current file's marker, the cursor on the
// current file's label, the colours of each part and the frame's labels; a long name shows its
// last 29 characters only, the file's encoding after it.
TEST_F(FilesMenuTest, ShowsTheLinesMarkerCursorAndFrame) {
  fs::create_directories(world_.dir.Path() / "a-directory-with-a-rather-long-name");
  const std::string longName =
      world_.dir.Write("a-directory-with-a-rather-long-name/refs-with-long-name.bib", "");
  ASSERT_GT(longName.size(), 29u);
  world_.files.File(4).fileName = longName;
  world_.files.currentFile = 2;
  world_.dumpFile = Full("out.txt");

  for (const bool mouse : {true, false}) {
    SCOPED_TRACE(mouse);
    world_.keyboard.SetMouseEnabled(mouse);
    RunMenu("<Esc>");
    const testing::PresentedScreen& shown = Last();
    for (int line = 1; line <= 8; ++line) {
      EXPECT_EQ(shown.RowText(LineRow(line)).substr(13, 10),
                "BibFile " + std::to_string(line) + ":");
    }
    EXPECT_EQ(shown.RowText(21).substr(13, 10), "Dump File:");
    const std::string tail = longName.substr(longName.size() - 29);
    EXPECT_EQ(shown.RowText(LineRow(4)).substr(24, 38), tail + " UTF-8   ");
    const std::string second = Name(2).size() > 29 ? Name(2).substr(Name(2).size() - 29) : Name(2);
    EXPECT_EQ(shown.RowText(LineRow(2)).substr(24, second.size()), second);
    EXPECT_NE(shown.RowText(21).find("out.txt"), std::string::npos);
    // The marker stands on the current file's line only.
    EXPECT_EQ(shown.RowText(LineRow(2)).substr(11, 2), "->");
    EXPECT_EQ(shown.RowText(LineRow(1)).substr(11, 2), "  ");
    EXPECT_EQ(CursorLine(), 2);
    EXPECT_EQ(shown.CellAt(23, LineRow(2)).attr, Dialog(2));  // all 10 cells of the label
    EXPECT_EQ(shown.CellAt(14, LineRow(1)).attr, Dialog(3));
    EXPECT_EQ(shown.CellAt(25, LineRow(1)).attr, Dialog(1));
    EXPECT_NE(shown.RowText(3).find("Files"), std::string::npos);
    EXPECT_EQ(shown.CellAt(39, 3).attr, Dialog(3));  // the title, centred
    EXPECT_EQ(shown.RowText(3).substr(11, 3) == "[\xFE]", mouse);
    EXPECT_EQ(shown.RowText(23).substr(63, 4) == "[ok]", mouse);
    EXPECT_EQ(shown.RowText(23).substr(11, 8) == "[link]\xCD\xCD", mouse);
  }
}

std::string Wide11() {
  std::string wide;
  for (int i = 0; i < 11; ++i)
    wide += "\u6587";
  return wide;
}

// Each file's line ends with the encoding its file is read and written in, decided from its
// first bytes; names are cut from the front by cells, never halving a character; the dump line
// has no encoding and keeps its longer name.
TEST_F(FilesMenuTest, FileLinesShowTheirEncodingAndNamesCutByCells) {
  world_.files.File(3).fileName = world_.dir.Write("latin.bib", "@book{m, author={M\xFCller}}\n");
  world_.files.File(4).fileName = world_.dir.Write("utf8.bib", "@book{m, author={M\u00FCller}}\n");
  // Not there yet: a new file is written in UTF-8.
  world_.files.File(5).fileName = Full("new.bib");
  world_.files.File(6).fileName =
      world_.dir.Write("Bibliographie-M\u00FCller-\u4E2D" + Wide11() + "-x.bib", "");
  world_.dumpFile = Full("dump-\u4E2D\u6587-" + std::string(40, 'd') + ".txt");
  RunMenu("<Esc>");
  const testing::PresentedScreen& shown = Last();
  const struct {
    int line;
    std::string_view label;
  } labels[] = {{1, "UTF-8"}, {2, "UTF-8"}, {3, "CP1252"}, {4, "UTF-8"},
                {5, "UTF-8"}, {6, "UTF-8"}, {7, ""},       {8, ""}};
  for (const auto& l : labels) {
    SCOPED_TRACE(l.line);
    EXPECT_EQ(shown.TextCells(LineRow(l.line), 55, 7),
              std::string(l.label) + std::string(7 - l.label.size(), ' '));
  }
  // 29 cells: "-x.bib" and eleven wide characters take 28; the twelfth would need two more.
  EXPECT_EQ(shown.TextCells(LineRow(6), 25, 30), Wide11() + "-x.bib  ");
  EXPECT_EQ(shown.TextCells(21, 25, 37), std::string(33, 'd') + ".txt");
}

// Each key of the screen: where it leaves the cursor and which file is current afterwards.
// Line 3 names no file; lines 1 and 2 do.
TEST_F(FilesMenuTest, KeysMoveTheCursorAndChooseTheCurrentFile) {
  const struct {
    const char* keys;
    int cursor;
    int current;
  } cases[] = {
      {"<Enter>", 1, 1},        {"2<Enter>", 2, 1},
      {"8<Enter>", 8, 1},       {"2c<Enter>", 2, 2},
      {"2C<Enter>", 2, 2},      {"3c<Enter>", 3, 1},  // no file there to make current
      {"<Alt-2><Enter>", 2, 2}, {"<Alt-3><Enter>", 3, 1},
      {"<Down><Enter>", 2, 1},  {"<Up><Enter>", 9, 1},  // wraps from line 1 to the dump line
      {"d<Down><Enter>", 1, 1}, {"d<Enter>", 9, 1},
      {"D<Enter>", 9, 1},       {"dc<Enter>", 9, 1},
      {"2c<Esc>", 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    world_.files.currentFile = 1;
    RunMenu(c.keys);
    EXPECT_EQ(CursorLine(), c.cursor);
    EXPECT_EQ(world_.files.currentFile, c.current);
    // Esc puts the marker back only after the screen has closed.
    if (std::string_view(c.keys).find("<Esc>") == std::string_view::npos) {
      EXPECT_EQ(Last().RowText(LineRow(c.current)).substr(11, 2), "->");
    }
  }
}

// Presses on a line: the marker's columns make the file current, the label moves the cursor (a
// second press on it makes the file current), elsewhere nothing happens; the frame's "[ok]"
// accepts and its close button cancels.
TEST_F(FilesMenuTest, MousePressesOnLinesAndFrame) {
  const struct {
    const char* keys;
    int cursor;
    int current;
  } cases[] = {
      {"<Click 11,7><Enter>", 1, 2},
      {"<Click 13,7><Enter>", 1, 2},
      {"<Click 15,7><Enter>", 2, 1},
      {"<Click 21,7><Click 14,7><Enter>", 2, 2},
      {"<Click 12,9><Enter>", 1, 1},  // line 3 names no file
      {"<Click 16,21><Enter>", 9, 1},
      {"<Click 12,6><Click 30,2><Click 5,7><Enter>", 1, 1},  // between lines, outside
      {"<Click 12,7><Click 65,23>", 1, 2},
      {"<Click 12,7><Click 13,3>", 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    world_.files.currentFile = 1;
    RunMenu(c.keys);
    EXPECT_EQ(CursorLine(), c.cursor);
    EXPECT_EQ(world_.files.currentFile, c.current);
  }
}

// Space (or a press on the name) edits the cursor line in a box at the line's row: an existing
// file is taken as a full path, a missing one is asked about, an empty answer erases the line.
TEST_F(FilesMenuTest, EditingABibliographyLine) {
  world_.dir.Write("other.bib", "@book{o,}\n");
  const struct {
    const char* name;
    const char* keys;
    std::vector<std::string> names;  // lines 1-3 afterwards ("" for none)
    int current;
    const char* shown;
  } cases[] = {
      {"type a new name", "3<Space>other.bib<Enter><Enter>", {"refs1", "refs2", "other"}, 1, ""},
      {"press on the name", "<Click 40,9>other<Enter><Enter>", {"refs1", "refs2", "other"}, 1, ""},
      {"replace a name", "2<Space><Esc>other<Enter><Enter>", {"refs1", "other", ""}, 1, ""},
      {"missing: Abort leaves the line",
       "2<Space><Esc>gone<Enter><Right><Right><Enter><Enter>",
       {"refs1", "refs2", ""},
       1,
       " does not exist. "},
      {"missing: Create",
       "3<Space>made<Enter><Right><Enter><Enter>",
       {"refs1", "refs2", "made"},
       1,
       " does not exist. "},
      {"erase a line", "2<Space><Esc><Enter><Enter>", {"refs1", "", ""}, 1, ""},
      {"erase the current line", "1<Space><Esc><Enter><Enter>", {"", "refs2", ""}, 2, ""},
      {"erase the only file",
       "2<Space><Esc><Enter>1<Space><Esc><Enter><Enter><Enter>",
       {"refs1", "", ""},
       1,
       " You can't erase all files! "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    world_.UseFiles({kFirst, kSecond});
    world_.files.File(3) = store::BibFile{};
    RunMenu(c.keys);
    for (int line = 1; line <= 3; ++line) {
      const std::string& expected = c.names[static_cast<std::size_t>(line - 1)];
      EXPECT_EQ(Name(line), expected.empty() ? "" : Full(expected + ".bib")) << line;
    }
    EXPECT_EQ(world_.files.currentFile, c.current);
    if (*c.shown != '\0') {
      EXPECT_TRUE(Showed(c.shown)) << world_.ScreensSince(mark_);
    }
  }
  // The box asks for the line by its number, at the line's row.
  RunMenu("3<Space><Esc><Enter><Enter>");
  EXPECT_TRUE(Prompted(LineRow(3), " BibFile 3: ")) << world_.ScreensSince(mark_);
}

// A new name forgets the saved place of the file it replaces, and takes over the backup flag
// of the same file named on another line.
TEST_F(FilesMenuTest, NewNameTakesTheBackupFlagOfTheSameFile) {
  store::BibFile& second = world_.files.File(2);
  second.backupDone = true;
  store::BibFile& third = world_.files.File(3);
  third.fileName = Full("refs1.bib");
  third.savedLine = 7;
  third.savedNumber = 3;
  third.savedPosition = 4;
  RunMenu("3<Space><Esc>refs2<Enter><Enter>");
  EXPECT_EQ(third.fileName, Name(2));
  EXPECT_TRUE(third.backupDone);
  EXPECT_EQ(third.savedLine, 0);
  EXPECT_EQ(third.savedNumber, 0u);
  EXPECT_EQ(third.savedPosition, 0u);
}

// The dump line: a name becomes the dump file, an empty answer clears it, the bibliography
// file itself is refused and asked for again.
TEST_F(FilesMenuTest, EditingTheDumpLine) {
  const struct {
    const char* keys;
    std::string before;
    std::string after;
    const char* shown;
  } cases[] = {
      {"d<Space>out.txt<Enter><Enter>", "", Full("out.txt"), ""},
      {"<Click 30,21>out.txt<Enter><Enter>", "", Full("out.txt"), ""},
      {"d<Space><Esc><Enter><Enter>", Full("old.txt"), "", ""},
      {"d<Space>refs1.bib<Enter><Enter><Esc>out.txt<Enter><Enter>", "", Full("out.txt"),
       " BIB file and dump file are the same! "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    world_.dumpFile = c.before;
    world_.dumpState.startedFile = c.before;
    RunMenu(c.keys);
    EXPECT_EQ(world_.dumpFile, c.after);
    // The next dump asks again whether to append to the new file.
    EXPECT_FALSE(world_.dumpState.StartedFor(world_.dumpFile));
    EXPECT_EQ(world_.dumpState.startedFile, "");
    if (*c.shown != '\0') {
      EXPECT_TRUE(Showed(c.shown)) << world_.ScreensSince(mark_);
    }
  }
  EXPECT_TRUE(Prompted(LineRow(9), " Dump File: ")) << world_.ScreensSince(mark_);
}

TEST_F(FilesMenuTest, ReadOnlyDumpFileIsRefused) {
  const std::string locked = world_.dir.Write("locked.txt", "");
  const testing::WriteLock lock(locked);
  if (!lock.Holds()) GTEST_SKIP() << "this system lets the file be written anyway";
  RunMenu("d<Space>locked.txt<Enter><Enter><Esc><Enter><Enter>");
  // The Files menu's own wording, not the prompt's " is Read Only! ".
  EXPECT_TRUE(Showed(" File " + locked + " is ReadOnly! "));
  EXPECT_EQ(world_.dumpFile, "");
}

// Link mode joins the existing files and draws the bracket: an arrow between neighbours, a
// detour past a line left out; the marker gives way, the cursor goes to the dump line, and the
// keys that move it or choose a file do nothing.
TEST_F(FilesMenuTest, LinkModeJoinsTheExistingFiles) {
  world_.files.File(3).fileName = Full("missing.bib");
  world_.files.File(5).fileName = world_.dir.Write("refs5.bib", kFirst);
  RunMenu("l2c<Up><Alt-2><Enter>");
  ASSERT_TRUE(world_.files.linkMode);
  EXPECT_EQ(world_.files.linkOrder, (std::vector<int>{1, 2, 5}));
  EXPECT_EQ(world_.files.currentFile, 1);
  EXPECT_EQ(CursorLine(), 9);

  const testing::PresentedScreen& shown = Last();
  const auto at = [&shown](int column, int row) { return shown.CellAt(column, row).character; };
  EXPECT_EQ(at(12, 5), U'┌');
  EXPECT_EQ(at(13, 5), '>');
  for (int row = 6; row <= 12; ++row)
    EXPECT_EQ(at(12, row), U'│') << row;
  EXPECT_EQ(at(12, 13), U'└');
  EXPECT_EQ(at(13, 13), U'─');
  EXPECT_EQ(at(14, 6), U'↓');  // lines 1 and 2 are neighbours
  // From line 2 (row 7) round lines 3 and 4 to line 5 (row 13).
  EXPECT_EQ(at(13, 8), U'┌');
  EXPECT_EQ(at(14, 8), U'┘');
  for (int row = 9; row <= 11; ++row)
    EXPECT_EQ(at(13, row), U'│') << row;
  EXPECT_EQ(at(13, 12), U'└');
  EXPECT_EQ(at(14, 12), U'┐');
  // The detour leaves the labels of the lines it passes alone.
  EXPECT_EQ(at(14, LineRow(3)), 'B');
  EXPECT_EQ(at(14, LineRow(4)), 'B');
  EXPECT_EQ(shown.RowText(LineRow(1)).find("->"), std::string::npos);
  EXPECT_EQ(shown.RowText(23).substr(11, 8), "[unlink]");
}

TEST_F(FilesMenuTest, LinkModeNeedsTwoExistingFilesAndUnlinksAgain) {
  const struct {
    const char* name;
    bool secondExists;
    const char* keys;
    bool linked;
  } cases[] = {
      {"one existing file", false, "L<Enter>", false},
      {"link and unlink", true, "lu<Enter>", false},
      {"link and unlink with L", true, "LL<Enter>", false},
      {"the frame's link label", true, "<Click 14,23><Enter>", true},
      {"and the unlink label", true, "<Click 14,23><Click 16,23><Enter>", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    world_.UseFiles({kFirst, kSecond});
    if (!c.secondExists) fs::remove(Name(2));
    RunMenu(c.keys);
    EXPECT_EQ(world_.files.linkMode, c.linked);
    EXPECT_EQ(world_.files.linkOrder.size(), c.linked ? 2u : 0u);
    if (!c.linked) {
      EXPECT_EQ(CursorLine(), 1);
      EXPECT_EQ(Last().RowText(LineRow(1)).substr(11, 2), "->");
    }
  }
}

// In link mode only the dump line can be edited: Space and presses on a file line edit the
// dump file.
TEST_F(FilesMenuTest, LinkModeEditsOnlyTheDumpLine) {
  RunMenu("l<Click 30,7><Click 15,7><Space>out.txt<Enter><Enter>");
  EXPECT_TRUE(world_.files.linkMode);
  EXPECT_EQ(world_.dumpFile, Full("out.txt"));
  EXPECT_EQ(Name(2), Full("refs2.bib"));
}

// Esc after changes to names, the dump file, the current file and link mode puts all back.
TEST_F(FilesMenuTest, EscRestoresEverything) {
  world_.dir.Write("other.bib", "");
  world_.dumpFile = Full("old.txt");
  world_.dumpState.startedFile = Full("old.txt");
  const store::BibFileSet before = world_.files;
  for (const char* keys : {"3<Space>other<Enter>d<Space><Esc>new.txt<Enter>2cl<Esc>",
                           "1<Space><Esc><Enter>d<Space><Esc><Enter><Click 13,3>"}) {
    SCOPED_TRACE(keys);
    RunMenu(keys);
    for (int line = 1; line <= 8; ++line)
      EXPECT_EQ(Name(line), before.File(line).fileName);
    EXPECT_EQ(world_.files.linkMode, before.linkMode);
    EXPECT_EQ(world_.files.currentFile, before.currentFile);
    EXPECT_EQ(world_.dumpFile, Full("old.txt"));
  }
  EXPECT_EQ(world_.dumpState.startedFile, Full("old.txt"));
}

// A current file that has gone missing is asked about on Enter; "Abort" keeps the screen open
// with the line as it was.
TEST_F(FilesMenuTest, MissingCurrentFileIsAskedAboutOnEnter) {
  fs::remove(Name(2));
  const std::string second = Name(2);
  RunMenu("2c<Enter><Right><Right><Enter>1c<Enter>");
  EXPECT_TRUE(Showed(" File " + second + " does not exist. "));
  EXPECT_EQ(Name(2), second);
  EXPECT_EQ(world_.files.currentFile, 1);
}

// Help for the screen, which stays open afterwards.
TEST_F(FilesMenuTest, F1ShowsTheFileMenuHelp) {
  RunMenu("<F1><Esc>2c<Enter>");
  EXPECT_TRUE(Showed("Lines 1 to 8 name the bibliography files")) << world_.ScreensSince(mark_);
  EXPECT_EQ(world_.files.currentFile, 2);
}

// With "[bibdir]" in the AuxDir list, a new current file in another directory takes a new
// working copy there and the old one is removed; other lists keep the working copy.
TEST_F(FilesMenuTest, WorkingCopyFollowsTheCurrentFileToItsDirectory) {
  fs::create_directories(world_.dir.Path() / "sub");
  world_.files.File(3).fileName = world_.dir.Write("sub/far.bib", kSecond);
  const struct {
    const char* auxDir;
    bool moves;
  } cases[] = {{"[bibdir]", true}, {"[BIBDIR];/tmp", true}, {".", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.auxDir);
    world_.files.currentFile = 1;
    world_.auxDir = c.auxDir;
    const std::string old = store::CreateUniqueFile(world_.dir.Path().string());
    world_.auxFileName = old;
    RunMenu("3c<Enter>");
    EXPECT_EQ(world_.files.currentFile, 3);
    EXPECT_EQ(store::FileExists(old), !c.moves);
    if (c.moves) {
      EXPECT_EQ(store::SplitFileName(world_.auxFileName).directory,
                (world_.dir.Path() / "sub").string() + "/");
      EXPECT_TRUE(store::FileExists(world_.auxFileName));
    } else {
      EXPECT_EQ(world_.auxFileName, old);
    }
  }
  // Staying with the same file keeps the working copy.
  world_.auxDir = "[bibdir]";
  const std::string kept = world_.auxFileName;
  RunMenu("<Enter>");
  EXPECT_EQ(world_.auxFileName, kept);
}

// The keys of the entries the scanner steps through from before the first entry.
std::vector<std::string> StepKeys(testing::BrowseWorld& world, int steps) {
  std::vector<std::string> keys;
  for (int i = 0; i < steps; ++i) {
    world.scanner.LocateEntry(world.entry, world.entry.number + 1, true, "", world.filter);
    keys.push_back(world.entry.key);
  }
  return keys;
}

// The Files command: the file the screen leaves current is opened at its saved entry, and the
// view's title names it; linking reads the files one after the other from the start.
TEST_F(FilesMenuTest, CommandSwitchesToTheChosenFile) {
  world_.StandAt(2);
  RunCommand("2c<Enter>");
  EXPECT_EQ(world_.context.CurrentFileName(), Name(2));
  EXPECT_EQ(world_.entry.number, 0u);
  EXPECT_NE(world_.screen.RowText(25).find("refs2.bib"), std::string::npos);
  EXPECT_EQ(StepKeys(world_, 1), std::vector<std::string>{"b1"});

  RunCommand("1c<Enter>");  // back where the user left the first file
  EXPECT_EQ(world_.context.CurrentFileName(), Name(1));
  EXPECT_EQ(world_.entry.key, "a2");

  RunCommand("2c<Esc>");
  EXPECT_EQ(world_.context.CurrentFileName(), Name(1));
  EXPECT_EQ(world_.entry.key, "a2");
}

// From the browse loop: the bar's Files item and a press on the title open the screen; the
// view then shows the entries of the file chosen there.
TEST_F(FilesMenuTest, BrowseLoopOpensTheScreenFromTheBarAndTheTitle) {
  display::ShowFormat showFormat;
  showFormat.formatCode = {7, static_cast<std::uint8_t>(128 + world_.fields.Find("title"))};
  showFormat.allFieldsFormat = display::AllFieldsFormat(world_.fields);
  display::EntryDisplay display{{world_.screen, world_.fields, world_.entryTypes, showFormat,
                                 world_.settings, world_.colours, world_.dialogs}};
  world_.settings.LeaveConfirm = false;
  for (const char* open : {"F", "<Click 5,25>"}) {
    SCOPED_TRACE(open);
    world_.UseFiles({kFirst, kSecond});
    const std::string keys = std::string("N") + open + "2c<Enter>NQ";
    mark_ = world_.RunBrowseLoop(keys, display);
    EXPECT_TRUE(Showed("BibFile 2:"));
    EXPECT_EQ(world_.context.CurrentFileName(), Name(2));
    EXPECT_NE(Last().RowText(3).find("B one"), std::string::npos) << world_.ScreensSince(mark_);
  }
}

TEST_F(FilesMenuTest, CommandLinksFilesInOrder) {
  world_.StandAt(1);
  RunCommand("l<Enter>");
  EXPECT_EQ(world_.entry.number, 0u);
  EXPECT_EQ(world_.screen.RowText(25).substr(2, 1), "+");
  EXPECT_EQ(StepKeys(world_, 5), (std::vector<std::string>{"a1", "a2", "b1", "b2", "a1"}));

  // Unlinked and linked again on one visit: the joined files are read from the start again.
  EXPECT_EQ(StepKeys(world_, 2), (std::vector<std::string>{"a2", "b1"}));
  RunCommand("ul<Enter>");
  EXPECT_TRUE(world_.files.linkMode);
  EXPECT_EQ(world_.entry.number, 0u);
  EXPECT_EQ(StepKeys(world_, 3), (std::vector<std::string>{"a1", "a2", "b1"}));

  // Unlinked again, the file open at the time stays open at its entry.
  RunCommand("u<Enter>");
  EXPECT_FALSE(world_.files.linkMode);
  EXPECT_EQ(world_.context.CurrentFileName(), Name(2));
  EXPECT_EQ(world_.entry.key, "b1");
  EXPECT_EQ(StepKeys(world_, 2), (std::vector<std::string>{"b2", "b1"}));
}

}  // namespace
}  // namespace quarto::ui

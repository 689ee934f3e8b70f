// The entry editor driven with keys and clicks: on its own over a copy of an entry, and from the
// browse loop's Edit Entry through to the file.
#include "ui/entry_editor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/unicode.h"
#include "display/entry_display.h"
#include "display/show_format.h"
#include "display/show_format_compiler.h"
#include "search/sort_state.h"
#include "store/writer.h"
#include "support/browse_world.h"
#include "ui/browse_loop.h"
#include "ui/entry_editor_fixture.h"

namespace quarto::ui {
namespace {

const std::string kThree =
    "@book{one, title={First}, note={red}}\n"
    "@article{two, title={Second}, note={blue}}\n"
    "@misc{three, title={Third}, note={red}}\n";

// The field choice screen lists every field for a type that declares none: author, title, year,
// note, journal, one under the other. These keys choose title alone, or note alone.
constexpr std::string_view kChooseTitle = "F<Down><Space><Enter>";
constexpr std::string_view kChooseNote = "F<Down><Down><Down><Space><Enter>";

class EntryEditorTest : public EntryEditorFixture {};

// Commands that end where they began leave the changed flag clear, and Quit then asks nothing
// (a question would wait for keys the script does not have). So do commands that change the
// copy and others that bring it back to what the file holds.
TEST_F(EntryEditorTest, EditsThatChangeNothingLeaveTheFlagClear) {
  const struct {
    const char* name;
    std::string keys;
    std::string content = kThree;
  } cases[] = {
      {"a field opened and left", std::string(kChooseTitle) + "<Enter>S"},
      {"the same, then Quit", std::string(kChooseTitle) + "<Enter>Q"},
      {"an absent field opened and left empty", "F<Down><Down><Space><Enter><Enter>S"},
      {"the name kept", "N<Enter>S"},
      {"the same type chosen", "T<Right><Enter>S"},
      {"the view toggled", "VS"},
      {"Esc", "<Esc>"},
      {"an empty field from the file opened and left", std::string(kChooseNote) + "<Enter>Q",
       "@book{one, title={First}, note={}}\n"},
      {"a change undone in a second visit, then Quit",
       std::string(kChooseTitle) + "<End>X<Enter>D<End><Backspace><Enter>Q"},
      {"the same, then Save", std::string(kChooseTitle) + "<End>X<Enter>D<End><Backspace><Enter>S"},
      {"a field added and emptied again", "F<Down><Down><Space><Enter>1999<Enter>D<Esc><Enter>Q"},
      {"another type, then the old one again", "T<Right><Right><Enter>T<Right><Enter>Q"},
      {"another name, then the old one again", "N<End>b<Enter>N<End><Backspace><Enter>Q"},
      {"the entry copied and pasted over itself", "EOEPQ"},
      // BibTeX counts the escaped brace, so the value would not pass as typed text.
      {"a value with an escaped brace opened and left", std::string(kChooseTitle) + "<Enter>Q",
       "@book{one, title={a \\{ b}, note={red}}\n"},
  };
  for (const auto& c : cases) {
    Open(c.content);
    const store::Entry before = world.entry;
    store::Entry entry = before;
    EXPECT_FALSE(Edit(entry, c.keys)) << c.name;
    EXPECT_EQ(Written(entry), Written(before)) << c.name;
    EXPECT_EQ(world.viewMode, 0) << c.name;  // the editor's own view toggle is undone
  }
}

TEST_F(EntryEditorTest, EditsThatChangeTheEntry) {
  const struct {
    const char* name;
    std::string keys;
    std::string expected;  // the entry's BibTeX form after Save
  } cases[] = {
      {"a title extended", std::string(kChooseTitle) + "<End>  two   words <Enter>S",
       "@BOOK{one,\n  title = {First two words},\n  note = {red}\n}\n"},
      {"a field emptied is removed", std::string(kChooseTitle) + "<Esc><Enter>S",
       "@BOOK{one,\n  note = {red}\n}\n"},
      {"a new field", "F<Down><Down><Space><Enter>1999<Enter>S",
       "@BOOK{one,\n  title = {First},\n  year = 1999,\n  note = {red}\n}\n"},
      {"the name", "N<End>b<Enter>S", "@BOOK{oneb,\n  title = {First},\n  note = {red}\n}\n"},
      {"the type", "T<Right><Right><Enter>S",
       "@MISC{one,\n  title = {First},\n  note = {red}\n}\n"},
  };
  for (const auto& c : cases) {
    Open(kThree);
    store::Entry entry = world.entry;
    EXPECT_TRUE(Edit(entry, c.keys)) << c.name;
    EXPECT_EQ(Written(entry), c.expected) << c.name;
  }
}

// Which? picks a type and then fields for it; the entry takes that type only when at least one
// field was chosen. A cancelled or empty choice goes back to the list of types.
TEST_F(EntryEditorTest, WhichChangesTheTypeOnlyWhenAFieldIsChosen) {
  const struct {
    const char* name;
    std::string keys;
    bool changed;
    std::string type;
  } cases[] = {
      {"fields cancelled", "W<Right><Right><Enter><Esc><Esc>S", false, "book"},
      {"no field confirmed", "W<Right><Right><Enter><Enter><Esc>S", false, "book"},
      {"a field chosen", "W<Right><Right><Enter><Down><Space><Enter><Enter>S", true, "misc"},
  };
  for (const auto& c : cases) {
    Open(kThree);
    store::Entry entry = world.entry;
    EXPECT_EQ(Edit(entry, c.keys), c.changed) << c.name;
    EXPECT_EQ(entry.entryType, c.type) << c.name;
    EXPECT_EQ(entry.Value(Field("title")), "First") << c.name;
  }
  // The confirmed choice became misc's default fields.
  EXPECT_EQ(world.defaultEditFields.at(2), std::vector<int>{Field("title")});
}

// Cut moves the fields to the clipboard and leaves the type and name with the flag clear, so a
// following Save hands back an entry the caller does not write; cLear empties the copy without
// the clipboard; Paste takes the clipboard's entry, or tells that there is none.
TEST_F(EntryEditorTest, ClipboardCommandsInsideTheEditor) {
  Open(kThree);
  store::Entry entry = world.entry;
  EXPECT_FALSE(Edit(entry, "ECS"));
  EXPECT_TRUE(entry.slots.empty());
  EXPECT_EQ(entry.key, "one");
  EXPECT_EQ(entry.entryType, "book");
  ASSERT_EQ(world.clipboard.Entries().size(), 1u);
  EXPECT_EQ(world.clipboard.Entries().front().Value(Field("title")), "First");
  EXPECT_EQ(world.clipboard.Entries().front().Value(Field("note")), "red");

  world.clipboard.Clear();
  entry = world.entry;
  EXPECT_FALSE(Edit(entry, std::string(kChooseTitle) + "<End>X<Enter>ELS"));
  EXPECT_TRUE(entry.slots.empty());
  EXPECT_TRUE(world.clipboard.Entries().empty());

  entry = world.entry;
  EXPECT_FALSE(Edit(entry, "EP<Enter>S"));
  EXPECT_TRUE(world.Showed(mark, " Clipboard is empty! "));
  EXPECT_EQ(Written(entry), Written(world.entry));

  Open(kThree, 2);
  world.clipboard.Hold(world.entry);
  Open(kThree, 1);
  entry = world.entry;
  EXPECT_TRUE(Edit(entry, "EPS"));
  EXPECT_EQ(entry.key, "two");
  EXPECT_EQ(entry.Value(Field("title")), "Second");
}

TEST_F(EntryEditorTest, QuitAfterAChangeAsksWhetherToSave) {
  const struct {
    const char* answer;
    bool changed;
    std::string title;
  } cases[] = {{"y", true, "FirstX"}, {"n", false, "First"}};
  for (const auto& c : cases) {
    Open(kThree);
    store::Entry entry = world.entry;
    EXPECT_EQ(Edit(entry, std::string(kChooseTitle) + "<End>X<Enter>Q" + c.answer), c.changed)
        << c.answer;
    EXPECT_TRUE(world.Showed(mark, " Save one? ")) << c.answer;
    EXPECT_EQ(entry.Value(Field("title")), c.title) << c.answer;
  }
}

// Default edits the fields last chosen for the entry's type; before any choice there are none.
TEST_F(EntryEditorTest, DefaultEditsTheFieldsLastChosenForTheType) {
  Open(kThree);
  store::Entry entry = world.entry;
  EXPECT_FALSE(Edit(entry, "D<Enter>S"));
  EXPECT_TRUE(world.Showed(mark, " No default fields defined! "));

  EXPECT_TRUE(Edit(entry, std::string(kChooseTitle) + "<Enter>D<End>X<Enter>S"));
  EXPECT_EQ(entry.Value(Field("title")), "FirstX");
}

// A type with required and optional fields: three groups under their headings, the fields the
// entry holds marked, and "R" choosing the required ones, which are then edited in order.
TEST_F(EntryEditorTest, FieldChoiceScreenGroupsAndMarksTheFields) {
  world.entryTypes.Row(2).fields = {Field("author"), Field("title"), -Field("year")};
  Open(kThree);
  store::Entry entry = world.entry;
  EXPECT_TRUE(Edit(entry, "FR<Enter>Ann<Enter><End>X<Enter>S"));
  EXPECT_EQ(entry.Value(Field("author")), "Ann");
  EXPECT_EQ(entry.Value(Field("title")), "FirstX");

  const testing::PresentedScreen* shown = ScreenShowing(4, " Required");
  ASSERT_NE(shown, nullptr) << world.ScreensSince(mark);
  // Columns of 17 cells from column 4: required, optional, ignored (two fields).
  EXPECT_EQ(shown->RowText(4).substr(3, 51),
            " Required       \xB3 Optional       \xB3 Ignored         ");
  EXPECT_EQ(shown->CellAt(20, 5).character, U'┼');
  EXPECT_EQ(shown->CellAt(37, 5).character, U'┼');
  EXPECT_EQ(shown->CellAt(21, 5).character, U'─');
  EXPECT_NE(shown->RowText(3).find("book"), std::string::npos);
  const struct {
    int row;
    int column;  // of the name; the mark stands before it
    const char* name;
    bool present;
  } names[] = {{6, 6, "author", false},
               {7, 6, "title", true},
               {6, 23, "year", false},
               {6, 40, "note", true},
               {7, 40, "journal", false}};
  for (const auto& n : names) {
    EXPECT_EQ(shown->RowText(n.row).substr(n.column - 1, std::string(n.name).size()), n.name);
    EXPECT_EQ(shown->CellAt(n.column - 1, n.row).character, n.present ? U'√' : U' ') << n.name;
  }
  // The cursor stands on the first cell of the first name.
  EXPECT_EQ(shown->CellAt(6, 6).attr, screen::kInverseBrightAttr);
  // After "R" the required names show as selected.
  const testing::PresentedScreen& afterR = world.terminal.Presented().at(mark + 2);
  const screen::Attr selected = world.colours.Get(config::ColourRole::kList, 2);
  EXPECT_EQ(afterR.CellAt(8, 6).attr, selected);
  EXPECT_EQ(afterR.CellAt(8, 7).attr, selected);
  EXPECT_NE(afterR.CellAt(24, 6).attr, selected);
}

// The check mark stands in every code page (it was "*" outside code page 437, which alone had
// one); a type without required or optional fields heads its one group " Permissible fields".
TEST_F(EntryEditorTest, FieldChoiceMarkInEveryCodePage) {
  world.codePage = 850;
  Open(kThree);
  store::Entry entry = world.entry;
  EXPECT_FALSE(Edit(entry, "F<Esc>S"));
  const testing::PresentedScreen* shown = ScreenShowing(4, " Permissible");
  ASSERT_NE(shown, nullptr) << world.ScreensSince(mark);
  EXPECT_EQ(shown->CellAt(5, 7).character, U'√');  // title
  EXPECT_EQ(shown->CellAt(5, 6).character, U' ');  // author
}

// Field names beyond ASCII (a configuration may declare them) take their cells in the field
// choice: a name is cut to the 14 cells of its column by whole characters, shows selected over
// exactly its cells, and a click just after its last cell takes nothing.
TEST_F(EntryEditorTest, FieldChoiceMeasuresNamesInCells) {
  // The type declares no fields: one column of every field, the added ones on rows 11 to 13.
  const struct {
    const char* name;
    int row;
    const char* shown;  // the name's 14 cells (a letter with its mark composed)
    int cells;          // of the name shown
  } cases[] = {
      {"jahr·ü", 11, "jahr·ü        ", 6},
      {"中文中文中文中文中", 12, "中文中文中文中", 14},
      {"re\u0301sume\u0301", 13, "r\u00E9sum\u00E9        ", 6},
  };
  for (const auto& c : cases) {
    world.fields.Append(store::FieldDefinition{.name = c.name});
  }
  world.fields.MarkAllDeclared();
  const screen::Attr selected = world.colours.Get(config::ColourRole::kList, 2);
  constexpr int kNameColumn = 6;
  for (const auto& c : cases) {
    Open(kThree);
    store::Entry entry = world.entry;
    const int last = kNameColumn + c.cells - 1;
    // A click on the name's last cell chooses it; one on the cell after it changes nothing.
    const std::string keys = "F<Click " + std::to_string(last) + "," + std::to_string(c.row) +
                             "><Click " + std::to_string(last + 1) + "," + std::to_string(c.row) +
                             "><Esc>S";
    EXPECT_FALSE(Edit(entry, keys));
    // The field choice as the second click left it.
    const testing::PresentedScreen* choice = LastScreenShowing(4, " Permissible");
    ASSERT_NE(choice, nullptr) << world.ScreensSince(mark);
    const testing::PresentedScreen& shown = *choice;
    EXPECT_EQ(shown.TextCells(c.row, kNameColumn, 14), c.shown) << c.name;
    EXPECT_EQ(shown.CellAt(last, c.row).attr, selected) << c.name << world.ScreensSince(mark);
    EXPECT_NE(shown.CellAt(last + 1, c.row).attr, selected) << c.name;
  }
}

// The field choice cursor: Down past the last name goes on to the top of the next column, Up
// above the first to the last name of the previous one, Right onto a shorter column climbs to
// its last name. Space chooses the name under the cursor.
TEST_F(EntryEditorTest, FieldChoiceCursorMoves) {
  // Required: author, title, year; optional: note.
  world.entryTypes.Row(2).fields = {Field("author"), Field("title"), Field("year"), -Field("note")};
  const struct {
    const char* keys;
    const char* field;
  } cases[] = {
      {"<Down><Down><Down>", "note"}, {"<Up>", "journal"},   {"<Down><Down><Right>", "note"},
      {"<Right><Right>", "journal"},  {"<Left>", "journal"}, {"<Up><Up>", "note"},
  };
  for (const auto& c : cases) {
    Open(kThree);
    store::Entry entry = world.entry;
    Edit(entry, std::string("F") + c.keys + "<Space><Enter>Z<Enter>S");
    EXPECT_EQ(entry.Value(Field(c.field)).front(), 'Z') << c.keys;
  }
}

// A value of 10 000 characters is edited at its end and saved whole, through to the file.
TEST_F(EntryEditorTest, LongValueEditedAtItsEndIsStoredWhole) {
  std::string abstract;
  for (int word = 0; abstract.size() < 10000; ++word)
    abstract += (word > 0 ? " w" : "w") + std::to_string(word);
  Open("@book{one, title={First}, note={" + abstract + "}}\n", 0);
  Browse("NEE" + std::string(kChooseNote) + "<End>Z<Enter>SQ");
  EXPECT_EQ(world.entry.Value(Field("note")), abstract + "Z");
  EXPECT_NE(Text().find(abstract.substr(abstract.rfind(' ') + 1) + "Z}"), std::string::npos);
}

// An entry with more fields than the field table has numbers for keeps every one of them.
TEST_F(EntryEditorTest, EveryFieldOfABigEntrySurvivesAnEdit) {
  std::string content = "@book{big, title={T}";
  for (int n = 1; n <= 40; ++n)
    content += ", f" + std::to_string(n) + "={v" + std::to_string(n) + "}";
  Open(content + "}\n");
  ASSERT_EQ(world.entry.SlotCount(), 41);
  Open(content + "}\n", 0);
  Browse("NEE" + std::string(kChooseTitle) + "<End>!<Enter>SQ");
  EXPECT_EQ(world.entry.SlotCount(), 41) << Text();
  EXPECT_EQ(world.entry.Value(Field("title")), "T!");
  std::string missing;
  for (int n = 1; n <= 40; ++n) {
    const std::string field = "f" + std::to_string(n) + " = {v" + std::to_string(n) + "}";
    if (Text().find(field) == std::string::npos) missing += field + "; ";
  }
  EXPECT_EQ(missing, "") << Text();
}

// Edit Entry end to end: the entry is written in the program's layout in place of its old text,
// every other byte stays, and the first change of the run leaves a backup of the old file.
TEST_F(EntryEditorTest, EditEntryStoresTheSavedEntryInTheFile) {
  Open(kThree, 0);
  Browse("NEE" + std::string(kChooseTitle) + "<End> Edition<Enter>SQ");
  EXPECT_EQ(Text(),
            "@BOOK{one,\n  title = {First Edition},\n  note = {red}\n}\n"
            "@article{two, title={Second}, note={blue}}\n"
            "@misc{three, title={Third}, note={red}}\n");
  EXPECT_EQ(world.dir.Read(world.dir.Path() / "refs1.bak"), kThree);
  EXPECT_EQ(world.entry.key, "one");
  EXPECT_EQ(world.entry.Value(Field("title")), "First Edition");
  EXPECT_NE(world.terminal.LastScreen().Text().find("First Edition"), std::string::npos);
}

// An edit that changes nothing, or is not saved, leaves the file alone.
TEST_F(EntryEditorTest, EditEntryWithoutAChangeWritesNothing) {
  for (const std::string& keys :
       {"NEE" + std::string(kChooseTitle) + "<Enter>SQ",
        "NEE" + std::string(kChooseTitle) + "<End>X<Enter>QnQ", std::string("NEEECSQ"),
        "NEE" + std::string(kChooseTitle) + "<End>X<Enter>D<End><Backspace><Enter>SQ",
        std::string("NEEEOEPSQ")}) {
    Open(kThree, 0);
    Browse(keys);
    EXPECT_EQ(Text(), kThree) << keys;
    EXPECT_FALSE(std::filesystem::exists(world.dir.Path() / "refs1.bak")) << keys;
    EXPECT_EQ(world.entry.Value(Field("title")), "First") << keys;
  }
}

// Typed characters reach the file in its own encoding, through the translation of accents
// that knows which characters that encoding holds; a title opened and confirmed unchanged keeps
// its bytes and the file is not written, even with AutoCapitalize on (which raises a typed
// word's first letter, but not inside the braces of a TeX command).
TEST_F(EntryEditorTest, TypedCharactersAreSavedInTheFilesEncodingAndUntouchedTitlesStay) {
  const struct {
    const char* name;
    std::string content;
    std::string typed;
    std::string saved;  // the file afterwards
  } cases[] = {
      {"Latin-1", "@book{one, title={M\xFCnchen}, note={red}}\n", "<End> őü",
       "@BOOK{one,\n  title = {M\xFCnchen {\\H{o}}\xFC},\n  note = {red}\n}\n"},
      {"UTF-8", "@book{one, title={München}, note={red}}\n", "<End> őü",
       "@BOOK{one,\n  title = {München Őü},\n  note = {red}\n}\n"},
      {"unchanged CJK and Hangul title",
       "@book{one, title={中文  排版 and 한국어 연구}, note={red}}\n", "",
       "@book{one, title={中文  排版 and 한국어 연구}, note={red}}\n"},
  };
  for (const auto& c : cases) {
    Open(c.content, 0);
    world.fields.Row(Field("title")).cap = true;
    world.settings.AutoCapitalize = true;
    world.settings.accentChars.prog8bit = true;
    Browse("NEE" + std::string(kChooseTitle) + c.typed + "<Enter>SQ");
    EXPECT_EQ(Text(), c.saved) << c.name;
  }
}

// A click on a field's value in the view opens the editor on that field alone.
TEST_F(EntryEditorTest, ClickOnTheViewEditsTheFieldClicked) {
  Open(kThree);
  display.DrawEntry(world.entry, {}, {.viewMode = world.viewMode});
  display::FieldZone titleZone;
  for (const display::FieldZone& zone : display.FieldZones())
    if (zone.field == Field("title")) titleZone = zone;
  ASSERT_EQ(titleZone.field, Field("title"));
  Open(kThree, 0);
  Browse("N<Click " + std::to_string(titleZone.startColumn) + "," +
         std::to_string(titleZone.startRow) + "><End>X<Enter>SQ");
  EXPECT_EQ(world.entry.Value(Field("title")), "FirstX");
  EXPECT_NE(Text().find("title = {FirstX}"), std::string::npos) << Text();
}

// After a title of wide characters that wraps, a click on the author where it shows edits the
// author: the view's zones count the cells the characters take.
TEST_F(EntryEditorTest, ClickAfterAWideTitleEditsTheFieldShownThere) {
  std::string title;
  for (int i = 0; i < 30; ++i)
    title += "\u4E2D\u6587";
  const std::string file =
      "@book{k, title={" + title + "}, author={Zo\u00EB \u00C5ngstr\u00F6m}, year={2001}}\n";
  Open(file);
  display.DrawEntry(world.entry, {}, {.viewMode = world.viewMode});
  int clickColumn = 0;
  int clickRow = 0;
  for (int row = 3; row <= 24 && clickRow == 0; ++row) {
    const std::string shown = world.screen.TextAt(row, 2, 78);
    const std::size_t at = shown.find("Zo\u00EB");
    if (at != std::string::npos) {
      clickRow = row;
      clickColumn = 2 + text::CellsOf(std::string_view(shown).substr(0, at)) + 1;  // on the "o"
    }
  }
  ASSERT_NE(clickRow, 0) << world.screen.RowUtf8(3);
  Open(file, 0);
  Browse("N<Click " + std::to_string(clickColumn) + "," + std::to_string(clickRow) +
         "><End>X<Enter>SQ");
  EXPECT_EQ(world.entry.Value(Field("author")), "Zo\u00EB \u00C5ngstr\u00F6mX");
  EXPECT_EQ(world.entry.Value(Field("title")), title);
}

// An edit opened by a click that changes nothing leaves the view scrolled as it was, however
// the editor scrolled its own display.
TEST_F(EntryEditorTest, UnchangedClickEditKeepsTheViewScrolled) {
  std::string words;
  for (int i = 0; i < 300; ++i)
    words += "word" + std::to_string(i) + " ";
  const std::string file = "@book{long, title={Long}, note={" + words + "}}\n";
  auto viewAfter = [&](std::string_view keys) {
    Open(file);
    Browse(keys);
    const testing::PresentedScreen& last = world.terminal.Presented().back();
    std::string view;
    for (int row = 3; row <= 23; ++row)
      view += last.RowText(row) + "\n";
    return view;
  };
  const std::string scrolled = viewAfter("<PgDn><PgDn>Q");
  ASSERT_EQ(scrolled.find("title"), std::string::npos) << scrolled;
  EXPECT_EQ(viewAfter("<PgDn><PgDn><Click 30,12><Enter><PgDn><PgDn><PgDn>QQ"), scrolled);
  EXPECT_EQ(Text(), file);
}

// In a file kept sorted, an edit that keeps the entry's name replaces it in its place without
// looking at the order of the others; a new name moves it to where that name sorts, which needs
// the file to be sorted.
TEST_F(EntryEditorTest, SortedFileEditKeepsOrMovesTheEntry) {
  const std::string a = "@book{a, title={A}}\n";
  const std::string b = "@book{b, title={B}}\n";
  const std::string c = "@book{c, title={C}}\n";
  const std::string editTitle = "NNEE" + std::string(kChooseTitle) + "<End>X<Enter>SQ";
  const struct {
    const char* name;
    std::string file;
    std::string keys;
    std::string expected;
  } cases[] = {
      {"same name", a + b + c, editTitle, a + "@BOOK{b,\n  title = {BX}\n}\n" + c},
      {"same name in an unsorted file", c + b + a, editTitle,
       c + "@BOOK{b,\n  title = {BX}\n}\n" + a},
      {"new name", a + b + c, "NNEEN<End>x<Enter>SQ", a + "@BOOK{bx,\n  title = {B}\n}\n" + c},
      {"name sorting last", a + b + c, "NNEEN<End><Backspace>d<Enter>SQ",
       a + c + "@BOOK{d,\n  title = {B}\n}\n"},
      {"new name in an unsorted file", c + b + a, "NNEEN<End>x<Enter>S<Enter>Q", c + b + a},
  };
  for (const auto& k : cases) {
    Open(k.file, 0);
    world.currentSort.mode = search::kSortModeOn;
    Browse(k.keys);
    EXPECT_EQ(Text(), k.expected) << k.name;
  }
  EXPECT_TRUE(world.Showed(mark, " File is improperly sorted! "));
}

// A value typed into a field is taken in as the reader takes values in (accent commands to
// letters when the switches say so, names without the braces), and capitalised when it is one of
// the fields configured for it and AutoCapitalize is on.
TEST_F(EntryEditorTest, TypedValuesPassThroughAccentsAndCapitalisation) {
  const std::string tex = R"(M{\"u}ller)";
  const struct {
    const char* name;
    std::string chooseField;
    std::string field;
    bool prog8bit;
    bool capTitle;
    bool autoCapitalize;
    std::string typed;
    std::string stored;
  } cases[] = {
      {"accents off", std::string(kChooseTitle), "title", false, false, true, tex, tex},
      {"accents on", std::string(kChooseTitle), "title", true, false, true, tex, "M{ü}ller"},
      {"accents on in a name field", "F<Space><Enter>", "author", true, false, true, tex, "Müller"},
      {"capitalised field", std::string(kChooseTitle), "title", false, true, true, "the art of war",
       "The Art of War"},
      {"AutoCapitalize off", std::string(kChooseTitle), "title", false, true, false,
       "the art of war", "the art of war"},
      {"field not capitalised", std::string(kChooseNote), "note", false, true, true,
       "the art of war", "the art of war"},
  };
  for (const auto& c : cases) {
    Open(kThree);
    world.fields.Row(Field("author")).author = true;
    world.fields.Row(Field("title")).cap = c.capTitle;
    world.settings.accentChars.prog8bit = c.prog8bit;
    world.settings.AutoCapitalize = c.autoCapitalize;
    store::Entry entry = world.entry;
    EXPECT_TRUE(Edit(entry, c.chooseField + "<Esc>" + c.typed + "<Enter>S")) << c.name;
    EXPECT_EQ(entry.Value(Field(c.field)), c.stored) << c.name;
  }
}

// The field choice screen with the mouse: a click on a name chooses it, "[ok]" confirms,
// "[erase]" deselects everything and the close button cancels.
TEST_F(EntryEditorTest, FieldChoiceWithTheMouse) {
  // One column from column 3: names from row 6 (title on row 7), the bottom edge on row 11.
  const struct {
    const char* name;
    const char* keys;
    bool changed;
    const char* title;
  } cases[] = {
      {"a name clicked, then [ok]", "F<Click 8,7><Click 18,11>X<Enter>S", true, "XFirst"},
      {"the close button", "F<Click 8,7><Click 6,3>S", false, "First"},
      {"[erase], then Enter on nothing and Esc", "F<Click 8,7><Click 16,3><Enter><Esc>S", false,
       "First"},
  };
  for (const auto& c : cases) {
    Open(kThree);
    store::Entry entry = world.entry;
    EXPECT_EQ(Edit(entry, c.keys), c.changed) << c.name;
    EXPECT_EQ(entry.Value(Field("title")), c.title) << c.name;
  }
}

// PgDn, PgUp, Home and End scroll the copy in the view by display lines, never past its last
// line; the scroll goes back to the caller.
TEST_F(EntryEditorTest, ScrollKeysMoveTheViewWithinTheEntry) {
  std::string note;
  for (int word = 0; word < 400; ++word)
    note += " word" + std::to_string(word);
  Open("@book{one, title={First}, note={" + note + "}}\n");
  const int lines = display.DrawEntry(world.entry, {}, {.editing = true, .viewMode = 0});
  ASSERT_GT(lines, 30);
  const int last = lines - 22;  // the scroll that shows the last line at the bottom
  std::string manyPgDn;
  for (int i = 0; i < lines; ++i)
    manyPgDn += "<PgDn>";
  const struct {
    std::string keys;
    int scroll;
  } cases[] = {
      {"<PgDn><PgDn>", 2},       {manyPgDn, last},   {"<End>", last},
      {"<End><PgUp>", last - 1}, {"<End><Home>", 0}, {"<PgUp>", 0},
  };
  for (const auto& c : cases) {
    store::Entry entry = world.entry;
    scroll = 0;
    EXPECT_FALSE(Edit(entry, c.keys + "S")) << c.keys;
    EXPECT_EQ(scroll, c.scroll) << c.keys;
  }
}

// Fields the configuration does not declare follow the declared ones in the field choice (author,
// title, year, note, journal, then urldate and langid here), are edited like any other and are
// saved back: in place only their own line changes; rewritten, they follow the declared fields
// in the order they were read.
TEST_F(EntryEditorTest, UndeclaredFieldIsListedEditedAndSavedBack) {
  const std::string second = "@misc{two, title={Second}}\n";
  const std::string content =
      "@book{one,\n  title = {First},\n  urldate = {2020-01-01},\n  langid = {german}\n}\n" +
      second;
  const struct {
    bool rewrite;
    std::string expected;
  } cases[] = {
      {false,
       "@book{one,\n  title = {First},\n  urldate = {2020-01-01X},\n  langid = {german}\n}\n" +
           second},
      {true,
       "@BOOK{one,\n  title = {First},\n  urldate = {2020-01-01X},\n  langid = {german}\n}\n" +
           second},
  };
  for (const auto& c : cases) {
    world.settings.RewriteEntries = c.rewrite;
    Open(content, 0);
    Browse("NEEF<Down><Down><Down><Down><Down><Space><Enter><End>X<Enter>SQ");
    EXPECT_EQ(Text(), c.expected) << c.rewrite;
    const testing::PresentedScreen* choice = ScreenShowing(4, " Permissible");
    ASSERT_NE(choice, nullptr) << world.ScreensSince(mark);
    EXPECT_EQ(choice->TextCells(11, 5, 8), "\u221Aurldate");
    EXPECT_EQ(choice->TextCells(12, 5, 7), "\u221Alangid");
  }
}

// The field choice adds a field by its typed name ("+"): a new one is added to the entry after
// its fields, a declared one is simply chosen, and a name that no field can have is refused with
// a message and asked again.
TEST_F(EntryEditorTest, FieldChoiceAddsAFieldByItsTypedName) {
  const struct {
    const char* name;
    std::string keys;
    bool changed;
    std::string expected;  // the entry's BibTeX form after Save
  } cases[] = {
      {"a new field, typed in capitals", "F+URLdate<Enter><Enter>2024-05-06<Enter>S", true,
       "@BOOK{one,\n  title = {First},\n  note = {red},\n  urldate = {2024-05-06}\n}\n"},
      {"a name with digits and marks", "F+zotero:item_2-b<Enter><Enter>x<Enter>S", true,
       "@BOOK{one,\n  title = {First},\n  note = {red},\n  zotero:item_2-b = {x}\n}\n"},
      {"a declared field", "F+note<Enter><Enter><End>X<Enter>S", true,
       "@BOOK{one,\n  title = {First},\n  note = {redX}\n}\n"},
      {"a name refused, then none given", "F+url/date<Enter><Enter><Esc><Enter><Esc>S", false,
       "@BOOK{one,\n  title = {First},\n  note = {red}\n}\n"},
  };
  for (const auto& c : cases) {
    Open(kThree);
    store::Entry entry = world.entry;
    EXPECT_EQ(Edit(entry, c.keys), c.changed) << c.name;
    EXPECT_EQ(Written(entry), c.expected) << c.name;
  }
  EXPECT_TRUE(world.Showed(mark, "A field name is made of letters a-z"));
}

// More distinct field names than the field table has rows: the entry's fields beyond its 36 rows
// are still listed, found by their typed names, edited and saved, and no field is lost.
TEST_F(EntryEditorTest, FieldsBeyondTheTableRowsAreEditedAndNoneIsLost) {
  std::string content = "@book{big, title={T}";
  for (int n = 1; n <= 40; ++n)
    content += ",\n  f" + std::to_string(n) + " = {v" + std::to_string(n) + "}";
  content += "\n}\n@misc{other, g1={a}, g2={b}, g3={c}}\n";
  Open(content);
  // Five declared rows and 31 for f1 to f31: none was left for f38.
  ASSERT_EQ(world.fields.Length(), store::FieldTable::kMaxFields);
  ASSERT_EQ(world.fields.Find("f38"), 0);
  for (const bool rewrite : {false, true}) {
    world.settings.RewriteEntries = rewrite;
    Open(content, 0);
    Browse("NEEF+f38<Enter><Enter><End>X<Enter>SQ");
    std::string missing;
    for (int n = 1; n <= 40; ++n) {
      const std::string value = "v" + std::to_string(n) + (n == 38 ? "X" : "");
      const std::string field = "f" + std::to_string(n) + " = {" + value + "}";
      if (Text().find(field) == std::string::npos) missing += field + "; ";
    }
    EXPECT_EQ(missing, "") << rewrite << "\n" << Text();
    EXPECT_NE(Text().find("@misc{other, g1={a}, g2={b}, g3={c}}"), std::string::npos);
  }
}

// A click on a field the configuration does not declare, in the view of every field, edits it.
TEST_F(EntryEditorTest, ClickOnAnUndeclaredFieldEditsIt) {
  const std::string content = "@book{one, urldate={2020}, title={First}}\n";
  Open(content);
  display.DrawEntry(world.entry, {}, {.viewMode = world.viewMode});
  display::FieldZone urldate;
  for (const display::FieldZone& zone : display.FieldZones())
    if (zone.slot == 1) urldate = zone;
  ASSERT_EQ(urldate.slot, 1);
  Open(content, 0);
  Browse("N<Click " + std::to_string(urldate.startColumn) + "," + std::to_string(urldate.startRow) +
         "><End>X<Enter>SQ");
  EXPECT_NE(Text().find("urldate = {2020X}"), std::string::npos) << Text();
}

}  // namespace
}  // namespace quarto::ui

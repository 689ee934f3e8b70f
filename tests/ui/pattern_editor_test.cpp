#include "ui/pattern_editor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "display/entry_display.h"
#include "display/show_format.h"
#include "display/show_format_compiler.h"
#include "search/pattern_program.h"
#include "search/pattern_record.h"
#include "support/browse_world.h"
#include "ui/pattern_files.h"

namespace quarto::ui {
namespace {

using search::Pattern;

constexpr int kOr = Pattern::kOr;
constexpr int kAnd = Pattern::kAnd;
constexpr int kNot = Pattern::kNot;

std::vector<int> Program(const Pattern& pattern) {
  std::vector<int> tokens;
  for (int i = 0; i < pattern.programLength; ++i)
    tokens.push_back(pattern.program[i]);
  return tokens;
}

std::vector<int> Fields(const Pattern& pattern, int term) {
  std::vector<int> codes;
  for (int j = 0; j < pattern.fieldCounts[term - 1]; ++j)
    codes.push_back(pattern.fieldLists[term - 1][j]);
  return codes;
}

std::string Bytes(const Pattern& pattern) {
  const search::PatternRecord record = search::EncodePattern(pattern);
  return std::string(record.begin(), record.end());
}

// Runs the editor through `keys`; fails the test when keys are left over. The first screen the
// keys see.
std::size_t Edit(testing::BrowseWorld& world, std::string_view keys) {
  const std::size_t mark = world.Script(keys);
  PatternEditor(world.context);
  EXPECT_EQ(world.terminal.Remaining(), 0u) << keys << world.ScreensSince(mark);
  return mark;
}

// The program display's first line on the last screen.
std::string FirstProgramLine(const testing::BrowseWorld& world) {
  return world.terminal.LastScreen().RowText(11).substr(2, 76);
}

// `terms` terms on the key joined by ORs, and a NOT when `openNot` (which leaves the last OR
// out, so that two values are pending).
Pattern LongPattern(int terms, bool openNot) {
  Pattern pattern;
  search::AddTerm(pattern, {Pattern::kKeyField}, "a");
  for (int i = 1; i < terms; ++i) {
    search::AddTerm(pattern, {Pattern::kKeyField}, "t" + std::to_string(i));
    if (!openNot || i + 1 < terms) search::ApplyOperator(pattern, Pattern::kOr);
  }
  if (openNot) search::ApplyNot(pattern);
  return pattern;
}

// An empty pattern opens the field menu at once. Two terms cannot be left pending; an OR joins
// them, and the display shows the program in postfix notation.
TEST(PatternEditorTest, TwoTermsNeedAnOperatorBeforeLeaving) {
  testing::BrowseWorld world;
  const std::size_t mark = Edit(world, "Nknuth<Enter>EPbook<Enter><Enter><Enter>+<Enter>");
  EXPECT_TRUE(world.Showed(mark, " Pattern not complete! "));
  EXPECT_EQ(Program(world.pattern), (std::vector<int>{1, 2, kOr}));
  EXPECT_EQ(Fields(world.pattern, 1), std::vector<int>{Pattern::kKeyField});
  EXPECT_EQ(Fields(world.pattern, 2), std::vector<int>{Pattern::kTypeField});
  EXPECT_EQ(world.pattern.texts[0], "knuth");
  EXPECT_EQ(world.pattern.texts[1], "book");
  EXPECT_EQ(world.pattern.depth, 1);
  EXPECT_TRUE(world.pattern.active);
  EXPECT_TRUE(world.Showed(mark, "Edit Pattern"));
  EXPECT_TRUE(world.Showed(mark, "\"entry_name: knuth\" \"entry_type: book\" + "));
}

// The operators on a one-term program "a": NOT twice in a row cancels, "-" is NOT too, OR and
// AND need two values. Blanks around a text are dropped; an empty text enters no term.
TEST(PatternEditorTest, OperatorsOnOneTerm) {
  const struct {
    const char* keys;  // after the term
    std::vector<int> program;
    const char* error;
  } cases[] = {
      {"^^", {1}, nullptr},
      {"^-", {1}, nullptr},
      {"-", {1, kNot}, nullptr},
      {"^^^", {1, kNot}, nullptr},
      {"+<Enter>", {1}, " Too many logical operations! "},
      {"*<Enter>", {1}, " Too many logical operations! "},
      {"<Backspace>^<Enter>", {}, " Too many logical operations! "},
      {"EN   <Enter>", {1}, nullptr},
      {"ENb<Esc><Enter>", {1}, nullptr},
      {"EQ", {1}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    testing::BrowseWorld world;
    const std::size_t mark = Edit(world, std::string("N  a <Enter>") + c.keys + "<Enter>");
    EXPECT_EQ(Program(world.pattern), c.program);
    EXPECT_EQ(world.pattern.texts[0], "a");
    if (c.error != nullptr) {
      EXPECT_TRUE(world.Showed(mark, c.error));
    }
    EXPECT_FALSE(world.Showed(mark, " Pattern not complete! "));
  }
}

// Esc puts back the pattern as it came in, switch and case setting included, whatever was done.
TEST(PatternEditorTest, EscRestoresThePatternAsItWas) {
  for (const bool active : {true, false}) {
    SCOPED_TRACE(active);
    testing::BrowseWorld world;
    world.UseFieldPattern("author", "knuth");
    world.pattern.active = active;
    const std::string before = Bytes(world.pattern);
    const std::size_t mark = Edit(world, "ORCENnew<Enter>EPx<Enter>*<Esc>");
    EXPECT_TRUE(world.Showed(mark, "\"entry_name: new\""));
    EXPECT_TRUE(Bytes(world.pattern) == before);
  }
}

// The switch labels follow the pattern; Enter keeps what was edited.
TEST(PatternEditorTest, SwitchesAreShownAndKept) {
  testing::BrowseWorld world;
  world.UseFieldPattern("author", "knuth");
  const std::size_t mark = world.Script("OR");
  world.Script("<Enter>");
  PatternEditor(world.context);
  EXPECT_FALSE(world.pattern.active);
  EXPECT_FALSE(world.pattern.ignoreCase);
  const std::string row7 = world.terminal.LastScreen().RowText(7);
  EXPECT_NE(row7.find(" Off "), std::string::npos) << row7;
  EXPECT_NE(row7.find(" Respect case on "), std::string::npos) << row7;
  EXPECT_TRUE(world.Showed(mark, " On  "));
  EXPECT_TRUE(world.Showed(mark, " Respect case off "));
  EXPECT_EQ(FirstProgramLine(world).substr(0, 16), "\"author: knuth\" ");
}

// The buttons answer the mouse as their keys do, and a press on the top menu's " Patt. " item
// leaves the editor.
TEST(PatternEditorTest, ButtonsAnswerTheMouse) {
  const struct {
    const char* clicks;
    std::vector<int> program;
    bool active;
    bool ignoreCase;
  } cases[] = {
      // OR, On/Off, Respect case, RETURN.
      {"<Click 24,4><Click 5,7><Click 30,7><Click 72,4>", {1, 2, kOr}, false, false},
      // NOT, AND, then the top menu item.
      {"<Click 38,4><Click 31,4><Click 52,1>", {1, 2, kNot, kAnd}, true, true},
      // Take back, Clear all (the On/Off label then reads Off), Enter pattern on the field box.
      {"<Click 47,4><Click 60,4><Click 60,8>Nx<Enter><Click 72,4>", {1}, true, true},
      // Outside every button, and on another top menu item, nothing happens.
      {"<Click 21,4><Click 2,12><Click 40,1>+<Enter>", {1, 2, kOr}, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clicks);
    testing::BrowseWorld world;
    search::AddTerm(world.pattern, {Pattern::kKeyField}, "a");
    search::AddTerm(world.pattern, {Pattern::kKeyField}, "b");
    Edit(world, c.clicks);
    EXPECT_EQ(Program(world.pattern), c.program);
    EXPECT_EQ(world.pattern.active, c.active);
    EXPECT_EQ(world.pattern.ignoreCase, c.ignoreCase);
  }
}

// Up and Down scroll the program display by a line, Home and End go to the first line and the
// last screenful, and the display never scrolls past that.
TEST(PatternEditorTest, ProgramDisplayScrolls) {
  Pattern pattern;
  for (const char letter : {'a', 'b', 'c', 'd', 'e'}) {
    search::AddTerm(pattern, {Pattern::kKeyField}, std::string(250, letter));
    if (letter != 'a') search::ApplyOperator(pattern, Pattern::kOr);
  }
  store::FieldTable noFields;
  const std::vector<std::string> lines =
      search::FlowLines(search::ProgramText(pattern, noFields), 76);
  ASSERT_GT(lines.size(), 14u);
  const int last = static_cast<int>(lines.size()) - 13;
  const struct {
    const char* keys;
    int firstLine;
  } cases[] = {
      {"", 0},         {"<Down>", 1},         {"<Down><Down><Up>", 1}, {"<Up>", 0},
      {"<End>", last}, {"<End><Down>", last}, {"<End><Up>", last - 1}, {"<End><Home>", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    testing::BrowseWorld world;
    world.pattern = pattern;
    Edit(world, std::string(c.keys) + "<Enter>");
    EXPECT_EQ(FirstProgramLine(world), lines[static_cast<std::size_t>(c.firstLine)]);
  }
}

// The field menu: a configured format gives its fields, "Same as last field" repeats the last
// term's fields (and has none to give before the first term), "Other field(s)" gives what is
// marked in the list, "entry_name" as the key.
TEST(PatternEditorTest, FieldMenuChoices) {
  testing::BrowseWorld world;
  world.patternFormats.rows = {{.fields = {1, 3}, .label = "Author and year", .hotKey = 'A'}};
  world.patternFormats.hotKeys = "A";
  world.menus.patternFormats = PatternFormatMenu(world.patternFormats);
  const std::size_t mark = Edit(world,
                                "S<Enter>EAknuth<Enter>ES1990<Enter>+"
                                "EO<Space><Enter>x<Enter>*<Enter>");
  EXPECT_TRUE(world.Showed(mark, " No previous fields have beed defined! "));
  EXPECT_TRUE(world.Showed(mark, "Choose Field:"));
  EXPECT_EQ(Program(world.pattern), (std::vector<int>{1, 2, kOr, 3, kAnd}));
  EXPECT_EQ(Fields(world.pattern, 1), (std::vector<int>{1, 3}));
  EXPECT_EQ(Fields(world.pattern, 2), (std::vector<int>{1, 3}));
  EXPECT_EQ(Fields(world.pattern, 3), std::vector<int>{Pattern::kKeyField});
  EXPECT_EQ(FirstProgramLine(world).substr(0, 61),
            "\"author+year: knuth\" \"author+year: 1990\" + \"entry_name: x\" * ");
}

// "by name..." at the end of "Other field(s)" takes typed field names: a declared one as its
// code, others by name. A word that no field can have is refused and the names asked again.
// Saved, the names follow the record in the file and come back with it.
TEST(PatternEditorTest, OtherFieldsTakesFieldsByTheirTypedNames) {
  testing::BrowseWorld world;
  const std::size_t mark = Edit(world,
                                "O<End><Space><Enter>url/date<Enter><Enter>"
                                "<Esc>urldate Title, langid<Enter>2020<Enter><Enter>");
  EXPECT_TRUE(world.Showed(mark, "A field name is made of letters a-z"));
  EXPECT_EQ(Program(world.pattern), std::vector<int>{1});
  EXPECT_EQ(Fields(world.pattern, 1), std::vector<int>{world.fields.Find("title")});
  EXPECT_EQ(world.pattern.fieldNames[0], (std::vector<std::string>{"urldate", "langid"}));
  EXPECT_EQ(FirstProgramLine(world).substr(0, 29), "\"title+urldate+langid: 2020\" ");

  const std::string path = (world.dir.Path() / "named.ptn").string();
  ASSERT_TRUE(WritePatternFile(path, world.pattern).Succeeded());
  const search::LoadedPattern loaded = search::LoadPatternFile(path);
  ASSERT_TRUE(loaded.Ok()) << loaded.reason;
  EXPECT_EQ(loaded.pattern.fieldNames[0], world.pattern.fieldNames[0]);
}

// The box the field menu opens over shows its first three items, the third a configured
// format: a label beyond ASCII keeps its whole characters up to the box's 26 cells.
TEST(PatternEditorTest, FieldMenuPreviewShowsWholeCharacters) {
  const struct {
    const char* label;
    const char* shown;  // the preview's third line, 26 cells (a letter with its mark composed)
  } cases[] = {
      // 24 cells, cut by the menu to 11 characters and a blank.
      {"中文中文中文中文中文中文", "中文中文中文中文中文中    "},
      {"Jahr·Ü, Re\u0301sume\u0301, Titel", "Jahr·Ü, R\u00E9sum\u00E9, Titel     "},
  };
  for (const auto& c : cases) {
    testing::BrowseWorld world;
    world.UseFieldPattern("author", "knuth");
    world.patternFormats.rows = {{.fields = {1}, .label = c.label, .hotKey = 'J'}};
    world.patternFormats.hotKeys = "J";
    world.menus.patternFormats = PatternFormatMenu(world.patternFormats);
    Edit(world, "<Enter>");
    const testing::PresentedScreen& shown = world.terminal.LastScreen();
    EXPECT_EQ(shown.TextCells(9, 51, 26), c.shown) << c.label << shown.Text();
  }
}

// The program holds 25 tokens: Enter pattern and the operators are refused at that limit.
TEST(PatternEditorTest, TwentyFiveTokensRefuseMore) {
  testing::BrowseWorld world;
  world.pattern = LongPattern(13, /*openNot=*/true);
  ASSERT_EQ(world.pattern.programLength, 25);
  // E and + are refused; ^ cancels the NOT, and + then makes the pattern complete.
  const std::size_t mark = Edit(world, "E<Enter>+<Enter>^+<Enter>");
  EXPECT_TRUE(world.Showed(mark, " Pattern too complex! "));
  EXPECT_EQ(world.pattern.programLength, 25);
  EXPECT_EQ(world.pattern.termCount, 13);
  // The last term, then the OR typed after the NOT was taken back.
  EXPECT_EQ(world.pattern.program[22], kOr);
  EXPECT_EQ(world.pattern.program[23], 13);
  EXPECT_EQ(world.pattern.program[24], kOr);
  EXPECT_EQ(world.pattern.depth, 1);
}

// Saving writes the 7355 bytes of the record, and loading them gives the same record back. An
// existing file is replaced only after "Overwrite".
TEST(PatternEditorTest, SaveThenLoadGivesTheSameRecord) {
  testing::BrowseWorld world;
  const std::string name = (world.dir.Path() / "mine").string();
  const std::string file = name + ".ptn";
  const std::size_t mark =
      Edit(world, "Nknuth<Enter>RS" + name + "<Enter>CL" + name + "<Enter><Enter>");
  Pattern expected;
  search::AddTerm(expected, {Pattern::kKeyField}, "knuth");
  expected.ignoreCase = false;
  const std::string saved = testing::TempDir::Read(file);
  EXPECT_EQ(saved.size(), 7355u);
  EXPECT_TRUE(saved == Bytes(expected));
  EXPECT_TRUE(Bytes(world.pattern) == saved);
  EXPECT_FALSE(world.Showed(mark, " exists. "));

  // A second save asks; Cancel brings the prompt back, Overwrite replaces the file.
  world.pattern.texts[0] = "lamport";
  const std::size_t again = Edit(world, "S" + name + "<Enter>C<Enter>O<Enter>");
  EXPECT_TRUE(world.Showed(again, " File \"" + file + "\" exists. "));
  EXPECT_TRUE(testing::TempDir::Read(file) == Bytes(world.pattern));
}

// Nothing is saved from an empty program, nor while two values are pending.
TEST(PatternEditorTest, SaveRefusesEmptyAndIncompletePatterns) {
  testing::BrowseWorld world;
  const std::size_t mark = Edit(world, "QS<Enter>ENa<Enter>ENb<Enter>S<Enter>+<Enter>");
  EXPECT_TRUE(world.Showed(mark, " Nothing to save! "));
  EXPECT_TRUE(world.Showed(mark, " Pattern not complete! "));
  EXPECT_FALSE(world.Showed(mark, " Save to file: "));
  EXPECT_EQ(Program(world.pattern), (std::vector<int>{1, 2, kOr}));
}

// A file that is not one whole, sound record is refused with its message, the prompt comes back
// and the pattern stays as it was.
TEST(PatternEditorTest, LoadRefusesWhatIsNoWholeRecord) {
  std::string sound = Bytes(LongPattern(2, false));
  std::string garbage(7355, '\xFF');
  std::string badTerm = sound;
  badTerm[1] = 9;  // pushes term 9 of 2
  const struct {
    const char* name;
    std::string content;
    bool write;
    const char* message;
  } cases[] = {
      {"short.ptn", sound.substr(0, 100), true, " Unable to read from "},
      {"empty.ptn", "", true, " Unable to read from "},
      {"garbage.ptn", garbage, true, " Invalid pattern file "},
      {"badterm.ptn", badTerm, true, " Invalid pattern file "},
      {"missing.ptn", "", false, " File "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::BrowseWorld world;
    const std::string path = (world.dir.Path() / c.name).string();
    if (c.write) world.dir.Write(c.name, c.content);
    world.UseFieldPattern("author", "knuth");
    const std::string before = Bytes(world.pattern);
    const std::size_t mark = Edit(world, "L" + path + "<Enter><Enter><Esc><Enter><Enter>");
    const std::string ending = c.write ? "\"! " : "\" not found! ";
    EXPECT_TRUE(world.Showed(mark, c.message + std::string("\"") + path + ending));
    EXPECT_TRUE(Bytes(world.pattern) == before);
  }
}

// A name given (as at start-up) is tried without a prompt, with ".ptn" added; a loaded pattern
// is switched on exactly when its program is not empty.
TEST(PatternEditorTest, LoadByNameSwitchesOnlyAProgramOn) {
  for (const bool empty : {false, true}) {
    SCOPED_TRACE(empty);
    testing::BrowseWorld world;
    Pattern stored = empty ? Pattern{} : LongPattern(3, false);
    stored.active = !empty ? false : true;
    const std::string path = (world.dir.Path() / "stored.ptn").string();
    ASSERT_TRUE(WritePatternFile(path, stored).Succeeded());
    Pattern loaded;
    loaded.texts[0] = "left over";
    EXPECT_TRUE(LoadPattern(world.context, loaded, (world.dir.Path() / "stored").string()));
    EXPECT_EQ(world.terminal.Remaining(), 0u);
    EXPECT_EQ(Program(loaded), Program(stored));
    EXPECT_EQ(loaded.texts, stored.texts);
    EXPECT_EQ(loaded.active, !empty);
  }
}

// " Patt. " in the browse loop: the current entry is counted again under the pattern now in
// force, or the view is emptied when the entry does not pass it.
TEST(PatternEditorTest, BrowseLoopCountsTheEntryAgain) {
  const std::string kFour =
      "@book{e1, author={Knuth}}\n@book{e2, author={Lamport}}\n"
      "@book{e3, author={D. E. Knuth}}\n@book{e4, author={Wirth}}\n";
  const struct {
    bool activeBefore;
    std::uint32_t standAt;  // the number under the pattern as it was
    std::uint32_t number;   // after switching it over
    std::uint32_t position;
    const char* key;
  } cases[] = {
      {false, 3, 2, 3, "e3"},
      {false, 1, 1, 1, "e1"},
      {false, 2, 0, 0, "e2"},
      {true, 2, 3, 3, "e3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.standAt);
    testing::BrowseWorld world;
    world.settings.LeaveConfirm = false;
    world.UseFile(kFour);
    world.UseFieldPattern("author", "knuth");
    world.pattern.active = c.activeBefore;
    world.StandAt(c.standAt);
    display::ShowFormat showFormat;
    showFormat.allFieldsFormat = display::AllFieldsFormat(world.fields);
    world.viewMode = 0;
    display::EntryDisplay display{{world.screen, world.fields, world.entryTypes, showFormat,
                                   world.settings, world.colours, world.dialogs}};
    world.RunBrowseLoop("PO<Enter>Q", display);
    EXPECT_EQ(world.pattern.active, !c.activeBefore);
    EXPECT_EQ(world.entry.number, c.number);
    EXPECT_EQ(world.entry.position, c.position);
    EXPECT_EQ(world.entry.key, c.key);
    // The view's top edge names the entry again, or nothing when it does not pass.
    const std::string view = world.terminal.LastScreen().RowText(2);
    EXPECT_EQ(view.find(c.key) != std::string::npos, c.number != 0) << view;
  }
}

}  // namespace
}  // namespace quarto::ui

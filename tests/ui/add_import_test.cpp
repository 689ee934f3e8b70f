// The Add and Imp. commands driven through the browse loop with keys, changing real files: where
// the new entries go, the names they get, and what an import brings or leaves behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "display/entry_display.h"
#include "display/show_format.h"
#include "display/show_format_compiler.h"
#include "search/sort_environment_writer.h"
#include "store/entry.h"
#include "store/writer.h"
#include "support/browse_world.h"

namespace quarto::ui {
namespace {

const std::string kThree =
    "@book{one, title={First}, note={red}}\n"
    "@article{two, title={Second}, note={blue}}\n"
    "@misc{three, title={Third}, note={red}}\n";

// AskFour has no hot letters: the buttons are reached with the arrows.
constexpr const char* kRename = "<Enter>";
constexpr const char* kSkipDuplicates = "<Right><Enter>";
constexpr const char* kIgnore = "<Right><Right><Enter>";
constexpr const char* kAbort = "<Right><Right><Right><Enter>";

class AddImportTest : public ::testing::Test {
 protected:
  AddImportTest() {
    showFormat.allFieldsFormat = display::AllFieldsFormat(world.fields);
    world.settings.LeaveConfirm = false;
    world.settings.AddMultiple = false;
    world.settings.CheckDuplicate = true;
    world.auxFileName = (world.dir.Path() / "work.tmp").string();
    world.viewMode = 0;
  }

  std::size_t Browse(std::string_view keys) { return world.RunBrowseLoop(keys, display); }
  std::string Text() const { return world.dir.Read(world.files.File(1).fileName); }
  std::string Written(const store::Entry& entry) const { return world.Written(entry); }

  // A new entry as Add makes it when the editor is saved at once: an article with its name.
  static store::Entry Added(const std::string& key) {
    store::Entry entry;
    entry.entryType = "article";
    entry.key = key;
    return entry;
  }
  // An entry of the test files: a book with a title and a note.
  store::Entry Book(const std::string& key, const std::string& title, const std::string& note) {
    store::Entry entry;
    entry.entryType = "book";
    entry.key = key;
    entry.slots = {{"title", title}, {"note", note}};
    entry.slotOf[world.fields.Find("title")] = 1;
    entry.slotOf[world.fields.Find("note")] = 2;
    return entry;
  }
  // True when one screen presented from `mark` on shows both texts.
  bool ShowedTogether(std::size_t mark, const std::string& first, const std::string& second) {
    const auto& screens = world.terminal.Presented();
    for (std::size_t i = mark; i < screens.size(); ++i) {
      const std::string text = screens[i].Text();
      if (text.find(first) != std::string::npos && text.find(second) != std::string::npos) {
        return true;
      }
    }
    return false;
  }
  // Keys that name `name` at the import prompt.
  std::string Import(const std::string& name, const std::string& content) {
    return world.dir.Write(name, content) + "<Enter>";
  }

  testing::BrowseWorld world;
  display::ShowFormat showFormat;
  display::EntryDisplay display{{world.screen, world.fields, world.entryTypes, showFormat,
                                 world.settings, world.colours, world.dialogs}};
};

// Each Add menu place, in a file where a closing brace shares its line with the next "@".
TEST_F(AddImportTest, EachPlaceOfTheAddMenu) {
  const std::string one = "@book{one, title={First}}";
  const std::string two = "@article{two, title={Second}}\n";
  const std::string three = "@misc{three, title={Third}}\n";
  const std::string file = one + two + three;
  const std::string added = Written(Added("new"));
  const struct {
    const char* name;
    std::string keys;  // standing keys, then the Add menu's hot key and what it asks
    std::string expected;
  } cases[] = {
      {"End of File", "NAE", file + added},
      {"Current", "NNAC", one + "\n" + added + two + three},
      {"Current with nothing current", "AC", added + file},
      {"After Current, brace and @ on one line", "NAA", one + "\n" + added + two + three},
      {"After Current on a line of its own", "NNAA", one + two + added + three},
      {"After Current on the last entry", "NNNAA", file + added},
      {"Number", "NAN3<Enter>", one + two + added + three},
      {"Before Entry? from the key list", "NNNAB<Right><Enter>", one + "\n" + added + two + three},
      {"First entry", "NNNAF", added + file},
  };
  for (const auto& c : cases) {
    world.UseFile(file);
    Browse(c.keys + "new<Enter>SQ");
    EXPECT_EQ(Text(), c.expected) << c.name;
    EXPECT_EQ(world.entry.key, "new") << c.name;
  }
}

// With nothing in the file, Current puts the entry at the very start: before a comment too.
TEST_F(AddImportTest, CurrentInAFileWithoutEntriesGoesToItsStart) {
  for (const std::string& file : {std::string(), std::string("% my references\n")}) {
    world.UseFile(file);
    Browse("ACnew<Enter>SQ");
    EXPECT_EQ(Text(), Written(Added("new")) + file) << file;
    EXPECT_EQ(world.entry.number, 1u);
  }
}

// Sorted in a file that is not kept sorted: the entry goes to its place by key.
TEST_F(AddImportTest, SortedPutsTheEntryInItsPlace) {
  const std::string file =
      "@book{alpha, title={A}}\n@book{charlie, title={C}}\n@book{echo, title={E}}\n";
  world.UseFile(file);
  Browse("ASbravo<Enter>SQ");
  EXPECT_EQ(Text(), "@book{alpha, title={A}}\n" + Written(Added("bravo")) +
                        "@book{charlie, title={C}}\n@book{echo, title={E}}\n");
}

// Places that do not exist are told and the menu comes back; Quit on it changes nothing.
TEST_F(AddImportTest, PlacesThatDoNotExistShowTheMenuAgain) {
  world.UseFile(kThree);
  std::size_t mark = Browse("NAN9<Enter><Enter>QQ");
  EXPECT_TRUE(world.Showed(mark, " Entry number 9 does not exist! "));
  EXPECT_EQ(Text(), kThree);
  EXPECT_EQ(world.entry.key, "one");

  world.UseFile("");
  mark = Browse("AB<Enter>QQ");
  EXPECT_TRUE(world.Showed(mark, " No entries found! "));
  EXPECT_EQ(Text(), "");
}

// With AddMultiple on, names are asked until an empty one; every entry saved so far is
// written, also when the command ends on a refused duplicate name.
TEST_F(AddImportTest, AddMultipleWritesTheEntriesAddedSoFar) {
  world.settings.AddMultiple = true;
  world.UseFile(kThree);
  std::size_t mark = Browse("AEa1<Enter>Sa2<Enter>S<Enter>Q");
  EXPECT_EQ(Text(), kThree + Written(Added("a1")) + Written(Added("a2")));
  EXPECT_EQ(world.entry.key, "a2");
  // The entry just added is in view while the next name is asked.
  EXPECT_TRUE(ShowedTogether(mark, " Enter entry name: ", "a1"));

  world.UseFile(kThree);
  mark = Browse("AEa1<Enter>Stwo<Enter><Enter><Esc><Enter>Q");
  EXPECT_TRUE(world.Showed(mark, " The name \"two\" already exists! "));
  EXPECT_EQ(Text(), kThree + Written(Added("a1")));

  // A second entry of the same name within the command is refused as well.
  world.UseFile(kThree);
  mark = Browse("AEa1<Enter>Sa1<Enter><Enter><Esc><Enter>Q");
  EXPECT_TRUE(world.Showed(mark, " The name \"a1\" already exists! "));
  EXPECT_EQ(Text(), kThree + Written(Added("a1")));
}

// Leaving the editor without saving stores nothing and puts the current entry back.
TEST_F(AddImportTest, AnEntryNotSavedIsNotAdded) {
  world.UseFile(kThree);
  Browse("NNAEnew<Enter>QQ");
  EXPECT_EQ(Text(), kThree);
  EXPECT_EQ(world.entry.key, "two");
  EXPECT_FALSE(std::filesystem::exists(world.dir.Path() / "refs1.bak"));
}

// Only entries passing the active pattern come in; a duplicate is renamed.
TEST_F(AddImportTest, ImportTakesThePatternsEntriesAndRenamesADuplicate) {
  world.UseFile(kThree);
  world.UseFieldPattern("note", "red");
  const std::string keys =
      "IE" +
      Import("more.bib",
             "@book{two, title={Other}, note={red}}\n@book{four, title={Fourth}, note={blue}}\n"
             "@book{five, title={Fifth}, note={red}}\n") +
      kRename + "<End>b<Enter>Q";
  const std::size_t mark = Browse(keys);
  EXPECT_TRUE(world.Showed(mark, " Entry \"two\" is duplicated! "));
  EXPECT_TRUE(world.Showed(mark, "Imported 1 entry "));
  EXPECT_EQ(Text(),
            kThree + Written(Book("twob", "Other", "red")) + Written(Book("five", "Fifth", "red")));
  EXPECT_EQ(world.entry.key, "five");
}

// The answers to a duplicate: Skip dup. asks no more; Ignore skips only that entry.
TEST_F(AddImportTest, SkipDuplicatesAsksOnceAndIgnoreSkipsOne) {
  const std::string import =
      "@book{one, title={X}, note={n}}\n@book{two, title={Y}, note={n}}\n"
      "@book{six, title={Z}, note={n}}\n@book{three, title={W}, note={n}}\n";
  world.UseFile(kThree);
  std::size_t mark = Browse("IE" + Import("dups.bib", import) + kSkipDuplicates + "Q");
  EXPECT_TRUE(world.Showed(mark, " Entry \"one\" is duplicated! "));
  EXPECT_FALSE(world.Showed(mark, " Entry \"two\" is duplicated! "));
  EXPECT_FALSE(world.Showed(mark, " Entry \"three\" is duplicated! "));
  EXPECT_EQ(Text(), kThree + Written(Book("six", "Z", "n")));

  world.UseFile(kThree);
  mark = Browse("IE" + Import("dups.bib", import) + kIgnore + kIgnore + kIgnore + "Q");
  EXPECT_TRUE(world.Showed(mark, " Entry \"three\" is duplicated! "));
  EXPECT_EQ(Text(), kThree + Written(Book("six", "Z", "n")));

  // Every entry a duplicate: nothing is imported and the file stays as it was.
  std::filesystem::remove(world.dir.Path() / "refs1.bak");
  world.UseFile(kThree);
  Browse("IE" + Import("all.bib", kThree) + kSkipDuplicates + "Q");
  EXPECT_EQ(Text(), kThree);
  EXPECT_FALSE(std::filesystem::exists(world.dir.Path() / "refs1.bak"));
}

// A name repeated within the imported file itself, in a file not kept sorted: the second one is
// tested against the entries queued before it and asked about like any duplicate.
TEST_F(AddImportTest, ANameRepeatedWithinTheImportedFileIsADuplicate) {
  const std::string import =
      "@book{x, title={X1}, note={n}}\n@book{y, title={Y}, note={n}}\n"
      "@book{x, title={X2}, note={n}}\n@book{X, title={X3}, note={n}}\n";
  const std::string x1 = Written(Book("x", "X1", "n"));
  const std::string y = Written(Book("y", "Y", "n"));
  // Only letter case tells it apart: silently imported.
  const std::string bigX = Written(Book("X", "X3", "n"));
  const struct {
    const char* name;
    std::string answer;
    std::string expected;
  } cases[] = {
      {"Rename", std::string(kRename) + "<End>b<Enter>",
       kThree + x1 + y + Written(Book("xb", "X2", "n")) + bigX},
      {"Skip dup.", kSkipDuplicates, kThree + x1 + y + bigX},
      {"Ignore", kIgnore, kThree + x1 + y + bigX},
      {"Abort", kAbort, kThree},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(world.dir.Path() / "refs1.bak");
    world.UseFile(kThree);
    const std::size_t mark = Browse("IE" + Import("again.bib", import) + c.answer + "Q");
    EXPECT_TRUE(world.Showed(mark, " Entry \"x\" is duplicated! "));
    EXPECT_FALSE(world.Showed(mark, " Entry \"X\" is duplicated! "));
    EXPECT_EQ(Text(), c.expected);
  }
}

// Abort after ten entries were taken: none of them is imported, not a byte changes. A rename
// given up on the way asks the question again; meanwhile the count window shows ten.
TEST_F(AddImportTest, AbortImportsNothing) {
  std::string import;
  for (int n = 1; n <= 10; ++n)
    import += "@book{new" + std::to_string(n) + ", title={T" + std::to_string(n) + "}}\n";
  import += "@book{two, title={Again}}\n@book{new11, title={T11}}\n";
  const std::string file = "% keep me\r\n" + kThree + "@comment{ odd }\n";
  world.UseFile(file);
  const std::size_t mark =
      Browse("NNIE" + Import("ten.bib", import) + kRename + "<Esc><Enter>" + kAbort + "Q");
  EXPECT_TRUE(ShowedTogether(mark, " Enter new entry name: two", "Imported 10 entries"));
  EXPECT_EQ(Text(), file);
  EXPECT_FALSE(std::filesystem::exists(world.dir.Path() / "refs1.bak"));
  EXPECT_EQ(world.entry.key, "two");
}

// Into an empty file the import brings the text before its first entry, without its sort
// environment.
TEST_F(AddImportTest, ImportIntoAnEmptyFileCopiesThePreamble) {
  const std::string preamble = "% Imported references\n@string{jx = {J. X}}\n";
  world.UseFile("");
  Browse("IE" +
         Import("pre.bib",
                "\\SORT {\n  mode = {on}\n}\n" + preamble + "@book{a, title={A}, note={n}}\n") +
         "Q");
  EXPECT_EQ(Text(), preamble + Written(Book("a", "A", "n")));

  // Settings that give every new file a sort environment: the program's own comes first.
  world.defaultSort.addToNewFiles = 1;
  world.UseFile("");
  Browse("IE" + Import("pre.bib", "\\sort{\n  mode = {on}\n}\n" + preamble + "@book{a}\n") + "Q");
  store::StringSink own;
  ASSERT_TRUE(search::WriteSortEnvironment(own, world.currentSort));
  store::Entry bare;
  bare.entryType = "book";
  bare.key = "a";
  EXPECT_EQ(Text(), own.Text() + preamble + Written(bare));
}

// An imported entry keeps every field whole: a long abstract, fields without a number.
TEST_F(AddImportTest, AnImportedEntryKeepsEveryFieldWhole) {
  std::string abstract;
  for (int word = 0; abstract.size() < 10000; ++word)
    abstract += (word > 0 ? " w" : "w") + std::to_string(word);
  std::string import = "@book{big, title={T}, abstract={" + abstract + "}";
  for (int n = 1; n <= 40; ++n)
    import += ", f" + std::to_string(n) + "={v" + std::to_string(n) + "}";
  world.UseFile(kThree);
  Browse("IE" + Import("big.bib", import + "}\n") + "Q");
  const std::string text = Text();
  EXPECT_EQ(text.substr(0, kThree.size()), kThree);
  // Long values are written over several lines: the words are what must all be there.
  std::string words;
  for (const char c : text)
    if (c != '\n' && !(c == ' ' && !words.empty() && words.back() == ' ')) words += c;
  EXPECT_NE(words.find("{" + abstract + "}"), std::string::npos) << text;
  std::string missing;
  for (int n = 1; n <= 40; ++n) {
    const std::string field = "f" + std::to_string(n) + " = {v" + std::to_string(n) + "}";
    if (text.find(field) == std::string::npos) missing += field + "; ";
  }
  EXPECT_EQ(missing, "") << text;
}

// A real bibliography imported at the end arrives whole: every entry of a declared type, in its
// order, writes exactly as it does when read from the file it came from.
TEST_F(AddImportTest, ARealBibliographyArrivesWhole) {
  const auto writtenEntries = [](const std::string& content, std::uint32_t from) {
    testing::BrowseWorld reader;
    reader.UseFile(content);
    std::vector<std::string> written;
    for (std::uint32_t n = from;
         reader.scanner.LocateEntry(reader.entry, n, true, "", reader.filter) &&
         reader.entry.number == n;
         ++n) {
      written.push_back(reader.Written(reader.entry));
    }
    return written;
  };
  const std::filesystem::path corpus = std::filesystem::path(QUARTO_TEST_DATA_DIR) / "corpus";
  const std::string imported = testing::TempDir::Read(corpus / "IEEEexample.bib");
  const std::vector<std::string> expected = writtenEntries(imported, 1);
  ASSERT_GT(expected.size(), 10u);

  world.UseFile(kThree);
  Browse("IE" + Import("real.bib", imported) + "Q");
  EXPECT_EQ(Text().substr(0, kThree.size()), kThree);
  EXPECT_EQ(writtenEntries(Text(), 4), expected);
}

// A name that cannot be read is told and asked again; Esc then gives up.
TEST_F(AddImportTest, AnUnreadableImportFileIsAskedAgain) {
  world.UseFile(kThree);
  const std::string missing = (world.dir.Path() / "missing.bib").string();
  const std::size_t mark = Browse("IE" + missing + "<Enter><Enter><Esc><Enter>Q");
  EXPECT_TRUE(world.Showed(mark, " Can't read file " + missing + "! "));
  EXPECT_EQ(Text(), kThree);
}

// The import file is read in its own encoding and its entries go into the open file in the open
// file's: Latin-1 into UTF-8 here, and back into a Latin-1 file as Latin-1 again.
TEST_F(AddImportTest, ImportedEntriesChangeIntoTheOpenFilesEncoding) {
  const std::string latin1 = "@book{four, title={Ma\xEEtre}, note={red}}\n";
  const std::string utf8 = "@book{one, title={Gr\xC3\xBCndung}, note={blue}}\n";
  world.UseFile(utf8);
  Browse("IE" + Import("latin1.bib", latin1) + "Q");
  EXPECT_EQ(Text(), utf8 + Written(Book("four", "Maître", "red")));

  const std::string otherLatin1 = "@book{one, title={\xC4rger}, note={blue}}\n";
  world.UseFile(otherLatin1);
  Browse("IE" + Import("latin1.bib", latin1) + "Q");
  EXPECT_EQ(Text(), otherLatin1 + "@BOOK{four,\n  title = {Ma\xEEtre},\n  note = {red}\n}\n");

  // The import file's code page is the one the settings name for 8-bit files.
  world.files.encodingSetting.legacy = text::Encoding::kCp850;
  world.UseFile(utf8);
  Browse("IE" + Import("dos.bib", "@book{five, title={J\x81rgen}, note={red}}\n") + "Q");
  EXPECT_EQ(Text(), utf8 + Written(Book("five", "Jürgen", "red")));
}

// A resize while an import counts: the count box is centred at once on the screen drawn anew at
// its new size (the view's frame to the new corner), the count goes on, and every entry arrives.
TEST_F(AddImportTest, TheCountBoxFollowsAResizeWhileTheImportRuns) {
  world.UseFile(kThree);
  constexpr int kImported = 150;
  std::string import;
  std::string added;
  for (int n = 1; n <= kImported; ++n) {
    const std::string key = "e" + std::to_string(n);
    const std::string note = std::to_string(n);
    import += "@book{" + key + ", title={T}, note={" + note + "}}\n";
    added += Written(Book(key, "T", note));
  }
  bool resized = false;
  world.terminal.OnPresent([&](const testing::PresentedScreen& shown) {
    if (!resized && shown.RowText(11).find("Imported 40 entries") != std::string::npos) {
      resized = true;
      // The resize arrives while the import runs; Q leaves afterwards.
      world.terminal.TypeAhead("<Resize 120,40>");
      world.terminal.Append("Q");
    }
  });
  const std::size_t mark = Browse("IE" + Import("many.bib", import));
  world.terminal.OnPresent({});
  ASSERT_TRUE(resized);
  EXPECT_EQ(world.terminal.Remaining(), 0u);
  EXPECT_EQ(Text(), kThree + added);

  // The next count shown: at the new size, the box centred (column 47 of 120), the view's frame
  // drawn to the new corner behind it.
  const testing::PresentedScreen& before = world.terminal.Presented().at(mark);
  const testing::PresentedScreen* counting = nullptr;
  for (std::size_t i = mark; i < world.terminal.Presented().size() && counting == nullptr; ++i) {
    const testing::PresentedScreen& shown = world.terminal.Presented()[i];
    if (shown.RowText(11).find("Imported 41 entries") != std::string::npos) counting = &shown;
  }
  ASSERT_NE(counting, nullptr);
  ASSERT_EQ(counting->size, (screen::ScreenSize{.rows = 40, .columns = 120}));
  EXPECT_EQ(counting->CellAt(47, 10).character, U'\u2554') << counting->Text();
  EXPECT_EQ(counting->CellAt(47 + 25, 12).character, U'\u255D') << counting->Text();
  EXPECT_EQ(counting->TextCells(11, 49, 19), "Imported 41 entries");
  EXPECT_EQ(counting->CellAt(120, 40).character, before.CellAt(80, 25).character)
      << counting->Text();
  EXPECT_EQ(counting->CellAt(1, 40).character, before.CellAt(1, 25).character);
}

}  // namespace
}  // namespace quarto::ui

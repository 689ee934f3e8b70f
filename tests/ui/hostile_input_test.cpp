// The whole program fed odd and hostile bibliography files: odd bytes, huge lines, huge entries,
// huge numbers of entries, names that look like shell commands, odd file names and links. Each
// must show what it holds without a crash and come back byte for byte after the user steps
// through it and after an update elsewhere in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "display/entry_display.h"
#include "display/show_format.h"
#include "display/show_format_compiler.h"
#include "support/browse_world.h"
#include "support/headless_app.h"

namespace quarto::ui {
namespace {

namespace fs = std::filesystem;

using namespace std::string_literals;

// The first entry of every file below: cut by the update that happens elsewhere in the file.
const std::string kCutMe = "@misc{cutme, title={Gone}}\n";

struct OddFileCase {
  const char* name;
  std::string rest;     // what follows kCutMe
  int entries;          // the entries the program finds, kCutMe's included
  std::string lastKey;  // the key of the last of them
};

// What Count entries tells.
std::string CountMessage(int entries) {
  return entries == 1 ? " One entry found. " : " " + std::to_string(entries) + " entries found. ";
}

// Count the entries, step through them all, go to the last and the first, cut the first, leave.
std::string Keys(int steps) {
  return "mc<Enter>" + std::string(static_cast<std::size_t>(steps), 'n') + "gagfecyqy";
}

TEST(HostileInputTest, OddBytesSurviveSteppingAndAnUpdateElsewhere) {
  const std::vector<OddFileCase> cases = {
      {"NulBytesInKeysValuesAndBetweenEntries",
       "@misc{nul\0key, title={a\0b}, note=\0}\n\0\0 free \0 text\n@book{two, year=19\0\0}\n"s, 3,
       "two"},
      // After 64 KiB of plain text, so the file is taken as UTF-8 and the bytes stay invalid
      // (placeholders on screen, kept as they are).
      {"InvalidUtf8",
       "% " + std::string(65536, 'x') +
           "\n"
           "@misc{bad\xff\xfe, title={\xc3\x28 \xa0\xa1 \xf0\x28\x8c\x28 \xed\xa0\x80}}\n"
           "\xc0\xaf stray \xfe\xff\n@book{\xe2\x82, note=\x80\x80\x80}\n",
       3, "\xe2\x82"},
      {"OnlyAnAt", "@", 1, "cutme"},
      // The line "@ misc {" is a header whose key runs on to the next line; "@misc(" is one
      // without a key.
      {"AtsWithoutEntries", "@\n@@@\n@misc\n@ misc {\n@{\n@misc(", 3, "{UnNamed}"},
      {"UnterminatedBracesAtTheEnd", "@misc{open, title={never {closed\nmore text\n{{{{", 2,
       "open"},
      {"UnterminatedQuoteAtTheEnd", "@misc{quote, title=\"never closed\n", 2, "quote"},
      {"DeepBraces",
       "@misc{deep, title=" + std::string(20000, '{') + "x" + std::string(20000, '}') + "}\n", 2,
       "deep"},
      {"CtrlZEndsTheFileButItsTailIsKept",
       "@misc{last, title={L}}\n\x1a@misc{hidden, title={H}}\ngarbage\n", 2, "last"},
      // A lone CR ends no line: the second entry stands after other text on the first one's line.
      {"CarriageReturnsAlone", "@misc{cr, title={a}}\r@misc{cr2, title={b}}\r\r", 2, "cr"},
  };
  for (const OddFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::HeadlessApp app;
    const std::string original = kCutMe + c.rest;
    const std::string file = app.dir.Write("refs.bib", original);
    EXPECT_EQ(app.Run({"refs"}, Keys(c.entries)), 0) << app.LastScreenText();
    EXPECT_TRUE(app.Showed(CountMessage(c.entries))) << app.LastScreenText();
    EXPECT_TRUE(app.Showed(c.lastKey));
    EXPECT_TRUE(app.Showed(" Delete cutme? "));
    EXPECT_EQ(testing::TempDir::Read(file), c.rest);
    EXPECT_EQ(testing::TempDir::Read(app.dir.Path() / "refs.bak"), original);
    EXPECT_EQ(app.FilesInDirectory(), (std::vector<std::string>{"refs.bak", "refs.bib"}));
  }
}

// A line of 100 MB between two entries: stepped over, shown around, and copied whole by an
// update of the entry before it.
TEST(HostileInputTest, AHundredMegabyteLineIsSteppedOverAndKept) {
  testing::HeadlessApp app;
  const std::size_t kLineBytes = std::size_t{100} << 20;
  const std::string tail =
      "@misc{inside, note={not an entry: the line is a comment}}\n@book{after, title={After}}\n";
  std::string file;
  {
    std::string text = kCutMe + "% ";
    text.resize(kCutMe.size() + kLineBytes, 'x');
    text += tail;
    file = app.dir.Write("refs.bib", text);
  }
  EXPECT_EQ(app.Run({"refs"}, Keys(2)), 0) << app.LastScreenText();
  EXPECT_TRUE(app.Showed(CountMessage(2)));
  EXPECT_TRUE(app.Showed("after"));
  // The file is the text after the first entry, byte for byte: the line, then the tail.
  const std::string after = testing::TempDir::Read(file);
  ASSERT_EQ(after.size(), kLineBytes + tail.size());
  EXPECT_TRUE(after.starts_with("% "));
  EXPECT_EQ(after.find_first_not_of('x', 2), kLineBytes);
  EXPECT_TRUE(after.ends_with(tail));
  EXPECT_EQ(fs::file_size(app.dir.Path() / "refs.bak"), kCutMe.size() + after.size());
}

// A million entries: Count entries and Goto lAst both get to the millionth; an update at the
// start copies all the others.
TEST(HostileInputTest, AMillionTinyEntriesAreCountedAndReached) {
  testing::HeadlessApp app;
  constexpr int kEntries = 1000000;
  std::string rest;
  rest.reserve(kEntries * 16);
  for (int n = 2; n <= kEntries; ++n)
    rest += "@misc{k" + std::to_string(n) + ",}\n";
  const std::string file = app.dir.Write("refs.bib", kCutMe + rest);
  EXPECT_EQ(app.Run({"refs"}, "mc<Enter>gagfecyqy"), 0) << app.LastScreenText();
  EXPECT_TRUE(app.Showed(CountMessage(1000000)));
  EXPECT_TRUE(app.Showed("k1000000"));
  EXPECT_TRUE(app.Showed(" Delete cutme? "));
  EXPECT_TRUE(testing::TempDir::Read(file) == rest) << "the file changed";
  EXPECT_EQ(fs::file_size(app.dir.Path() / "refs.bak"), kCutMe.size() + rest.size());
}

// Keys and file names that a shell would run as commands are only ever text: the labels go to
// the dump file as they are, and nothing runs. (A ">" alone makes a shell create a file.)
TEST(HostileInputTest, ShellMetacharactersInKeysAndFileNamesRunNothing) {
  testing::HeadlessApp app;
  const std::vector<std::string> keys = {"a;>pwned1;rm-rf.", "$(>pwned2)", "`>pwned3`",
                                         "'x'\"y\"|>pwned4&", "*?[a]~!#\\\\"};
  std::string bib;
  for (const std::string& key : keys)
    bib += "@misc{" + key + ", title={T}}\n";
  const std::string file = app.dir.Write("refs.bib", bib);
  // Typed at the prompts, of the dump file and of a new third bibliography file (created when
  // asked): what a file name may not hold is not taken, and the rest is the file's name.
  const std::string dumpName = "$(>pwned5);`>pwned6`&|>pwned7.txt";
  const std::string bibName = "$(>pwned8)`>pwned9`";
  EXPECT_EQ(app.Run({"refs"}, "dfoay" + dumpName + "<Enter><Enter>f3<Space><Esc>" + bibName +
                                  "<Enter><Right><Enter><Enter>qy"),
            0)
      << app.LastScreenText();
  EXPECT_TRUE(app.Showed(" Dump File: "));
  EXPECT_TRUE(app.Showed(" Dumped 5 entries to ")) << app.LastScreenText();
  EXPECT_TRUE(app.Showed(" BibFile 3: "));
  const std::string dumped = "$(pwned5)`pwned6`&pwned7.txt";
  const std::string created = "$(pwned8)`pwned9`.bib";
  EXPECT_EQ(app.FilesInDirectory(), (std::vector<std::string>{dumped, created, "refs.bib"}));
  std::string labels;
  for (const std::string& key : keys)
    labels += key + "\n";
  EXPECT_EQ(testing::TempDir::Read(app.dir.Path() / dumped), labels);
  EXPECT_EQ(testing::TempDir::Read(app.dir.Path() / created), "");
  EXPECT_EQ(testing::TempDir::Read(file), bib);
  for (int n = 1; n <= 9; ++n)
    EXPECT_FALSE(fs::exists(app.dir.Path() / ("pwned" + std::to_string(n)))) << n;
}

// File names with letters beyond ASCII: opened, changed with a backup beside them, and dumped to.
// A name with a blank cannot be a file name of the program: it is asked for again.
TEST(HostileInputTest, FileNamesWithNonAsciiLettersAreOpenedUpdatedAndDumpedTo) {
  const std::string rest = "@book{kept, title={K}}\n";
  for (const std::string name : {"Literatur-\xc3\xbc\x62\x65r-Gr\xc3\xb6\xc3\x9f\x65.bib",
                                 "\xe6\x96\x87\xe7\x8c\xae.bib", "caf\xe9-latin1.bib"}) {
    SCOPED_TRACE(name);
    testing::HeadlessApp app;
    const std::string file = app.dir.Write(name, kCutMe + rest);
    const std::string dump = name.substr(0, name.size() - 4) + ".txt";
    EXPECT_EQ(app.Run({file, "/d", dump}, "necydfoay<Enter>qy"), 0) << app.LastScreenText();
    EXPECT_TRUE(app.Showed(" Delete cutme? "));
    EXPECT_EQ(testing::TempDir::Read(file), rest);
    const std::string backup = name.substr(0, name.size() - 4) + ".bak";
    EXPECT_EQ(testing::TempDir::Read(app.dir.Path() / backup), kCutMe + rest);
    EXPECT_EQ(testing::TempDir::Read(app.dir.Path() / dump), "kept\n");
    std::vector<std::string> expected = {backup, name, dump};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(app.FilesInDirectory(), expected);
  }

  testing::HeadlessApp app;
  const std::string file = app.dir.Write("my refs.bib", kCutMe + rest);
  // The name is refused and shown for correction; emptied, the program has no file to work on.
  EXPECT_EQ(app.Run({file}, "<Enter><Esc><Enter><Enter>"), 1) << app.LastScreenText();
  EXPECT_TRUE(app.Showed(" Illegal file name \"my refs\"! "));
  EXPECT_TRUE(app.Showed(" Bib File: "));
  EXPECT_TRUE(app.Showed(" No bibliography files to process! "));
  EXPECT_EQ(testing::TempDir::Read(file), kCutMe + rest);
}

// A bibliography file reached through a symbolic link: the link stays a link, its target gets
// the new text, and the backup holds the old.
TEST(HostileInputTest, ALinkedFileKeepsItsLinkAndItsTargetIsUpdated) {
  testing::HeadlessApp app;
  fs::create_directory(app.dir.Path() / "real");
  const std::string rest = "@book{kept, title={K}}\n";
  const std::string target = app.dir.Write("real/library.bib", kCutMe + rest);
  fs::create_symlink("real/library.bib", app.dir.Path() / "refs.bib");
  EXPECT_EQ(app.Run({"refs"}, "necyqy"), 0) << app.LastScreenText();
  EXPECT_TRUE(fs::is_symlink(app.dir.Path() / "refs.bib"));
  EXPECT_EQ(fs::read_symlink(app.dir.Path() / "refs.bib"), fs::path("real/library.bib"));
  EXPECT_EQ(testing::TempDir::Read(target), rest);
  EXPECT_EQ(testing::TempDir::Read(app.dir.Path() / "refs.bak"), kCutMe + rest);
  EXPECT_EQ(app.FilesInDirectory(), (std::vector<std::string>{"real", "refs.bak", "refs.bib"}));
  std::vector<std::string> real;
  for (const auto& item : fs::directory_iterator(app.dir.Path() / "real"))
    real.push_back(item.path().filename().string());
  EXPECT_EQ(real, std::vector<std::string>{"library.bib"});
}

// An entry of 10 000 fields: read, shown, edited and written back whole, in its order.
TEST(HostileInputTest, TenThousandFieldsInOneEntryAreEditedAndWrittenBackWhole) {
  testing::BrowseWorld world;
  display::ShowFormat showFormat;
  showFormat.allFieldsFormat = display::AllFieldsFormat(world.fields);
  display::EntryDisplay display{{world.screen, world.fields, world.entryTypes, showFormat,
                                 world.settings, world.colours, world.dialogs}};
  world.settings.LeaveConfirm = false;
  world.viewMode = 0;  // every field with its name
  std::string big = "@book{big, title={T}";
  for (int n = 1; n < 10000; ++n)
    big += ",\n  f" + std::to_string(n) + " = {v" + std::to_string(n) + "}";
  big += "\n}\n";
  const std::string after = "% after\n@misc{next, title={N}}\n";
  world.UseFile(kCutMe + big + after);
  world.auxFileName = (world.dir.Path() / "work.tmp").string();

  // Title is the second field of the list the editor offers.
  const std::size_t mark = world.RunBrowseLoop("NNEEF<Down><Space><Enter><End>!<Enter>SQ", display);
  EXPECT_TRUE(world.Showed(mark, "f1")) << world.ScreensSince(mark);
  ASSERT_EQ(world.entry.SlotCount(), 10000);
  EXPECT_EQ(world.entry.Value(world.fields.Find("title")), "T!");
  const std::string text = testing::TempDir::Read(world.files.File(1).fileName);
  ASSERT_TRUE(text.starts_with(kCutMe)) << text.substr(0, 200);
  ASSERT_TRUE(text.ends_with(after)) << text.substr(text.size() - 200);
  // Every field once, in the order read.
  std::size_t at = text.find("title = {T!}");
  ASSERT_NE(at, std::string::npos);
  std::string missing;
  for (int n = 1; n < 10000 && missing.size() < 200; ++n) {
    const std::string field = "f" + std::to_string(n) + " = {v" + std::to_string(n) + "}";
    const std::size_t found = text.find(field, at);
    if (found == std::string::npos) {
      missing += field + "; ";
    } else {
      at = found;
    }
  }
  EXPECT_EQ(missing, "");
}

}  // namespace
}  // namespace quarto::ui

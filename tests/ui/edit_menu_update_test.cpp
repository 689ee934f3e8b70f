// The Edit menu's Cut, Paste and Replace changing the file for real, driven through the browse
// loop with keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "display/entry_display.h"
#include "display/show_format.h"
#include "display/show_format_compiler.h"
#include "store/writer.h"
#include "support/browse_world.h"
#include "ui/browse_loop.h"

namespace quarto::ui {
namespace {

const std::string kThree =
    "@book{one, title={First}, note={red}}\n"
    "@article{two, title={Second}, note={blue}}\n"
    "@misc{three, title={Third}, note={red}}\n";

class EditMenuUpdateTest : public ::testing::Test {
 protected:
  EditMenuUpdateTest() {
    showFormat.allFieldsFormat = display::AllFieldsFormat(world.fields);
    world.settings.LeaveConfirm = false;
    world.UseFile(kThree);
    world.auxFileName = (world.dir.Path() / "work.tmp").string();
    world.viewMode = 0;  // every field with its name
  }

  // Runs the loop through `keys`, which must end by leaving it; the first screen they see.
  std::size_t Browse(std::string_view keys) { return world.RunBrowseLoop(keys, display); }

  std::string Text() const { return world.dir.Read(world.files.File(1).fileName); }
  // Puts the entry "clip" (a misc with one title) on the clipboard, as a Cut or cOpy would.
  store::Entry HoldClip() {
    store::Entry clip;
    clip.entryType = "misc";
    clip.key = "clip";
    clip.slots = {{"title", "Clipped"}};
    clip.slotOf[world.fields.Find("title")] = 1;
    world.clipboard.Hold(clip);
    return clip;
  }
  std::string Written(const store::Entry& entry) const { return world.Written(entry); }
  // The view's rows 3-24 on the screen the last key was read from.
  std::string View() const {
    std::string view;
    for (int row = 3; row <= 24; ++row)
      view += world.terminal.LastScreen().RowText(row).substr(1, 78) + "\n";
    return view;
  }

  testing::BrowseWorld world;
  display::ShowFormat showFormat;
  display::EntryDisplay display{{world.screen, world.fields, world.entryTypes, showFormat,
                                 world.settings, world.colours, world.dialogs}};
};

TEST_F(EditMenuUpdateTest, CutThenPasteMovesAnEntry) {
  // Entry one is cut; standing on three, it is pasted before it.
  Browse("NECyNEPQ");
  store::Entry one;
  one.entryType = "book";
  one.key = "one";
  one.slots = {{"title", "First"}, {"note", "red"}};
  one.slotOf[world.fields.Find("title")] = 1;
  one.slotOf[world.fields.Find("note")] = 2;
  EXPECT_EQ(Text(), "@article{two, title={Second}, note={blue}}\n" + Written(one) +
                        "@misc{three, title={Third}, note={red}}\n");
  EXPECT_EQ(world.dir.Read(world.dir.Path() / "refs1.bak"), kThree);
  EXPECT_EQ(world.entry.key, "one");
  EXPECT_EQ(world.entry.number, 2u);
  EXPECT_NE(View().find("First"), std::string::npos) << View();
}

// With nothing current, Paste stores the clipboard before entry 1.
TEST_F(EditMenuUpdateTest, PasteWithNothingCurrentGoesBeforeTheFirstEntry) {
  const store::Entry clip = HoldClip();
  Browse("EPQ");
  EXPECT_EQ(Text(), Written(clip) + kThree);
  EXPECT_EQ(world.entry.key, "clip");
  EXPECT_EQ(world.entry.number, 1u);
}

TEST_F(EditMenuUpdateTest, ReplaceStoresTheClipboardInTheCurrentEntrysPlace) {
  const store::Entry clip = HoldClip();
  const std::size_t mark = Browse("NNERyQ");
  EXPECT_TRUE(world.Showed(mark, " Replace \"two\" by \"clip\"? "));
  EXPECT_EQ(Text(), "@book{one, title={First}, note={red}}\n" + Written(clip) +
                        "@misc{three, title={Third}, note={red}}\n");
  EXPECT_EQ(world.entry.key, "clip");
  EXPECT_EQ(world.entry.number, 2u);
  EXPECT_NE(View().find("Clipped"), std::string::npos) << View();
}

// The entries of a refused Add, kept together on the clipboard: Paste stores them all before the
// current entry, in the order they were typed; Replace names them all and stores them all.
TEST_F(EditMenuUpdateTest, SeveralEntriesOnTheClipboardArePastedOrReplacedTogether) {
  std::vector<store::Entry> typed;
  for (const char* key : {"alpha", "beta"}) {
    store::Entry entry;
    entry.entryType = "misc";
    entry.key = key;
    entry.slots = {{"title", std::string("Typed ") + key}};
    entry.slotOf[world.fields.Find("title")] = 1;
    typed.push_back(entry);
  }
  const std::string one = "@book{one, title={First}, note={red}}\n";
  const std::string twoThree =
      "@article{two, title={Second}, note={blue}}\n@misc{three, title={Third}, note={red}}\n";
  world.clipboard.HoldAll(typed);
  Browse("NNEPQ");
  EXPECT_EQ(Text(), one + Written(typed[0]) + Written(typed[1]) + twoThree);
  EXPECT_EQ(world.entry.key, "beta");

  world.UseFile(kThree);
  const std::size_t mark = Browse("NERyQ");
  EXPECT_TRUE(world.Showed(mark, " Replace \"one\" by \"alpha\", \"beta\"? "));
  EXPECT_EQ(Text(), Written(typed[0]) + Written(typed[1]) + twoThree);
  ASSERT_EQ(world.clipboard.Entries().size(), 2u);
}

// A copy pasted into its own file repeats a name: the user is told and asked for another; no
// name given leaves the file as it was.
TEST_F(EditMenuUpdateTest, PasteOfADuplicateNameAsksForAnother) {
  const std::size_t mark = Browse("NEOEP<Enter><Esc><Enter>Q");
  EXPECT_TRUE(world.Showed(mark, " The name \"one\" already exists! "));
  EXPECT_TRUE(world.Showed(mark, " Enter new entry name: "));
  EXPECT_EQ(Text(), kThree);
  EXPECT_EQ(world.entry.key, "one");
}

// Cut under a pattern leaves the following entry current, which the pattern does not let pass:
// the pattern is switched off and that entry shown.
TEST_F(EditMenuUpdateTest, AnEntryOutsideThePatternAfterCutSwitchesThePatternOff) {
  world.UseFieldPattern("note", "red");
  Browse("NECyQ");
  EXPECT_EQ(
      Text(),
      "@article{two, title={Second}, note={blue}}\n@misc{three, title={Third}, note={red}}\n");
  EXPECT_FALSE(world.pattern.active);
  EXPECT_EQ(world.entry.key, "two");
  EXPECT_NE(View().find("Second"), std::string::npos) << View();
}

}  // namespace
}  // namespace quarto::ui

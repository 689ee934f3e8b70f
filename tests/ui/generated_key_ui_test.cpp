// Generated entry names in use: the entry editor's Name menu fills the name from the fields,
// and Add offers the generated name once the new entry is edited.
#include <gtest/gtest.h>

#include <string>

#include "store/entry.h"
#include "ui/entry_editor.h"
#include "ui/entry_editor_fixture.h"

namespace quarto::ui {
namespace {

// Two names of the file begin like the one Ada Lovelace's entry of 1843 gets, one of them in
// another letter case.
const std::string kLovelace =
    "@misc{lovelace1843, author={Ada Lovelace}, year={1843}}\n"
    "@article{note, author={Lovelace, Augusta Ada}, year={1843}, title={Notes}}\n"
    "@book{Lovelace1843a, title={Sketch}}\n"
    "@book{nobody, title={Anonymous}, year={1843}}\n"
    "@book{erdos, author={Paul Erd{\\H{o}}s}, date={1990-01-01}}\n";

// The field choice lists author, title, year, note, journal; these keys edit author and year.
constexpr const char* kAuthorAndYear = "F<Space><Down><Down><Space><Enter>";

class GeneratedKeyUiTest : public EntryEditorFixture {
 protected:
  GeneratedKeyUiTest() { world.settings.KeyPattern = "[auth][year]"; }
};

TEST_F(GeneratedKeyUiTest, NameMenuGeneratesTheNameFromTheFields) {
  const struct {
    const char* name;
    std::uint32_t number;  // the entry edited
    std::string keys;
    bool changed;
    std::string key;  // after Save
  } cases[] = {
      // "lovelace1843" and "Lovelace1843a" are taken.
      {"a clash takes the next free letter", 2, "NGS", true, "lovelace1843b"},
      // Its own name is no clash.
      {"the entry's own name", 1, "NGS", false, "lovelace1843"},
      {"the year of the date", 5, "NGS", true, "erdos1990"},
      {"fields edited first count", 4, "F<Space><Enter>Ann Smith<Enter>NGS", true, "smith1843"},
      {"Edit name edits it as before", 2, "NE<End>x<Enter>S", true, "notex"},
      {"Quit changes nothing", 2, "NQS", false, "note"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(kLovelace, c.number);
    const store::Entry before = world.entry;
    store::Entry entry = world.entry;
    EXPECT_EQ(Edit(entry, c.keys), c.changed);
    EXPECT_EQ(entry.key, c.key);
    // The file was searched, and the current entry is back where it was.
    EXPECT_EQ(world.entry.position, before.position);
    EXPECT_EQ(Written(world.entry), Written(before));
  }
}

TEST_F(GeneratedKeyUiTest, NameMenuTellsWhenTheFieldsMakeNoName) {
  Open(kLovelace, 4);
  store::Entry entry = world.entry;
  EXPECT_FALSE(Edit(entry, "NG<Enter>S"));
  EXPECT_EQ(entry.key, "nobody");
  EXPECT_TRUE(world.Showed(mark, " Not enough fields to generate a name! "));
}

// Without a key pattern Name is the prompt itself, and the bar has no menu under it.
TEST_F(GeneratedKeyUiTest, WithoutAPatternNameIsThePrompt) {
  world.settings.KeyPattern.clear();
  Open(kLovelace, 2);
  store::Entry entry = world.entry;
  EXPECT_TRUE(Edit(entry, "N<End>x<Enter>S"));
  EXPECT_EQ(entry.key, "notex");
  EXPECT_FALSE(EntryEditorMenuBar().items[1].dropDown);
  EXPECT_TRUE(EntryEditorMenuBar(true).items[1].dropDown);
}

// Add edits the new entry first and then asks for its name, offering the generated one: free of
// the file's names and of those added before in the same command.
TEST_F(GeneratedKeyUiTest, AddOffersTheGeneratedName) {
  world.settings.AddMultiple = true;
  world.settings.CheckDuplicate = true;
  const std::string ada = std::string(kAuthorAndYear) + "Ada Lovelace<Enter>1843<Enter>S";
  const auto written = [this](const std::string& key, bool withFields) {
    store::Entry entry;
    entry.entryType = "article";
    entry.key = key;
    if (withFields) {
      entry.slots = {{"author", "Ada Lovelace"}, {"year", "1843"}};
      entry.slotOf[Field("author")] = 1;
      entry.slotOf[Field("year")] = 2;
    }
    return Written(entry);
  };
  const struct {
    const char* name;
    std::string keys;  // after Add's End of File, to the end of the command
    std::string added;
  } cases[] = {
      {"the name offered taken", ada + "<Enter>Q", written("lovelace1843b", true)},
      // The second time the field choice has author and year ticked already.
      {"the next one clashes with the first",
       ada + "<Enter>F<Enter>Ada Lovelace<Enter>1843<Enter>S<Enter>Q",
       written("lovelace1843b", true) + written("lovelace1843c", true)},
      {"the name offered changed", ada + "<End><Backspace>z<Enter>Q",
       written("lovelace1843z", true)},
      {"a name given in the editor is offered", "NEmine<Enter>S<Enter>Q", written("mine", false)},
      // No author: nothing is offered, and an empty name ends the command.
      {"no name to offer", "S<Enter>", ""},
      {"no name offered, one typed", "Sanon<Enter>Q", written("anon", false)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(kLovelace, 0);
    Browse("AE" + c.keys + "Q");
    EXPECT_EQ(Text(), kLovelace + c.added);
  }
  // The prompt showed the name it offered.
  Open(kLovelace, 0);
  Browse("AE" + ada + "<Enter>QQ");
  const testing::PresentedScreen* shown = ScreenShowing(5, " Enter entry name: ");
  ASSERT_NE(shown, nullptr);
  EXPECT_NE(shown->RowText(5).find("lovelace1843b"), std::string::npos) << shown->Text();
}

}  // namespace
}  // namespace quarto::ui

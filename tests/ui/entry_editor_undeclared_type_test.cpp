// The entry editor on entries of types the configuration does not declare, with such types
// shown: they have no required or optional fields, the field choice offers every field, and the
// Type list lets the user name any type.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "ui/entry_editor_fixture.h"

namespace quarto::ui {
namespace {

const std::string kFile =
    "@book{one, title={First}, note={red}}\n"
    "@Online{web,\n  title = {A page},\n  url = {http://example.org/}\n}\n";

// The field choice screen lists every field, author to journal; this chooses title alone.
constexpr std::string_view kTitle = "<Down><Space><Enter>";

class EntryEditorUndeclaredTypeTest : public EntryEditorFixture {
 protected:
  EntryEditorUndeclaredTypeTest() { world.entryTypes.SetUndeclaredShown(true); }

  // Runs the editor on a copy of the current entry with the user's `keys`, which must end it.
  bool EditCurrent(store::Entry& entry, std::string_view keys) {
    entry = world.entry;
    return Edit(entry, keys);
  }
};

// The Type list ends in "(other)", which asks for a name: one that opens entries becomes the
// type, as a header would write it; a string definition, a preamble, a comment or a name with a
// delimiter in it is refused and the type stays. An entry of an undeclared type finds its own
// type in the list, before "(other)".
TEST_F(EntryEditorUndeclaredTypeTest, TheTypeListLetsTheUserNameAnyType) {
  const struct {
    const char* name;
    std::uint32_t number;
    std::string keys;
    bool changed;
    std::string type;
    std::string error;  // shown, when not empty
  } cases[] = {
      {"a new name", 1, "T<End><Enter>Data Set<Enter>S", true, "dataset", ""},
      {"a declared name typed", 1, "T<End><Enter>MISC<Enter>S", true, "misc", ""},
      {"a string definition", 1, "T<End><Enter>String<Enter><Enter>S", false, "book",
       " \"String\" is not an entry type! "},
      {"a name with a delimiter", 1, "T<End><Enter>on(line<Enter><Enter>S", false, "book",
       " \"on(line\" is not an entry type! "},
      {"nothing typed", 1, "T<End><Enter><Enter>S", false, "book", ""},
      {"its own undeclared type kept", 2, "T<End><Left><Enter>S", false, "online", ""},
      {"from undeclared to declared", 2, "T<Right><Enter>S", true, "book", ""},
      {"Which? with a new name", 1,
       "W<End><Enter>software<Enter>" + std::string(kTitle) + "<End>s<Enter>S", true, "software",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(kFile, c.number);
    store::Entry entry;
    EXPECT_EQ(EditCurrent(entry, c.keys), c.changed);
    EXPECT_EQ(entry.entryType, c.type);
    if (!c.error.empty()) {
      EXPECT_TRUE(world.Showed(mark, c.error)) << world.ScreensSince(mark);
    }
  }
}

// Fields offers every field to an entry of an undeclared type, as to a type that declares none;
// there are no default fields to edit.
TEST_F(EntryEditorUndeclaredTypeTest, FieldsOffersEveryFieldAndDefaultHasNone) {
  Open(kFile, 2);
  store::Entry entry;
  EXPECT_TRUE(EditCurrent(entry, "F" + std::string(kTitle) + "<End>s<Enter>S"));
  EXPECT_TRUE(world.Showed(mark, " Permissible"));
  EXPECT_EQ(entry.Value(world.fields.Find("title")), "A pages");
  EXPECT_EQ(entry.entryType, "online");

  EXPECT_FALSE(EditCurrent(entry, "D<Enter>S"));
  EXPECT_TRUE(world.Showed(mark, " No default fields defined! "));
}

// From the browse loop to the file: the entry keeps its type and its undeclared field.
TEST_F(EntryEditorUndeclaredTypeTest, AnEditedEntryIsSavedWithItsTypeAndEveryField) {
  Open(kFile, 0);
  mark = world.RunBrowseLoop("NNEEF" + std::string(kTitle) + "<End>s<Enter>SQ", display);
  EXPECT_EQ(world.dir.Read(world.files.File(1).fileName),
            "@book{one, title={First}, note={red}}\n"
            "@ONLINE{web,\n  title = {A pages},\n  url = {http://example.org/}\n}\n");
  EXPECT_EQ(world.entry.key, "web");
  EXPECT_EQ(world.entry.number, 2u);
}

// With undeclared types skipped the list is the declared types only, as it always was.
TEST_F(EntryEditorUndeclaredTypeTest, SkippedTheListHoldsTheDeclaredTypesOnly) {
  world.entryTypes.SetUndeclaredShown(false);
  Open(kFile, 1);
  store::Entry entry;
  EXPECT_TRUE(EditCurrent(entry, "T<End><Enter>S"));
  EXPECT_EQ(entry.entryType, "inproceedings");
}

}  // namespace
}  // namespace quarto::ui

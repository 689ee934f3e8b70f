#include "edit/entry_field_values.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "edit/capitalize_words.h"

namespace quarto::edit {
namespace {

class EntryFieldValuesTest : public ::testing::Test {
 protected:
  EntryFieldValuesTest() {
    for (const char* name : {"author", "title", "year", "note"}) {
      fields.Append(store::FieldDefinition{.name = name});
    }
    fields.Row(2).cap = true;
    fields.Row(1).author = true;
    fields.MarkAllDeclared();
  }

  // An entry with these slots in this order; a name the field table knows gets its number.
  store::Entry EntryOf(const std::vector<store::EntrySlot>& slots) {
    store::Entry entry;
    entry.entryType = "book";
    entry.key = "k";
    entry.slots = slots;
    for (int s = 1; s <= entry.SlotCount(); ++s) {
      const int field = fields.Find(entry.slots[s - 1].name);
      if (field > 0) entry.slotOf[field] = s;
    }
    return entry;
  }

  // The slots as "name=value;" in order.
  static std::string Slots(const store::Entry& entry) {
    std::string text;
    for (const store::EntrySlot& slot : entry.slots)
      text += slot.name + "=" + slot.value + ";";
    return text;
  }

  store::FieldTable fields;
};

TEST_F(EntryFieldValuesTest, NormaliseBlanksDropsLeadingAndRepeatedBlanks) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"", ""},         {"   ", ""},    {"  a  b   c", "a b c"},
      {"a b ", "a b "}, {"one", "one"}, {" \x15 x", "\x15 x"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NormaliseBlanks(c.in), c.out) << "[" << c.in << "]";
}

TEST_F(EntryFieldValuesTest, EnsureFieldSlotAddsAnEmptySlotOnlyWhenMissing) {
  store::Entry entry = EntryOf({{"title", "T"}});
  EXPECT_TRUE(EnsureFieldSlot(entry, fields.Find("title"), fields));
  EXPECT_FALSE(EnsureFieldSlot(entry, fields.Find("year"), fields));
  EXPECT_EQ(Slots(entry), "title=T;year=;");
  EXPECT_EQ(entry.slotOf[fields.Find("year")], 2);
}

// Removing a field renumbers the slots after it; slots no field number reaches stay, except an
// earlier slot of the removed field's own name, which would otherwise come back as its value.
TEST_F(EntryFieldValuesTest, RemoveFieldSlotKeepsEveryOtherSlotAndItsNumber) {
  store::Entry entry = EntryOf({{"title", "old title"},
                                {"author", "A"},
                                {"zzextra", "kept"},
                                {"title", "T"},
                                {"year", "1990"}});
  // The later "title" slot is the numbered one; the earlier is superseded.
  ASSERT_EQ(entry.slotOf[fields.Find("title")], 4);
  RemoveFieldSlot(entry, fields.Find("title"));
  EXPECT_EQ(Slots(entry), "author=A;zzextra=kept;year=1990;");
  EXPECT_EQ(entry.slotOf[fields.Find("title")], 0);
  EXPECT_EQ(entry.Value(fields.Find("author")), "A");
  EXPECT_EQ(entry.Value(fields.Find("year")), "1990");
  EXPECT_EQ(entry.slotOf[fields.Find("year")], 3);

  RemoveFieldSlot(entry, fields.Find("note"));  // not there: nothing happens
  EXPECT_EQ(Slots(entry), "author=A;zzextra=kept;year=1990;");
}

TEST_F(EntryFieldValuesTest, StoreEditedValueTellsWhetherTheEntryChanged) {
  const int title = fields.Find("title");
  const int year = fields.Find("year");
  const auto upper = [](std::string& value) {
    for (char& c : value)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  };
  const struct {
    const char* name;
    std::vector<store::EntrySlot> slots;
    int field;
    std::string edited;
    bool capitalize;
    bool changed;
    std::string after;
  } cases[] = {
      {"unchanged", {{"title", "Old"}}, title, "Old", false, false, "title=Old;"},
      {"changed", {{"title", "Old"}}, title, "New", false, true, "title=New;"},
      {"blanks tidied to the same value",
       {{"title", "a b"}},
       title,
       "  a   b ",
       false,
       false,
       "title=a b;"},
      {"emptied field removed",
       {{"title", "Old"}, {"year", "1"}},
       title,
       "   ",
       false,
       true,
       "year=1;"},
      {"absent field left empty: nothing changes",
       {{"title", "Old"}},
       year,
       "",
       false,
       false,
       "title=Old;"},
      {"empty value from the file left empty: kept, nothing changes",
       {{"title", "Old"}, {"year", ""}},
       year,
       "",
       false,
       false,
       "title=Old;year=;"},
      {"value from the file emptied", {{"year", "1"}}, year, "", false, true, ""},
      {"new field", {{"title", "Old"}}, year, "1999", false, true, "title=Old;year=1999;"},
      {"capitalised field", {{"title", "Old"}}, title, "old one", true, true, "title=OLD ONE;"},
      {"unchanged capitalisable field left alone",
       {{"title", "old"}},
       title,
       "old",
       true,
       false,
       "title=old;"},
      {"capitalisation only for its fields",
       {{"year", "abc"}},
       year,
       "abc",
       true,
       false,
       "year=abc;"},
  };
  for (const auto& c : cases) {
    store::Entry entry = EntryOf(c.slots);
    const bool hadSlot = EnsureFieldSlot(entry, c.field, fields);
    ValueIntake intake;
    if (c.capitalize) intake.capitalize = upper;
    EXPECT_EQ(StoreEditedValue(entry, c.field, c.edited, hadSlot, fields, intake), c.changed)
        << c.name;
    EXPECT_EQ(Slots(entry), c.after) << c.name;
  }
}

// A field opened and confirmed unchanged keeps every byte, whatever the intake would do to it:
// neither blank tidying, nor translation, nor capitalisation runs.
TEST_F(EntryFieldValuesTest, UnchangedValueKeepsItsBytesAndSkipsTheIntake) {
  const struct {
    const char* field;
    std::string value;
  } cases[] = {
      {"title", "中文 排版 and 한국어 연구"},
      {"title", "the äußere welt"},  // "äußere": would be raised
      {"title", "two  blanks and a trailing one "},
      {"author", "M\xFCller, J\xFCrgen"},  // Latin-1 bytes that are not UTF-8
  };
  for (const auto& c : cases) {
    const int field = fields.Find(c.field);
    store::Entry entry = EntryOf({{c.field, c.value}});
    ValueIntake intake;
    intake.translate = [](std::string& value, bool) { value = "translated"; };
    intake.capitalize = [](std::string& value) { value = "capitalised"; };
    const bool hadSlot = EnsureFieldSlot(entry, field, fields);
    EXPECT_FALSE(StoreEditedValue(entry, field, c.value, hadSlot, fields, intake)) << c.value;
    EXPECT_EQ(entry.Value(field), c.value);
  }

  // The program's own capitalisation on a title it could change, and one it must not.
  const int title = fields.Find("title");
  ValueIntake capitalise;
  capitalise.capitalize = [](std::string& value) { CapitalizeWords(value); };
  for (const std::string& value : {std::string("the äußere welt"), cases[0].value}) {
    store::Entry entry = EntryOf({{"title", value}});
    EXPECT_FALSE(StoreEditedValue(entry, title, value, true, fields, capitalise));
    EXPECT_EQ(entry.Value(title), value);
  }
  // Once the user changes it, the intake runs.
  store::Entry entry = EntryOf({{"title", "the äußere welt"}});
  EXPECT_TRUE(StoreEditedValue(entry, title, "the äußere welten", true, fields, capitalise));
  EXPECT_EQ(entry.Value(title), "The Äußere Welten");
}

TEST_F(EntryFieldValuesTest, TranslationGetsTheNameFieldFlagAndLongValuesStayWhole) {
  const std::string longValue(10000, 'x');
  store::Entry entry = EntryOf({{"author", "A"}});
  std::vector<bool> nameFlags;
  ValueIntake intake;
  intake.translate = [&nameFlags](std::string& value, bool nameField) {
    nameFlags.push_back(nameField);
    value += "!";
  };
  EXPECT_TRUE(StoreEditedValue(entry, fields.Find("author"), "B", true, fields, intake));
  EnsureFieldSlot(entry, fields.Find("note"), fields);
  EXPECT_TRUE(StoreEditedValue(entry, fields.Find("note"), longValue, false, fields, intake));
  EXPECT_EQ(nameFlags, (std::vector<bool>{true, false}));
  EXPECT_EQ(entry.Value(fields.Find("author")), "B!");
  EXPECT_EQ(entry.Value(fields.Find("note")), longValue + "!");
}

// A field the table does not declare is edited by its name: the last slot of that name counts,
// a new one goes after the others, an unchanged value keeps its bytes without any intake, a
// changed one is tidied but neither treated as names nor capitalised, and emptied every slot of
// that name goes while the declared fields keep their numbers.
TEST_F(EntryFieldValuesTest, UndeclaredFieldsAreEditedByName) {
  ValueIntake intake;
  std::vector<bool> nameFlags;
  intake.translate = [&nameFlags](std::string& value, bool nameField) {
    nameFlags.push_back(nameField);
    value += "~";
  };
  intake.capitalize = [](std::string& value) { value = "CAPITALISED " + value; };
  const std::vector<store::EntrySlot> slots = {
      {"urldate", "old"}, {"title", "T"}, {"", "% note", true}, {"urldate", "later"}};
  const struct {
    const char* label;
    std::string name;
    std::string edited;
    bool changed;
    std::string slots;
  } cases[] = {
      {"the last slot of the name", "urldate", "later", false,
       "urldate=old;title=T;=% note;urldate=later;"},
      {"a changed value", "urldate", "  new   date ", true,
       "urldate=old;title=T;=% note;urldate=new date ~;"},
      {"emptied: every slot of the name", "urldate", " ", true, "title=T;=% note;"},
      {"a new field", "langid", "german", true,
       "urldate=old;title=T;=% note;urldate=later;langid=german~;"},
      {"a new field left empty", "langid", "", false, "urldate=old;title=T;=% note;urldate=later;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    store::Entry entry = EntryOf(slots);
    const bool hadSlot = EnsureNamedSlot(entry, c.name);
    EXPECT_EQ(hadSlot, SlotNamed(EntryOf(slots), c.name) > 0);
    EXPECT_EQ(StoreEditedNamedValue(entry, c.name, c.edited, hadSlot, intake), c.changed);
    EXPECT_EQ(Slots(entry), c.slots);
    EXPECT_EQ(entry.Value(fields.Find("title")), "T");
  }
  EXPECT_EQ(nameFlags, (std::vector<bool>{false, false}));
}

}  // namespace
}  // namespace quarto::edit

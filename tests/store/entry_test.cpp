/*
 * Tests how an entry reaches its values through field numbers. slotOf maps a field number to a
 * 1-based slot index, and Value, Has, ShortValue and IsLong read through that map. ClearEntry
 * empties the slots and numbers, keeps the header, and drops a field added to the table after
 * MarkAllDeclared.
 */
#include "store/entry.h"

#include <gtest/gtest.h>

#include <string>

namespace quarto::store {
namespace {

class EntryTest : public ::testing::Test {
 protected:
  EntryTest() {
    fields.Append(FieldDefinition{.name = "author", .author = true});
    fields.Append(FieldDefinition{.name = "title"});
    fields.MarkAllDeclared();
  }

  FieldTable fields;
  Entry entry;
};

TEST_F(EntryTest, ValuesAreReachedThroughFieldNumbers) {
  entry.slots = {{"title", "Old"}, {"author", "A. Name"}, {"title", "New"}};
  // Slot indexes start at 1: field 1 (author) maps to the second slot, and field 2 maps to the
  // later "title" slot. Field 3 has no mapping, so it reads as empty.
  entry.slotOf[1] = 2;
  entry.slotOf[2] = 3;
  EXPECT_EQ(entry.Value(1), "A. Name");
  EXPECT_EQ(entry.Value(2), "New");
  EXPECT_TRUE(entry.Has(2));
  EXPECT_FALSE(entry.Has(3));
  EXPECT_EQ(entry.Value(3), "");
  EXPECT_EQ(entry.ShortValue(3), "");
}

TEST_F(EntryTest, ShortValueIsTheFirst255Characters) {
  struct Case {
    std::size_t length;
    bool isLong;
  };
  // 255 is the boundary: a 255-byte value is still short, and a 256-byte value is long.
  for (const Case c : {Case{0, false}, Case{255, false}, Case{256, true}, Case{10000, true}}) {
    SCOPED_TRACE(c.length);
    std::string value;
    for (std::size_t i = 0; i < c.length; ++i)
      value += static_cast<char>('a' + i % 26);
    entry.slots = {{"title", value}};
    entry.slotOf[2] = 1;
    EXPECT_EQ(entry.Value(2), value);
    EXPECT_EQ(entry.ShortValue(2), value.substr(0, 255));
    EXPECT_EQ(entry.IsLong(2), c.isLong);
  }
}

TEST_F(EntryTest, ShortValueNeverEndsInsideACharacter) {
  // 254 letters and a two-byte one: byte 255 is its first half, so the short value stops before.
  const std::string value = std::string(254, 'a') + "\xC3\xBC" + "tail";
  entry.slots = {{"title", value}};
  entry.slotOf[2] = 1;
  EXPECT_EQ(entry.ShortValue(2), std::string(254, 'a'));
}

// colour is appended after MarkAllDeclared, and the test expects ClearEntry to remove it from the
// table, leaving 2 fields. Key, type and line number survive the clear.
TEST_F(EntryTest, ClearEntryEmptiesFieldsAndNumbersButKeepsTheHeader) {
  fields.Append(FieldDefinition{.name = "colour"});
  entry.number = 70000;
  entry.position = 70001;
  entry.lineNumber = 123;
  entry.key = "Knuth:1984";
  entry.entryType = "book";
  entry.slots = {{"title", "T"}, {"colour", "red"}};
  entry.slotOf[2] = 1;
  entry.slotOf[3] = 2;

  ClearEntry(entry, fields);

  EXPECT_EQ(entry.number, 0u);
  EXPECT_EQ(entry.position, 0u);
  EXPECT_TRUE(entry.slots.empty());
  EXPECT_EQ(entry.SlotCount(), 0);
  for (int f = 1; f <= FieldTable::kMaxFields; ++f)
    EXPECT_FALSE(entry.Has(f)) << f;
  EXPECT_EQ(entry.Value(2), "");
  EXPECT_EQ(fields.Length(), 2);
  EXPECT_EQ(fields.Find("colour"), 0);
  EXPECT_EQ(entry.key, "Knuth:1984");
  EXPECT_EQ(entry.entryType, "book");
  EXPECT_EQ(entry.lineNumber, 123);
}

}  // namespace
}  // namespace quarto::store

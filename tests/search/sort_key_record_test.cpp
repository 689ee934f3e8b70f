/*
 * Tests the text form of a SortKeyRecord. The first line holds the pass flag as one digit, the
 * number right after it, a blank and the key; a second line holds the key value only when the
 * state has a key field. Writing is compared exactly, and reading goes through a LineReader on a
 * temporary file. MakeSortKeyRecord is checked on entries built from field number and value pairs,
 * including that its result reads back unchanged.
 */
#include "search/sort_key_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/sort_fixture.h"
#include "store/line_reader.h"
#include "store/writer.h"
#include "support/temp_dir.h"

namespace quarto::search {
namespace {

// Only keyFieldNumber is set; 0 means no key field, so no value line is written or expected.
SortState WithKeyField(int fieldNumber) {
  SortState state;
  state.keyFieldNumber = fieldNumber;
  return state;
}

struct WriteCase {
  SortKeyRecord record;
  int keyFieldNumber;
  std::string lineEnd;
  std::string expected;
};

TEST(SortKeyRecordTest, WritesTheTwoLineForm) {
  // With a key field the value line is always written, an empty value as a blank line; without one
  // the value is dropped, as the second case shows.
  const std::vector<WriteCase> cases = {
      {{true, 12, "Knuth84", ""}, 0, "\n", "112 Knuth84\n"},
      {{false, -3, "a", "ignored"}, 0, "\n", "0-3 a\n"},  // no second line without a key field
      {{false, 12, "Knuth84", "1984"}, 3, "\r\n", "012 Knuth84\r\n1984\r\n"},
      {{true, 0, "x", ""}, 3, "\n", "10 x\n\n"},
  };
  for (const WriteCase& c : cases) {
    store::StringSink sink(c.lineEnd);
    EXPECT_TRUE(WriteSortKeyRecord(sink, c.record, WithKeyField(c.keyFieldNumber)));
    EXPECT_EQ(sink.Text(), c.expected);
  }
}

struct ReadCase {
  std::string label;
  std::string text;
  int keyFieldNumber;
  std::vector<SortKeyRecord> expected;  // read one after the other
};

TEST(SortKeyRecordTest, ReadsTheTwoLineForm) {
  // Reading drops blanks before the number and every blank inside the key, and trims only the
  // outer blanks of the value. At end of input it returns passes false, number 0 and empty
  // strings. In "BlanksInTheKeyGo" the digit 1 is the flag and 7 the number.
  const std::vector<ReadCase> cases = {
      {"Plain", "112 Knuth84\n", 0, {{true, 12, "Knuth84", ""}}},
      {"Negative", "0-3 a\n", 0, {{false, -3, "a", ""}}},
      {"BlanksBeforeTheNumber", "0   42 Key\n", 0, {{false, 42, "Key", ""}}},
      {"BlanksInTheKeyGo", "17 Ab c \n", 0, {{true, 7, "Abc", ""}}},
      {"ValueTrimmed", "05 x\r\n  New  York \r\n", 3, {{false, 5, "x", "New  York"}}},
      {"EmptyValue", "05 x\n\n09 y\n1990\n", 3, {{false, 5, "x", ""}, {false, 9, "y", "1990"}}},
      {"NoValueLineWithoutKeyField", "01 a\n02 b\n", 0, {{false, 1, "a", ""}, {false, 2, "b", ""}}},
      {"EndGivesAnEmptyKey", "01 a\n", 0, {{false, 1, "a", ""}, {false, 0, "", ""}}},
      {"EmptyFile", "", 3, {{false, 0, "", ""}}},
  };
  for (const ReadCase& c : cases) {
    testing::TempDir dir;
    store::LineReader in;
    ASSERT_TRUE(in.Open(dir.Write("keys.txt", c.text)));
    for (const SortKeyRecord& expected : c.expected) {
      EXPECT_EQ(ReadSortKeyRecord(in, WithKeyField(c.keyFieldNumber)), expected) << c.label;
    }
  }
}

TEST(SortKeyRecordTest, ReadsBackWhatWasWritten) {
  // Both int extremes, a 255-character value and bytes above 127 must survive writing and reading
  // with key field 3.
  const std::vector<SortKeyRecord> records = {
      {true, 1, "Adams:1990", "1990"},
      {false, 2147483647, "{UnNamed}", std::string(255, 'v')},
      {false, -2147483647 - 1, "x", ""},
      {true, 40, "M\xFCller", "\xE9t\xE9 1999"},
  };
  for (const std::string lineEnd : {"\n", "\r\n"}) {
    testing::TempDir dir;
    const std::string path = (dir.Path() / "keys.txt").string();
    store::FileSink sink(lineEnd);
    ASSERT_TRUE(sink.Open(path, false));
    for (const SortKeyRecord& record : records) {
      ASSERT_TRUE(WriteSortKeyRecord(sink, record, WithKeyField(3)));
    }
    ASSERT_TRUE(sink.Close());
    store::LineReader in;
    ASSERT_TRUE(in.Open(path));
    for (const SortKeyRecord& record : records) {
      EXPECT_EQ(ReadSortKeyRecord(in, WithKeyField(3)), record);
    }
    // Past the last record the reader gives an empty key.
    EXPECT_EQ(ReadSortKeyRecord(in, WithKeyField(3)).key, "");
  }
}

// Slots are named field<number>, and slotOf maps each field number to SlotCount taken right after
// the push.
store::Entry EntryWith(std::string key, const std::vector<std::pair<int, std::string>>& fields) {
  store::Entry entry;
  entry.key = std::move(key);
  entry.entryType = "article";
  for (const auto& [number, value] : fields) {
    entry.slots.push_back({"field" + std::to_string(number), value});
    entry.slotOf[number] = entry.SlotCount();
  }
  return entry;
}

TEST(SortKeyRecordTest, IsMadeFromAnEntryAsItWouldReadBack) {
  const store::FieldTable fields = SortFields();
  const Pattern natureOnly = FieldContains(4, "nature");
  SortState keyAndPattern = WithKeyField(3);
  keyAndPattern.sortPatternPath = "/patterns/nature.ptn";
  // The pattern path names no file the test writes; the pattern applied is natureOnly, passed in
  // directly.
  const SortState nameOnly;

  const store::Entry nature = EntryWith("Smith 90", {{3, "  1990 "}, {4, "Nature"}});
  // The blank in the entry key is removed and the year trimmed, as a read would give. The journal
  // "Nature" meets the one term "nature", so passes is true.
  EXPECT_EQ(MakeSortKeyRecord(nature, 17, keyAndPattern, natureOnly, fields),
            (SortKeyRecord{true, 17, "Smith90", "1990"}));
  // Without a pattern file nothing passes, and without a key field there is no value.
  EXPECT_EQ(MakeSortKeyRecord(nature, 17, nameOnly, natureOnly, fields),
            (SortKeyRecord{false, 17, "Smith90", ""}));

  // No year field gives an empty value, and "Science" fails the pattern.
  const store::Entry other = EntryWith("Jones", {{4, "Science"}});
  EXPECT_EQ(MakeSortKeyRecord(other, 3, keyAndPattern, natureOnly, fields),
            (SortKeyRecord{false, 3, "Jones", ""}));

  // The value is the short form: its first 255 characters.
  const store::Entry longYear = EntryWith("Long", {{3, std::string(300, '9')}});
  EXPECT_EQ(MakeSortKeyRecord(longYear, 1, keyAndPattern, natureOnly, fields).keyValue,
            std::string(255, '9'));

  // What is made reads back unchanged from its text form.
  store::StringSink sink;
  ASSERT_TRUE(WriteSortKeyRecord(
      sink, MakeSortKeyRecord(nature, 17, keyAndPattern, natureOnly, fields), keyAndPattern));
  testing::TempDir dir;
  store::LineReader in;
  ASSERT_TRUE(in.Open(dir.Write("keys.txt", sink.Text())));
  EXPECT_EQ(ReadSortKeyRecord(in, keyAndPattern),
            MakeSortKeyRecord(nature, 17, keyAndPattern, natureOnly, fields));
}

}  // namespace
}  // namespace quarto::search

/*
 * Checks that reading an entry from memory gives what the file reader gives. LineReader is opened
 * on text in memory and must split lines, seek back and survive a move like a file reader.
 * ReadEntryText is then compared with ReadEntry on the same bytes written to a temporary file,
 * using the same encoding and translation in.
 */
#include "store/entry_text_read.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "store/entry_type_table.h"
#include "store/line_reader.h"
#include "store/reading_state.h"
#include "support/temp_dir.h"

namespace quarto::store {
namespace {

using Slots = std::vector<std::pair<std::string, std::string>>;

// Unparsed slots are labelled "(unparsed)" whatever their name field holds, so comments compare by
// value only.
Slots SlotsOf(const Entry& entry) {
  Slots slots;
  for (const EntrySlot& slot : entry.slots) {
    slots.emplace_back(slot.unparsed ? "(unparsed)" : slot.name, slot.value);
  }
  return slots;
}

TEST(LineReaderTextTest, ReadsTextInMemoryAsAFileLineByLineAndSeeksBack) {
  LineReader reader;
  // The lines end in CR LF, then LF, then nothing; all three ends must be handled.
  ASSERT_TRUE(reader.OpenText("one\r\ntwo\nthree"));
  EXPECT_TRUE(reader.Path().empty());
  EXPECT_FALSE(reader.Stamp().has_value());
  std::string line;
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, "one");
  EXPECT_TRUE(reader.LastLineEndedWithCr());
  // The mark is taken after the first line, so seeking to it makes the next read give "two" again.
  const LineReader::Mark mark = reader.Tell();
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, "two");
  ASSERT_TRUE(reader.Seek(mark));
  // A reader moved elsewhere still reads the text it was opened on.
  LineReader moved = std::move(reader);
  ASSERT_TRUE(moved.ReadLine(line));
  EXPECT_EQ(line, "two");
  ASSERT_TRUE(moved.ReadLine(line));
  EXPECT_EQ(line, "three");
  EXPECT_FALSE(moved.ReadLine(line));
  EXPECT_TRUE(moved.AtEnd());
  EXPECT_FALSE(moved.Failed());
  // Empty text cannot be opened.
  EXPECT_FALSE(LineReader().OpenText(""));
}

// An entry's text read from memory is the entry the reader makes of the same bytes in a file:
// the header on the next line, a missing closer, an 8-bit file, the translation in.
TEST(EntryTextReadTest, GivesWhatTheReaderReadsFromAFile) {
  FieldTable fields;
  for (const char* name : {"author", "title"}) {
    fields.Append(FieldDefinition{.name = name, .author = std::string(name) == "author"});
  }
  fields.MarkAllDeclared();
  EntryTypeTable types;
  types.Append(EntryTypeDefinition{.name = "misc", .fields = {}});
  const auto translateIn = [](std::string& value, bool author) {
    if (author) value = "<" + value + ">";
  };
  testing::TempDir dir;
  // The four texts: a plain entry; a key on the next line with a comment and an undeclared field;
  // no closer before the next entry; and no key.
  for (const std::string& text :
       {std::string("@misc{k,\n  author = {A},\n  title = {T}\n}"),
        std::string("@misc{\n  k2,\n  title = {T}, % note\n  extra = x\n}"),
        std::string("@misc{k3,\n  title = {Caf\xE9}\n@misc{k4, title = {B}}"),
        std::string("@misc{, title = {No key}}")}) {
    ReadingState state;
    state.entryTypes = &types;
    ASSERT_TRUE(state.Open(dir.Write("one.bib", text)));
    std::string header;
    // ReadEntry expects its caller to have read the header line already and set the line counter
    // to 1.
    ASSERT_TRUE(state.bibText.ReadLine(header));
    state.lineCounter = 1;
    // The file reader gets its own copy of the table, which it may grow with undeclared names. The
    // check at the end shows that ReadEntryText leaves the caller's table at 2 fields.
    FieldTable fileFields = fields;
    ReadContext context{state, fileFields};
    context.encoding = text::Encoding::kCp1252;
    context.translateIn = translateIn;
    Entry fromFile;
    ReadEntry(fromFile, header, /*readFields=*/true, context);
    // The file reader leaves a missing key empty. The test expects ReadEntryText to give
    // kUnNamedKey in that case, so the key is set the same way here before comparing.
    if (fromFile.key.empty()) fromFile.key = kUnNamedKey;

    EntryTextReading reading(fields);
    reading.encoding = text::Encoding::kCp1252;
    reading.translateIn = translateIn;
    reading.entryTypes = &types;
    const Entry fromText = ReadEntryText(text, reading);
    EXPECT_EQ(fromText.entryType, fromFile.entryType) << text;
    EXPECT_EQ(fromText.key, fromFile.key) << text;
    EXPECT_EQ(SlotsOf(fromText), SlotsOf(fromFile)) << text;
    // Every text must yield at least one slot, so an empty match on both sides cannot pass.
    EXPECT_FALSE(fromText.slots.empty()) << text;
  }
  // The caller's field table does not grow by the names read.
  EXPECT_EQ(fields.Length(), 2);
}

}  // namespace
}  // namespace quarto::store

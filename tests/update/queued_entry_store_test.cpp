// The queue of an update's new entries: every entry comes back exactly as it went in, from
// memory or from its working file, and the working file lives only as long as the queue.
#include "update/queued_entry_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/recording_messages.h"
#include "support/temp_dir.h"

namespace quarto::update {
namespace {

namespace fs = std::filesystem;

// The files in `directory`, by name.
std::vector<std::string> FilesIn(const fs::path& directory) {
  std::vector<std::string> names;
  for (const fs::directory_entry& file : fs::directory_iterator(directory))
    names.push_back(file.path().filename().string());
  return names;
}

bool SameEntry(const store::Entry& a, const store::Entry& b) {
  const auto sameSlot = [](const store::EntrySlot& x, const store::EntrySlot& y) {
    return x.name == y.name && x.value == y.value && x.unparsed == y.unparsed;
  };
  return a.number == b.number && a.position == b.position && a.lineNumber == b.lineNumber &&
         a.key == b.key && a.entryType == b.entryType && a.slotOf == b.slotOf &&
         std::ranges::equal(a.slots, b.slots, sameSlot);
}

// Entries that a line-based list would get wrong: values longer than any buffer, line ends and
// NUL bytes inside values, empty values, slots no field number refers to, text kept unparsed,
// none at all.
std::vector<store::Entry> HardEntries() {
  std::vector<store::Entry> entries;
  store::Entry big;
  big.key = "big";
  big.entryType = "book";
  big.number = 7;
  big.position = 9;
  big.lineNumber = 120;
  big.slots = {{"abstract", std::string(200000, 'a') + "\nend"},
               {"note", std::string("nul\0inside\r\nand CR LF", 21)},
               {"title", ""},
               {"", "% kept as it stood\nover two lines", /*unparsed=*/true},
               {"x-unnumbered", "kept"}};
  big.slotOf[1] = 3;
  big.slotOf[5] = 1;
  big.slotOf[store::FieldTable::kMaxFields] = 2;
  entries.push_back(big);
  store::Entry bare;
  bare.key = "{UnNamed}";
  entries.push_back(bare);
  store::Entry plain;
  plain.key = "plain";
  plain.entryType = "misc";
  plain.slots = {{"year", "1999"}};
  plain.slotOf[4] = 1;
  entries.push_back(plain);
  return entries;
}

TEST(QueuedEntryStoreTest, EveryEntryComesBackAsItWentInWhereverItIsKept) {
  testing::TempDir dir;
  testing::RecordingMessages messages;
  const std::vector<store::Entry> entries = HardEntries();
  for (const std::string& location : {std::string("[xms]"), (dir.Path() / "work.tmp").string()}) {
    SCOPED_TRACE(location);
    QueuedEntryStore queue(location, messages);
    for (const store::Entry& entry : entries)
      ASSERT_TRUE(queue.Add(entry));
    ASSERT_EQ(queue.Count(), entries.size());
    // In any order, and more than once.
    for (const std::size_t index : {2u, 0u, 1u, 0u, 2u}) {
      store::Entry read;
      ASSERT_TRUE(queue.Read(index, read));
      EXPECT_TRUE(SameEntry(read, entries[index])) << index;
    }
    store::Entry none;
    EXPECT_FALSE(queue.Read(entries.size(), none));
  }
  EXPECT_TRUE(messages.errors.empty());
}

// The working file is made beside the working copy with the first entry and goes with Clear and
// with the queue, also when the queue is left by an exception.
TEST(QueuedEntryStoreTest, TheWorkingFileLivesOnlyWhileEntriesAreQueued) {
  testing::TempDir dir;
  testing::RecordingMessages messages;
  const std::string location = (dir.Path() / "work.tmp").string();
  const store::Entry entry = HardEntries().back();
  {
    QueuedEntryStore queue(location, messages);
    EXPECT_TRUE(FilesIn(dir.Path()).empty());
    ASSERT_TRUE(queue.Add(entry));
    ASSERT_FALSE(queue.FileName().empty());
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{fs::path(queue.FileName()).filename()});
    queue.Clear();
    EXPECT_TRUE(FilesIn(dir.Path()).empty());
    EXPECT_EQ(queue.Count(), 0u);
    // Queued again after Clear: a new file, and the entries from before are gone.
    ASSERT_TRUE(queue.Add(entry));
    EXPECT_EQ(FilesIn(dir.Path()).size(), 1u);
    store::Entry read;
    ASSERT_TRUE(queue.Read(0, read));
    EXPECT_TRUE(SameEntry(read, entry));
  }
  EXPECT_TRUE(FilesIn(dir.Path()).empty());

  try {
    QueuedEntryStore queue(location, messages);
    ASSERT_TRUE(queue.Add(entry));
    throw std::runtime_error("ended while a question waited");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(FilesIn(dir.Path()).empty());
}

TEST(QueuedEntryStoreTest, AQueueThatCannotMakeItsFileKeepsNothing) {
  testing::TempDir dir;
  testing::RecordingMessages messages;
  QueuedEntryStore queue((dir.Path() / "missing" / "work.tmp").string(), messages);
  EXPECT_FALSE(queue.Add(HardEntries().back()));
  EXPECT_EQ(queue.Count(), 0u);
  store::Entry read;
  EXPECT_FALSE(queue.Read(0, read));
}

TEST(QueuedEntryStoreTest, DecodingRefusesWhatIsNotExactlyOneEntry) {
  const store::Entry entry = HardEntries().front();
  const std::string bytes = EncodeQueuedEntry(entry);
  store::Entry decoded;
  ASSERT_TRUE(DecodeQueuedEntry(bytes, decoded));
  EXPECT_TRUE(SameEntry(decoded, entry));
  for (const std::size_t cut :
       {std::size_t{0}, std::size_t{5}, bytes.size() / 2, bytes.size() - 1}) {
    store::Entry untouched = HardEntries().back();
    EXPECT_FALSE(DecodeQueuedEntry(bytes.substr(0, cut), untouched)) << cut;
    EXPECT_EQ(untouched.key, "plain") << cut;
  }
  EXPECT_FALSE(DecodeQueuedEntry(bytes + "x", decoded));
}

}  // namespace
}  // namespace quarto::update

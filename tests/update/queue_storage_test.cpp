// Where the queue keeps its entries' bytes: they come back from any offset, in memory or in a
// working file, and the first failure fails everything after it.
#include "update/queue_storage.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "store/working_copy.h"
#include "support/recording_messages.h"
#include "support/temp_dir.h"

namespace quarto::update {
namespace {

struct StorageKind {
  const char* name;
  std::function<std::unique_ptr<QueueStorage>(const testing::TempDir& dir)> make;
};

const StorageKind kKinds[] = {
    {"Memory", [](const testing::TempDir&) { return std::make_unique<MemoryQueueStorage>(0); }},
    {"File",
     [](const testing::TempDir& dir) -> std::unique_ptr<QueueStorage> {
       testing::RecordingMessages messages;
       auto file = store::CreateWorkingFile((dir.Path() / "queue.tmp").string(), messages);
       if (!file) return nullptr;
       return std::make_unique<FileQueueStorage>(std::move(*file));
     }},
};

TEST(QueueStorageTest, BytesComeBackFromAnyOffset) {
  for (const StorageKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    testing::TempDir dir;
    std::unique_ptr<QueueStorage> storage = kind.make(dir);
    ASSERT_NE(storage, nullptr);
    ASSERT_TRUE(storage->Append("0123456789"));
    ASSERT_TRUE(storage->Append(std::string("ab\0\r\ncd", 7)));
    ASSERT_TRUE(storage->Append(""));
    EXPECT_EQ(storage->Size(), 17u);
    std::string bytes(5, '?');
    ASSERT_TRUE(storage->ReadAt(3, bytes));  // an odd count at an odd offset
    EXPECT_EQ(bytes, "34567");
    bytes.assign(8, '?');
    ASSERT_TRUE(storage->ReadAt(9, bytes));  // across two appends, up to the very end
    EXPECT_EQ(bytes, std::string("9ab\0\r\ncd", 8));
    bytes.clear();
    EXPECT_TRUE(storage->ReadAt(17, bytes));
  }
}

TEST(QueueStorageTest, ReadingBytesNeverAppendedFailsForGood) {
  for (const StorageKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    testing::TempDir dir;
    std::unique_ptr<QueueStorage> storage = kind.make(dir);
    ASSERT_NE(storage, nullptr);
    ASSERT_TRUE(storage->Append("abc"));
    std::string bytes(2, '?');
    EXPECT_FALSE(storage->ReadAt(2, bytes));
    bytes.assign(1, '?');
    EXPECT_FALSE(storage->ReadAt(0, bytes));  // there, but after a failure
    EXPECT_FALSE(storage->Append("d"));
    EXPECT_EQ(storage->Size(), 3u);
  }
}

// Memory holds no more than the system had to spare when the queue began.
TEST(QueueStorageTest, MemoryAtItsCeilingFailsTheAppendAndEveryOneAfterIt) {
  MemoryQueueStorage storage(10);
  ASSERT_TRUE(storage.Append("12345"));
  ASSERT_TRUE(storage.Append("67890"));  // exactly up to the ceiling
  EXPECT_FALSE(storage.Append("x"));
  EXPECT_EQ(storage.Size(), 10u);
  std::string bytes(5, '?');
  EXPECT_FALSE(storage.ReadAt(0, bytes));

  MemoryQueueStorage another(10);
  ASSERT_TRUE(another.Append("1234"));
  EXPECT_FALSE(another.Append("5678901"));
  EXPECT_FALSE(another.Append("5"));  // would fit, but the queue is already spoilt
}

}  // namespace
}  // namespace quarto::update

// Where the queue of an update's new entries keeps their bytes: appended at the end and read back
// from any offset, in memory or in a working file. The first failure is kept: from then on every
// call fails, so that a queue never hands back a mix of entries from before and after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/stream_file.h"

namespace quarto::update {

class QueueStorage {
 public:
  virtual ~QueueStorage() = default;

  // Appends `bytes` after everything appended before.
  bool Append(std::string_view bytes);
  // Fills `bytes` (its size unchanged) from `offset` on; fails for bytes never appended.
  bool ReadAt(std::uint64_t offset, std::string& bytes);
  std::uint64_t Size() const { return size_; }

 protected:
  virtual bool Put(std::uint64_t offset, std::string_view bytes) = 0;
  virtual bool Get(std::uint64_t offset, std::string& bytes) = 0;

 private:
  std::uint64_t size_ = 0;
  bool failed_ = false;
};

// Bytes in memory, up to a ceiling: the memory the system had to spare when the queue began, as
// a working file has the room left on its disk. 0: no ceiling beyond what the system gives.
class MemoryQueueStorage : public QueueStorage {
 public:
  explicit MemoryQueueStorage(std::uint64_t ceiling);

 protected:
  bool Put(std::uint64_t offset, std::string_view bytes) override;
  bool Get(std::uint64_t offset, std::string& bytes) override;

 private:
  std::string bytes_;
  std::uint64_t ceiling_;
};

// Bytes in a working file, open and empty (store::CreateWorkingFile); closed with the storage.
class FileQueueStorage : public QueueStorage {
 public:
  explicit FileQueueStorage(platform::StreamFile file) : file_(std::move(file)) {}

 protected:
  bool Put(std::uint64_t offset, std::string_view bytes) override;
  bool Get(std::uint64_t offset, std::string& bytes) override;

 private:
  platform::StreamFile file_;
};

}  // namespace quarto::update

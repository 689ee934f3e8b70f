#include "update/queue_storage.h"

#include <exception>

namespace quarto::update {

namespace {
// Room taken at once: a few entries' worth, so that a short queue does not grow by steps.
constexpr std::size_t kFirstRoom = 4096;
}  // namespace

bool QueueStorage::Append(std::string_view bytes) {
  failed_ = failed_ || !Put(size_, bytes);
  if (failed_) return false;
  size_ += bytes.size();
  return true;
}

bool QueueStorage::ReadAt(std::uint64_t offset, std::string& bytes) {
  const bool appended = offset <= size_ && bytes.size() <= size_ - offset;
  failed_ = failed_ || !appended || !Get(offset, bytes);
  return !failed_;
}

MemoryQueueStorage::MemoryQueueStorage(std::uint64_t ceiling) : ceiling_(ceiling) {
  try {
    bytes_.reserve(ceiling_ != 0 && ceiling_ < kFirstRoom ? ceiling_ : kFirstRoom);
  } catch (const std::exception&) {
    // The room is only taken ahead of need; the bytes grow as they are appended.
  }
}

bool MemoryQueueStorage::Put(std::uint64_t offset, std::string_view bytes) {
  if (ceiling_ != 0 && offset + bytes.size() > ceiling_) return false;
  try {
    bytes_.append(bytes);
  } catch (const std::exception&) {
    return false;  // no memory left
  }
  return true;
}

bool MemoryQueueStorage::Get(std::uint64_t offset, std::string& bytes) {
  bytes.assign(bytes_, offset, bytes.size());
  return true;
}

bool FileQueueStorage::Put(std::uint64_t offset, std::string_view bytes) {
  return file_.WriteAt(offset, bytes.data(), bytes.size()) == 0;
}

bool FileQueueStorage::Get(std::uint64_t offset, std::string& bytes) {
  return file_.ReadAt(offset, bytes.data(), bytes.size()) == 0;
}

}  // namespace quarto::update

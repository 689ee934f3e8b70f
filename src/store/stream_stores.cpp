#include "store/stream_stores.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "store/dos_errors.h"

namespace quarto::store {

namespace {
// Memory given back by Truncate only when this much more is held than used, so that a stream
// written, cut and written again does not reallocate every time.
constexpr std::size_t kShrinkSlack = 64 * 1024;
}  // namespace

MemoryStore::MemoryStore(std::uint64_t maxBytes, std::uint64_t reserveBytes) : maxBytes_(maxBytes) {
  if (maxBytes_ != 0) reserveBytes = std::min(reserveBytes, maxBytes_);
  try {
    bytes_.reserve(static_cast<std::size_t>(reserveBytes));
  } catch (const std::exception&) {
    // The reservation is only a hint; the store grows as it is written.
  }
}

int MemoryStore::Read(char* data, std::size_t count) {
  if (position_ + count > bytes_.size()) return kDosGeneralFailure;
  std::memcpy(data, bytes_.data() + position_, count);
  position_ += count;
  return 0;
}

int MemoryStore::Write(std::string_view data) {
  const std::uint64_t end = position_ + data.size();
  if (maxBytes_ != 0 && end > maxBytes_) return kOutOfMemory;
  try {
    if (end > bytes_.size()) bytes_.resize(static_cast<std::size_t>(end));
  } catch (const std::exception&) {
    return kOutOfMemory;
  }
  std::memcpy(bytes_.data() + position_, data.data(), data.size());
  position_ = end;
  size_ = bytes_.size();
  return 0;
}

int MemoryStore::Truncate() {
  bytes_.resize(static_cast<std::size_t>(position_));
  size_ = position_;
  if (bytes_.capacity() > bytes_.size() + kShrinkSlack) {
    try {
      bytes_.shrink_to_fit();
    } catch (const std::exception&) {
      // Keeping the larger buffer is harmless.
    }
  }
  return 0;
}

int FileStore::Create(const std::string& path) {
  position_ = size_ = 0;
  // A missing file is created, so ENOENT means that a directory on the way is missing.
  return DosErrorFromErrno(file_.Create(path), MissingPart::kPath);
}

int FileStore::Read(char* data, std::size_t count) {
  if (const int error = file_.ReadAt(position_, data, count)) return DosErrorFromErrno(error);
  position_ += count;
  return 0;
}

int FileStore::Write(std::string_view data) {
  if (const int error = file_.WriteAt(position_, data.data(), data.size())) {
    return DosErrorFromErrno(error);
  }
  position_ += data.size();
  size_ = std::max(size_, position_);
  return 0;
}

int FileStore::CopyFrom(const std::string& path, std::uint64_t from, std::uint64_t count) {
  if (const int error = file_.CopyFromAt(position_, path, from, count)) {
    return DosErrorFromErrno(error);
  }
  position_ += count;
  size_ = std::max(size_, position_);
  return 0;
}

int FileStore::Truncate() {
  if (const int error = file_.Resize(position_)) return DosErrorFromErrno(error);
  size_ = position_;
  return 0;
}

int FileStore::Sync() {
  return DosErrorFromErrno(file_.Sync());
}

int FileStore::Close() {
  return DosErrorFromErrno(file_.Close());
}

}  // namespace quarto::store

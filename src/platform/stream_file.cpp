#include "platform/stream_file.h"

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace quarto::platform {

StreamFile::~StreamFile() {
  Close();
}

StreamFile::StreamFile(StreamFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

StreamFile& StreamFile::operator=(StreamFile&& other) noexcept {
  if (this != &other) {
    Close();
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

int StreamFile::Create(const std::string& path) {
  Close();
  const int descriptor =
      ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (descriptor < 0) return errno;
  descriptor_ = descriptor;
  return 0;
}

int StreamFile::ReadAt(std::uint64_t offset, char* data, std::size_t count) const {
  if (descriptor_ < 0) return EBADF;
  while (count > 0) {
    const ssize_t got = ::pread(descriptor_, data, count, static_cast<off_t>(offset));
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) return EIO;  // the file is shorter than the caller was told
    data += got;
    count -= static_cast<std::size_t>(got);
    offset += static_cast<std::uint64_t>(got);
  }
  return 0;
}

int StreamFile::WriteAt(std::uint64_t offset, const char* data, std::size_t count) const {
  if (descriptor_ < 0) return EBADF;
  while (count > 0) {
    const ssize_t put = ::pwrite(descriptor_, data, count, static_cast<off_t>(offset));
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A write that takes nothing would repeat for ever; the disk has no room.
    if (put == 0) return ENOSPC;
    data += put;
    count -= static_cast<std::size_t>(put);
    offset += static_cast<std::uint64_t>(put);
  }
  return 0;
}

int StreamFile::Resize(std::uint64_t size) const {
  if (descriptor_ < 0) return EBADF;
  while (::ftruncate(descriptor_, static_cast<off_t>(size)) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

int StreamFile::Sync() const {
  if (descriptor_ < 0) return EBADF;
  return ::fsync(descriptor_) == 0 ? 0 : errno;
}

int StreamFile::Close() {
  if (descriptor_ < 0) return 0;
  // The descriptor is gone after close whatever it returns, so it is never closed twice.
  const int result = ::close(std::exchange(descriptor_, -1));
  return result == 0 ? 0 : errno;
}

}  // namespace quarto::platform

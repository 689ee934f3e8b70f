/*
 * Implements StreamFile as a descriptor read and written at explicit offsets. Writes, syncs,
 * closes and range copies go through the FileSteps the object was made with, while reads and the
 * opening of a copy's source call the system directly. Create must succeed before the other calls
 * do anything, since each of them returns EBADF while no descriptor is held. Every loop retries a
 * call cut short by a signal and moves on by whatever part the call managed. CopyFromAt first
 * tries a copy within the system and falls back to a buffered copy, starting from the offsets and
 * count as they then stand.
 */
#include "platform/stream_file.h"

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

namespace quarto::platform {

// Close's result is dropped here; a caller who needs the delayed write error calls Close itself
// first.
StreamFile::~StreamFile() {
  Close();
}

// The moved-from object keeps its steps but loses the descriptor, so its destructor closes
// nothing.
StreamFile::StreamFile(StreamFile&& other) noexcept
    : steps_(other.steps_), descriptor_(std::exchange(other.descriptor_, -1)) {}

StreamFile& StreamFile::operator=(StreamFile&& other) noexcept {
  if (this != &other) {
    // This object's own descriptor is closed before it takes the other's, so it is not leaked.
    Close();
    steps_ = other.steps_;
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

int StreamFile::Create(const std::string& path) {
  // A second Create on the same object closes the first file rather than leaking its descriptor.
  Close();
  const int descriptor =
      ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  // On failure the object stays closed, since Close has already set descriptor_ to -1.
  if (descriptor < 0) return errno;
  descriptor_ = descriptor;
  return 0;
}

int StreamFile::ReadAt(std::uint64_t offset, char* data, std::size_t count) const {
  if (descriptor_ < 0) return EBADF;
  // pread may return fewer bytes than asked, so data, count and offset move on by what came back.
  // For example, if 10 bytes are asked at offset 100 and 6 come, the next call asks for 4 at
  // offset 106.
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
    // Unlike ReadAt, the write goes through steps_, the same FileSteps that Sync and Close use.
    const ssize_t put = steps_->Write(descriptor_, data, count, static_cast<off_t>(offset));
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

namespace {

// A descriptor closed on every way out.
class ReadOnlyFile {
 public:
  // A failed open leaves errno for the caller to read right after construction, as CopyFromAt
  // does.
  explicit ReadOnlyFile(const std::string& path)
      : descriptor_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~ReadOnlyFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
  int Get() const { return descriptor_; }

 private:
  int descriptor_;
};

// Where the system cannot copy between the two files itself (another kind of file system, an
// older kernel), the bytes come through a buffer.
bool CopyNotPossible(int error) {
  return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP ||
         error == EBADF;
}

// The offsets and count are taken by reference and moved on chunk by chunk; count is 0 when it
// returns 0.
int CopyThroughBuffer(int from, off_t& fromOffset, int to, off_t& toOffset, std::uint64_t& count,
                      FileSteps& steps) {
  constexpr std::size_t kBuffer = 1 << 20;
  // The buffer holds at most 1 MiB but no more than is left: with 4096 bytes to copy it is 4096
  // bytes.
  std::vector<char> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(count, kBuffer)));
  while (count > 0) {
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(count, kBuffer));
    const ssize_t got = ::pread(from, buffer.data(), wanted, fromOffset);
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) return EIO;
    // A chunk is written in pieces until all `got` bytes are in, each at toOffset + done, so a
    // short write is continued right after its last byte.
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = steps.Write(to, buffer.data() + done,
                                      static_cast<std::size_t>(got - done), toOffset + done);
      if (put < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      if (put == 0) return ENOSPC;
      done += put;
    }
    // The offsets move only once the whole chunk is written.
    fromOffset += got;
    toOffset += got;
    count -= static_cast<std::uint64_t>(got);
  }
  return 0;
}

}  // namespace

int StreamFile::CopyFromAt(std::uint64_t offset, const std::string& sourcePath,
                           std::uint64_t sourceOffset, std::uint64_t count) const {
  if (descriptor_ < 0) return EBADF;
  // Returning before the source is opened means that a count of 0 succeeds even when the source
  // does not exist.
  if (count == 0) return 0;
  const ReadOnlyFile source(sourcePath);
  if (source.Get() < 0) return errno;
  off_t fromOffset = static_cast<off_t>(sourceOffset);
  off_t toOffset = static_cast<off_t>(offset);
  std::uint64_t left = count;
  int error = 0;
  while (left > 0) {
    // Each call asks for at most 2^30 bytes, so the cast to size_t never cuts the count.
    constexpr std::uint64_t kStep = 1 << 30;
    // The loop itself reduces only `left`; the offsets are handed to CopyRange by address.
    const ssize_t copied = steps_->CopyRange(source.Get(), &fromOffset, descriptor_, &toOffset,
                                             static_cast<std::size_t>(std::min(left, kStep)));
    if (copied < 0) {
      if (errno == EINTR) continue;
      // The buffered copy goes on from the offsets and count as they stand, so bytes already
      // copied are not copied again.
      error = CopyNotPossible(errno) ? CopyThroughBuffer(source.Get(), fromOffset, descriptor_,
                                                         toOffset, left, *steps_)
                                     : errno;
      break;
    }
    if (copied == 0) {
      error = EIO;  // the source is shorter than the caller was told
      break;
    }
    left -= static_cast<std::uint64_t>(copied);
  }
  return error;
}

int StreamFile::Sync() const {
  if (descriptor_ < 0) return EBADF;
  return steps_->Sync(descriptor_) == 0 ? 0 : errno;
}

int StreamFile::Close() {
  // A closed object returns 0, so an explicit Close followed by the destructor does nothing the
  // second time.
  if (descriptor_ < 0) return 0;
  // The descriptor is gone after close whatever it returns, so it is never closed twice.
  const int result = steps_->Close(std::exchange(descriptor_, -1));
  return result == 0 ? 0 : errno;
}

}  // namespace quarto::platform

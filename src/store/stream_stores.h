// The byte stores behind a working stream: a growable buffer in memory (the "[xms]" and "[ems]"
// locations) or a disk file. Both keep a size and a position and are read, written, positioned
// and cut the same way; a failure comes back as an error detail, never as an exception.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/stream_file.h"

namespace quarto::store {

class ByteStore {
 public:
  virtual ~ByteStore() = default;

  std::uint64_t Position() const { return position_; }
  std::uint64_t Size() const { return size_; }
  // Moves to `position`; the caller keeps it within Size().
  void Seek(std::uint64_t position) { position_ = position; }

  // Each returns 0 or the error detail of the failure, and moves the position only on success.
  // Reads `count` bytes from the position on; the caller asks only for bytes that are there.
  virtual int Read(char* data, std::size_t count) = 0;
  // Writes at the position, over what is there and beyond the end.
  virtual int Write(std::string_view data) = 0;
  // Writes `count` bytes of the file at `path`, from `from` on, at the position, without their
  // passing through the program; only a disk store can (IsDisk()).
  virtual int CopyFrom(const std::string& path, std::uint64_t from, std::uint64_t count) {
    (void)path;
    (void)from;
    (void)count;
    return kCannotCopy;
  }
  // The error detail of a store that cannot copy a file.
  static constexpr int kCannotCopy = 1;
  // Cuts the store at the position.
  virtual int Truncate() = 0;
  // Makes what was written durable (a disk file reaches the disk).
  virtual int Sync() = 0;
  // Gives the store up; a disk file is closed, and a write error kept back until then reported.
  virtual int Close() = 0;
  virtual bool IsDisk() const = 0;

 protected:
  std::uint64_t position_ = 0;
  std::uint64_t size_ = 0;
};

// Bytes in memory. It may be given a ceiling, the memory the system had to spare when the store
// was made; a write beyond it fails as a full memory would.
class MemoryStore : public ByteStore {
 public:
  // The error detail of a write that finds no memory: the code an XMS driver gives when all
  // extended memory is taken.
  static constexpr int kOutOfMemory = 0xA0;

  // `maxBytes` 0: no ceiling beyond what the system can give. `reserveBytes` is room taken at
  // once, so that a stream whose size is known in advance does not grow by steps.
  explicit MemoryStore(std::uint64_t maxBytes = 0, std::uint64_t reserveBytes = 0);

  int Read(char* data, std::size_t count) override;
  int Write(std::string_view data) override;
  int Truncate() override;
  int Sync() override { return 0; }
  int Close() override { return 0; }
  bool IsDisk() const override { return false; }

 private:
  std::string bytes_;
  std::uint64_t maxBytes_ = 0;
};

// A disk file, created empty. Error details are DOS error codes.
class FileStore : public ByteStore {
 public:
  // Writes, syncs and closes its file through `steps`.
  explicit FileStore(platform::FileSteps& steps = platform::SystemFileSteps()) : file_(steps) {}
  // Creates (or empties) the file at `path`; 0 or the DOS error code of the failure.
  int Create(const std::string& path);

  int Read(char* data, std::size_t count) override;
  int Write(std::string_view data) override;
  int CopyFrom(const std::string& path, std::uint64_t from, std::uint64_t count) override;
  int Truncate() override;
  int Sync() override;
  int Close() override;
  bool IsDisk() const override { return true; }

 private:
  platform::StreamFile file_;
};

}  // namespace quarto::store

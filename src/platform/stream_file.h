// A file read and written at explicit byte offsets through its descriptor, for the working files
// of an update: created private to the user, and synced before it is renamed into place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file_steps.h"

namespace quarto::platform {

class StreamFile {
 public:
  // Writes, syncs and closes through `steps`.
  explicit StreamFile(FileSteps& steps = SystemFileSteps()) : steps_(&steps) {}
  ~StreamFile();
  StreamFile(StreamFile&& other) noexcept;
  StreamFile& operator=(StreamFile&& other) noexcept;
  StreamFile(const StreamFile&) = delete;
  StreamFile& operator=(const StreamFile&) = delete;

  // Opens `path` for reading and writing, empty: an existing file is cut to nothing (it keeps
  // its permission bits), a missing one is created with mode 0600. A symbolic link in the last
  // place of the path is refused, so that a working file cannot be turned into someone else's.
  // Returns 0 or the errno of the failure.
  int Create(const std::string& path);
  bool IsOpen() const { return descriptor_ >= 0; }

  // Each returns 0 or the errno of the failure. Reading past the end of the file is a failure
  // (EIO), since the caller knows the size and asks only for bytes that are there.
  int ReadAt(std::uint64_t offset, char* data, std::size_t count) const;
  int WriteAt(std::uint64_t offset, const char* data, std::size_t count) const;
  // Writes `count` bytes of the file at `sourcePath`, from `sourceOffset` on, at `offset`: copied
  // within the system where it can, without passing through this process. Returns 0 or the errno
  // of the failure; a source with fewer bytes there is EIO.
  int CopyFromAt(std::uint64_t offset, const std::string& sourcePath, std::uint64_t sourceOffset,
                 std::uint64_t count) const;
  int Sync() const;
  // Closes the descriptor; a write error the system kept back until now is reported here.
  int Close();

 private:
  FileSteps* steps_;
  int descriptor_ = -1;
};

}  // namespace quarto::platform

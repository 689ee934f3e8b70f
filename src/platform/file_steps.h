// The system calls by which new text reaches the disk and takes a file's name: writing, syncing,
// closing, locking the file replaced, linking, renaming and syncing the directory. The program uses
// the system's own; a test passes in its own set to record the order of the calls and to fail any
// one of them, which is how it sees that every way out keeps the user's text.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace quarto::platform {

// Each call returns what the system call of the same name returns, with errno set on failure.
class FileSteps {
 public:
  virtual ~FileSteps() = default;
  // pwrite, or write at the file's position when `offset` is negative.
  virtual ssize_t Write(int fd, const void* data, std::size_t count, off_t offset);
  // copy_file_range: written bytes, like Write.
  virtual ssize_t CopyRange(int from, off_t* fromOffset, int to, off_t* toOffset,
                            std::size_t count);
  virtual int Sync(int fd);
  virtual int Close(int fd);
  virtual int Rename(const char* from, const char* to);
  // linkat following a link at `from`: a second name for the file it names.
  virtual int Link(const char* from, const char* to);
  // fsync of a directory opened for reading: makes a rename in it durable.
  virtual int SyncDirectory(int fd);
  // flock(fd, LOCK_EX | LOCK_NB), which fails with EWOULDBLOCK at once while another holds the
  // lock, and flock(fd, LOCK_UN).
  virtual int TryLock(int fd);
  virtual int Unlock(int fd);
  // The pause between two tries of the lock.
  virtual void PauseBeforeRetry(int milliseconds);
};

// The system's own calls; it holds no state.
FileSteps& SystemFileSteps();

}  // namespace quarto::platform

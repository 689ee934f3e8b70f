#include "platform/file_steps.h"

#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

namespace quarto::platform {

ssize_t FileSteps::Write(int fd, const void* data, std::size_t count, off_t offset) {
  return offset < 0 ? ::write(fd, data, count) : ::pwrite(fd, data, count, offset);
}

ssize_t FileSteps::CopyRange(int from, off_t* fromOffset, int to, off_t* toOffset,
                             std::size_t count) {
  return ::copy_file_range(from, fromOffset, to, toOffset, count, 0);
}

int FileSteps::Sync(int fd) {
  return ::fsync(fd);
}

int FileSteps::Close(int fd) {
  return ::close(fd);
}

int FileSteps::Rename(const char* from, const char* to) {
  return ::rename(from, to);
}

int FileSteps::SyncDirectory(int fd) {
  return ::fsync(fd);
}

int FileSteps::Lock(int fd) {
  return ::flock(fd, LOCK_EX);
}

int FileSteps::Unlock(int fd) {
  return ::flock(fd, LOCK_UN);
}

FileSteps& SystemFileSteps() {
  static FileSteps system;
  return system;
}

}  // namespace quarto::platform

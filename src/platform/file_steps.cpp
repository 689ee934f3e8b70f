/*
 * Default FileSteps calls, each forwarding to the system call of the same name; SystemFileSteps
 * hands out one shared instance of them.
 */
#include "platform/file_steps.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace quarto::platform {

ssize_t FileSteps::Write(int fd, const void* data, std::size_t count, off_t offset) {
  // A negative offset writes at the descriptor's position and moves it; offset 0 writes at the
  // file's start with pwrite, leaving the position alone.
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

int FileSteps::Link(const char* from, const char* to) {
  // AT_SYMLINK_FOLLOW makes the new name refer to the file a link at `from` points to, not to the
  // link.
  return ::linkat(AT_FDCWD, from, AT_FDCWD, to, AT_SYMLINK_FOLLOW);
}

int FileSteps::SyncDirectory(int fd) {
  // The same fsync as Sync, on a directory descriptor; overriding one does not change the other.
  return ::fsync(fd);
}

int FileSteps::TryLock(int fd) {
  return ::flock(fd, LOCK_EX | LOCK_NB);
}

int FileSteps::Unlock(int fd) {
  return ::flock(fd, LOCK_UN);
}

void FileSteps::PauseBeforeRetry(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

FileSteps& SystemFileSteps() {
  // A function-local static, built on first call; every default `steps` argument shares it.
  static FileSteps system;
  return system;
}

}  // namespace quarto::platform

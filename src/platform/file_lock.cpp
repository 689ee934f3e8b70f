#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/termination_signals.h"

namespace quarto::platform {

namespace {

std::string DirectoryOf(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// How long another program's lock is waited for before the update gives up: long enough for
// another session's save to finish, short enough that a program holding the lock for good (or a
// user's `flock` in a shell) does not leave the user before "Please wait..." with no way out.
constexpr int kLockWaitMilliseconds = 5000;
constexpr int kLockRetryMilliseconds = 100;

// Tries the lock until it is had; false when another holds it for longer than the wait, or when
// the program is asked to end meanwhile.
bool LockExclusively(int fd, FileSteps& steps) {
  for (int waited = 0; steps.TryLock(fd) != 0; waited += kLockRetryMilliseconds) {
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (PendingTermination() != 0 || waited >= kLockWaitMilliseconds) return false;
    steps.PauseBeforeRetry(kLockRetryMilliseconds);
  }
  return true;
}

}  // namespace

std::optional<ExclusiveFileLock> ExclusiveFileLock::Acquire(const std::string& path,
                                                            FileSteps& steps) {
  bool lockedFile = true;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    lockedFile = false;
    fd = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  if (fd < 0) return std::nullopt;
  struct stat locked {};
  if (::fstat(fd, &locked) != 0 || !LockExclusively(fd, steps)) {
    ::close(fd);
    return std::nullopt;
  }
  return ExclusiveFileLock(steps, fd, lockedFile, locked);
}

ExclusiveFileLock::~ExclusiveFileLock() {
  if (fd_ < 0) return;
  steps_->Unlock(fd_);
  ::close(fd_);
}

ExclusiveFileLock::ExclusiveFileLock(ExclusiveFileLock&& other) noexcept
    : steps_(other.steps_),
      fd_(std::exchange(other.fd_, -1)),
      lockedFile_(other.lockedFile_),
      locked_(other.locked_) {}

bool ExclusiveFileLock::StillNames(const std::string& path) const {
  struct stat now {};
  if (::stat(path.c_str(), &now) != 0) return !lockedFile_ && errno == ENOENT;
  return lockedFile_ && now.st_dev == locked_.st_dev && now.st_ino == locked_.st_ino;
}

nlink_t ExclusiveFileLock::LinkCount() const {
  if (!lockedFile_) return 0;
  struct stat now {};
  return ::fstat(fd_, &now) == 0 ? now.st_nlink : locked_.st_nlink;
}

}  // namespace quarto::platform

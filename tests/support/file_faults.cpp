/*
 * Makes file-system faults for tests out of POSIX and Linux calls: SmallDisk mounts a sized tmpfs
 * and can fill it, FileSizeLimit lowers RLIMIT_FSIZE, WriteLock strips write bits and sets the
 * immutable flag, and KillWhileRepeating forks a looping child and kills it. Each object's
 * destructor or Release undoes what its constructor set. NamesIn and Listed list a directory for
 * failure messages.
 */
#include "support/file_faults.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>
#include <vector>

namespace quarto::testing {

namespace fs = std::filesystem;

SmallDisk::SmallDisk(fs::path mountPoint, std::uint64_t bytes) : path_(std::move(mountPoint)) {
  fs::create_directories(path_);
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  // Mounting needs privileges. On failure mounted_ stays false, so the destructor skips
  // unmounting, and reason_ keeps strerror(errno).
  if (::mount("quarto-test", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    reason_ = "cannot mount a tmpfs here (" + std::string(std::strerror(errno)) + ")";
    return;
  }
  mounted_ = true;
}

SmallDisk::~SmallDisk() {
  // Detached, so that a file a failed test left open does not keep the disk mounted.
  if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
}

void SmallDisk::FillLeaving(std::uint64_t leave) const {
  const fs::path filler = path_ / "filler";
  const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  // Writes 64 KiB blocks until write returns 0 or fails, which is ENOSPC once the tmpfs is full. A
  // short final write still adds to `written`.
  const std::vector<char> block(64 * 1024, 'z');
  std::uint64_t written = 0;
  for (;;) {
    const ssize_t wrote = ::write(fd, block.data(), block.size());
    if (wrote <= 0) break;
    written += static_cast<std::uint64_t>(wrote);
  }
  // Full now; giving back `leave` bytes frees whole pages.
  const std::uint64_t kept = written > leave ? written - leave : 0;
  // For example, written 1048576 with leave 4096 keeps 1044480 bytes. A leave larger than written
  // truncates to 0. The result is ignored.
  [[maybe_unused]] const int ignored = ::ftruncate(fd, static_cast<off_t>(kept));
  ::close(fd);
}

std::uint64_t SmallDisk::FreeBytes() const {
  struct statvfs info {};
  if (::statvfs(path_.c_str(), &info) != 0) return 0;
  // f_bavail counts the blocks free to unprivileged users and f_frsize gives their size. A failed
  // statvfs reads as 0 free bytes.
  return static_cast<std::uint64_t>(info.f_bavail) * static_cast<std::uint64_t>(info.f_frsize);
}

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) {
  ::getrlimit(RLIMIT_FSIZE, &old_);
  // With SIGXFSZ ignored, an over-limit write fails with EFBIG instead of ending the process. Only
  // the soft limit is lowered; the hard limit stays.
  oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = old_;
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  ::setrlimit(RLIMIT_FSIZE, &old_);
  std::signal(SIGXFSZ, oldHandler_);
}

namespace {

// Sets or clears the immutable mark; false when the file system or the process cannot.
bool SetImmutable(const fs::path& path, bool on) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return done;
}

}  // namespace

WriteLock::WriteLock(fs::path path) : path_(std::move(path)) {
  oldPermissions_ = fs::status(path_).permissions();
  fs::permissions(path_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  // access still grants write after the bits are gone only to a privileged process, so only then
  // is the immutable flag set. immutable_ records this so Release clears it.
  if (::access(path_.c_str(), W_OK) == 0) immutable_ = SetImmutable(path_, true);
}

bool WriteLock::Holds() const {
  // Checked live with access, so Holds is false when neither the bits nor the flag refuse this
  // process.
  return !released_ && ::access(path_.c_str(), W_OK) != 0;
}

void WriteLock::Release() {
  // released_ makes Release run once, even when it is called before the destructor.
  if (released_) return;
  released_ = true;
  if (immutable_) SetImmutable(path_, false);
  std::error_code ignored;
  fs::permissions(path_, oldPermissions_, ignored);
}

::testing::AssertionResult KillWhileRepeating(const std::function<bool(long round)>& step,
                                              long delayMicroseconds) {
  int ready[2];
  if (::pipe(ready) != 0) return ::testing::AssertionFailure() << "no pipe: " << errno;
  const pid_t child = ::fork();
  if (child < 0) return ::testing::AssertionFailure() << "no child: " << errno;
  if (child == 0) {
    ::close(ready[0]);
    // The byte on the pipe tells the parent the child is running, so the delay counts from just
    // before step(0) rather than from fork.
    const char go = 'r';
    if (::write(ready[1], &go, 1) != 1) ::_exit(3);
    try {
      for (long round = 0;; ++round) {
        // _exit skips the destructors and atexit handlers the child inherited from the test
        // process.
        if (!step(round)) ::_exit(4);
      }
    } catch (...) {
      ::_exit(5);
    }
  }
  ::close(ready[1]);
  char go = 0;
  // When the read does not return 1, the child ended before signalling. It is still killed and
  // reaped below.
  const bool began = ::read(ready[0], &go, 1) == 1;
  ::close(ready[0]);
  if (began) ::usleep(static_cast<useconds_t>(delayMicroseconds));
  ::kill(child, SIGKILL);
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return ::testing::AssertionFailure() << "no wait";
  if (!began) return ::testing::AssertionFailure() << "the child never began";
  // A child that was not ended by a signal exited by itself, for example with 4 when a step
  // returned false.
  if (!WIFSIGNALED(status)) {
    return ::testing::AssertionFailure() << "the child ended by itself: " << WEXITSTATUS(status);
  }
  return ::testing::AssertionSuccess();
}

std::set<std::string> NamesIn(const fs::path& directory) {
  std::set<std::string> names;
  std::error_code error;
  // Passing `error` makes a missing directory give an empty set instead of throwing.
  for (const fs::directory_entry& item : fs::directory_iterator(directory, error))
    names.insert(item.path().filename().string());
  return names;
}

std::string Listed(const std::set<std::string>& names) {
  std::string line;
  for (const std::string& name : names)
    line += (line.empty() ? "" : " ") + name;
  return "[" + line + "]";
}

}  // namespace quarto::testing

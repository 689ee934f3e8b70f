/*
 * Keeps the program's private files. MakePrivateDirectory makes the directory and sets its mode.
 * WritePrivateFile writes to a temporary beside the target, syncs it and renames it over the
 * target. ReadWholeFile and IdentityOf read a file and tell its versions apart. PrivateLock holds
 * an flock on an open descriptor until it is destroyed, and a moved-from lock keeps -1 so that it
 * releases nothing.
 */
#include "platform/private_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace quarto::platform {

namespace {

constexpr mode_t kPrivateDirectoryMode = 0700;

// Writes all of `text`, through interruptions and short writes.
bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // After a short write, the rest of the text goes out on the next pass.
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::string DirectoryOf(const std::string& path) {
  const std::string parent = std::filesystem::path(path).parent_path().string();
  // A bare name such as "notes" has an empty parent, so "." keeps the temporary in the current
  // directory.
  return parent.empty() ? "." : parent;
}

void SyncDirectory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool MakePrivateDirectory(const std::string& directory) {
  std::error_code error;
  const std::filesystem::path parent = std::filesystem::path(directory).parent_path();
  // A failure here is not reported on its own: the mkdir below then fails and returns false.
  if (!parent.empty()) std::filesystem::create_directories(parent, error);
  // EEXIST is accepted because the stat below checks that the existing entry is a directory.
  if (::mkdir(directory.c_str(), kPrivateDirectoryMode) != 0 && errno != EEXIST) return false;
  struct stat status {};
  if (::stat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return false;
  // A directory made earlier with wider bits (or under another umask) is narrowed.
  if ((status.st_mode & 07777) != kPrivateDirectoryMode &&
      ::chmod(directory.c_str(), kPrivateDirectoryMode) != 0) {
    return false;
  }
  return true;
}

bool WritePrivateFile(const std::string& path, std::string_view text) {
  std::string pattern = DirectoryOf(path) + "/.quarto-XXXXXX";
  // mkstemp rewrites the XXXXXX in place, so it needs a writable, null-terminated buffer.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // mkstemp makes the file with mode 0600, under a name nobody else holds.
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return false;
  const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  // The temporary sits in the target's directory, so the rename replaces the target in one step.
  // On any failure the temporary is unlinked.
  if (!written || !closed || ::rename(name.data(), path.c_str()) != 0) {
    ::unlink(name.data());
    return false;
  }
  // The directory is synced so that the rename itself survives a crash. A failure to sync is
  // ignored.
  SyncDirectory(DirectoryOf(path));
  return true;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reaching the end of the file is normal; only badbit marks a read error.
  if (in.bad()) return std::nullopt;
  return text;
}

FileIdentity IdentityOf(const std::string& path) {
  struct stat status {};
  // A missing file gives the all-zero identity with exists false, so any two missing files compare
  // equal.
  if (::stat(path.c_str(), &status) != 0) return {};
  // For example, 5 seconds and 7 nanoseconds give modifiedNs 5'000'000'007.
  return {.exists = true,
          .device = static_cast<std::uint64_t>(status.st_dev),
          .inode = static_cast<std::uint64_t>(status.st_ino),
          .size = static_cast<std::uint64_t>(status.st_size),
          .modifiedNs = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 +
                        status.st_mtim.tv_nsec};
}

std::optional<PrivateLock> PrivateLock::Acquire(const std::string& lockPath) {
  const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return std::nullopt;
  // flock blocks until the other holder unlocks. An interrupted wait is retried, and any other
  // error closes the file and gives nothing.
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      ::close(fd);
      return std::nullopt;
    }
  }
  return PrivateLock(fd);
}

PrivateLock::~PrivateLock() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
}

}  // namespace quarto::platform

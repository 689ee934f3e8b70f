// Files kept for the user alone in a directory of the program's own (the undo journal): the
// directory made with mode 0700, files written with mode 0600 so that a crash leaves either the
// old text or the new one, and a lock that lets several running programs share the directory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quarto::platform {

// Makes `directory` and any parents missing; the directory itself gets (or is set to) mode 0700.
// False when it cannot be made or is not a directory.
bool MakePrivateDirectory(const std::string& directory);

// Puts `text` under `path` with mode 0600: written to a new file beside it, synced, renamed over
// the name, and the directory synced. False, with the old file untouched, when any step failed.
bool WritePrivateFile(const std::string& path, std::string_view text);

// The whole of a file; nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// What tells one version of a file from another: its inode and device, its size and its time of
// last change to the nanosecond.
struct FileIdentity {
  bool exists = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the file `path` names (a symbolic link followed).
FileIdentity IdentityOf(const std::string& path);

// An exclusive lock on a lock file (made with mode 0600 when missing), waited for as long as it
// takes: each holder keeps it only while it reads and rewrites a few small files.
class PrivateLock {
 public:
  // Nothing when the lock file can be neither opened nor made.
  static std::optional<PrivateLock> Acquire(const std::string& lockPath);
  ~PrivateLock();
  PrivateLock(PrivateLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  PrivateLock(const PrivateLock&) = delete;
  PrivateLock& operator=(const PrivateLock&) = delete;
  PrivateLock& operator=(PrivateLock&&) = delete;

 private:
  explicit PrivateLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace quarto::platform

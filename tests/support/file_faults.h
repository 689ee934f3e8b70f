// Faults of the file system that a test causes on real files: a small disk that fills up, a limit
// on the size of the files the process may write, files or directories that may not be written
// (for root as well), and a process killed at a moment the test does not choose. Each fault lasts
// as long as the object that made it.
#pragma once

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "platform/file_steps.h"

namespace quarto::testing {

// A tmpfs of `bytes` mounted on `mountPoint` (created when missing). Mounting needs privileges:
// without them Mounted() is false and Reason() says why. The destructor unmounts it, also after a
// failed assertion; declare it after the TempDir that holds the mount point.
class SmallDisk {
 public:
  SmallDisk(std::filesystem::path mountPoint, std::uint64_t bytes);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Reason() const { return reason_; }
  const std::filesystem::path& Path() const { return path_; }

  // Fills the disk with the file "filler" so that about `leave` bytes stay free (whole pages).
  void FillLeaving(std::uint64_t leave) const;
  // The bytes an ordinary user may still write on it.
  std::uint64_t FreeBytes() const;

 private:
  std::filesystem::path path_;
  bool mounted_ = false;
  std::string reason_;
};

// While it lives, a write that takes a file of the process beyond `bytes` fails with EFBIG
// (SIGXFSZ is ignored meanwhile); the old limit and signal handling come back afterwards.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::uint64_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  struct rlimit old_ {};
  void (*oldHandler_)(int) = nullptr;
};

// While it holds, `path` (a file or a directory) may not be written: its write bits are taken
// away and, because root passes over those, it is marked immutable as well. Holds() tells
// whether the process is now refused, so a test can skip where the system cannot make the fault.
class WriteLock {
 public:
  explicit WriteLock(std::filesystem::path path);
  ~WriteLock() { Release(); }
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;

  bool Holds() const;
  // Gives the path its write bits back, and removes the immutable mark.
  void Release();

 private:
  std::filesystem::path path_;
  std::filesystem::perms oldPermissions_{};
  bool immutable_ = false;
  bool released_ = false;
};

// Forks a child that runs step(0), step(1), ... until it is killed, and kills it with SIGKILL
// `delayMicroseconds` after its first step began. The child ends with 4 when a step returns false
// and with 5 when one throws; the result fails when the child could not be made or ended on its
// own.
::testing::AssertionResult KillWhileRepeating(const std::function<bool(long round)>& step,
                                              long delayMicroseconds);

// The system's steps on a file system without hard links (FAT), or with a backup name on another
// file system than the file: every link fails with `error`, so backups are copied.
class NoHardLinks : public platform::FileSteps {
 public:
  explicit NoHardLinks(int error = EPERM) : error_(error) {}
  int Link(const char*, const char*) override {
    errno = error_;
    return -1;
  }

 private:
  int error_;
};

// The names in `directory` (not below it), hidden ones included.
std::set<std::string> NamesIn(const std::filesystem::path& directory);

// The names as one line for a failure message.
std::string Listed(const std::set<std::string>& names);

}  // namespace quarto::testing

// An exclusive lock (flock) on a bibliography file itself, held by an update from the moment it
// checks that the file is still as it read it until its new text has taken the name. Two
// programs that lock this way cannot both replace the file on the strength of the same check:
// the second waits, and its own check then finds the first one's text.
//
// The lock is on the file, not on a lock file beside it: nothing new appears in the user's
// directory, a killed run leaves nothing behind that would block the next one, and any program
// that locks the file the usual way is waited for too. Because a replacement puts a new file
// under the name, the holder also checks that the name still stands for the file it locked.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>

#include "platform/file_steps.h"

namespace quarto::platform {

class ExclusiveFileLock {
 public:
  // Opens `path` (following a link) and waits until the lock is had, for a few seconds at most. A
  // file that does not exist yet is locked through its directory, so that two programs making it
  // wait for each other too. Nothing when the file can be opened neither way, when another
  // program holds the lock for longer than the wait, or when a signal that ends the program
  // breaks off the wait. The lock is taken and given up through `steps`.
  static std::optional<ExclusiveFileLock> Acquire(const std::string& path,
                                                  FileSteps& steps = SystemFileSteps());

  ~ExclusiveFileLock();
  ExclusiveFileLock(ExclusiveFileLock&& other) noexcept;
  ExclusiveFileLock(const ExclusiveFileLock&) = delete;
  ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;
  ExclusiveFileLock& operator=(ExclusiveFileLock&&) = delete;

  // True while `path` names what was locked: the same file, or still no file when none existed.
  bool StillNames(const std::string& path) const;
  // How many names (hard links) the locked file has; 0 when no file existed.
  nlink_t LinkCount() const;

 private:
  ExclusiveFileLock(FileSteps& steps, int fd, bool lockedFile, const struct stat& locked)
      : steps_(&steps), fd_(fd), lockedFile_(lockedFile), locked_(locked) {}

  FileSteps* steps_;
  int fd_;
  bool lockedFile_;  // false: the directory of a file not there yet
  struct stat locked_;
};

}  // namespace quarto::platform

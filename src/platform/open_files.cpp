/*
 * Finds whether any process has a file open, and keeps one file open so that it shows as held.
 * AnyProcessHolds stats the path once, then walks each numeric entry of /proc and passes that
 * process's fd directory to DescriptorsHold, which stats every descriptor link and compares device
 * and inode with the file. Directory handles close through the unique_ptr deleter on every return.
 * FileHold owns at most one read-only descriptor and closes the old one before opening the next.
 */
#include "platform/open_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <memory>

namespace quarto::platform {

namespace {

struct CloseDirectory {
  void operator()(DIR* directory) const { ::closedir(directory); }
};
using DirectoryHandle = std::unique_ptr<DIR, CloseDirectory>;

DirectoryHandle OpenDirectory(const std::string& path) {
  return DirectoryHandle(::opendir(path.c_str()));
}

// An empty name is rejected, so "." and ".." and names like "self" never count as processes.
bool IsNumber(const char* name) {
  if (*name == '\0') return false;
  for (; *name != '\0'; ++name) {
    if (std::isdigit(static_cast<unsigned char>(*name)) == 0) return false;
  }
  return true;
}

// True when one of the descriptors listed in `fdDirectory` (a /proc/<pid>/fd) stands for `file`.
bool DescriptorsHold(const std::string& fdDirectory, const struct stat& file) {
  const DirectoryHandle descriptors = OpenDirectory(fdDirectory);
  if (!descriptors) return false;  // another user's process, or one that has ended
  while (const dirent* entry = ::readdir(descriptors.get())) {
    if (!IsNumber(entry->d_name)) continue;
    struct stat open {};
    const std::string link = fdDirectory + "/" + entry->d_name;
    // Matching device and inode finds the file even when the descriptor reached it through another
    // path or a hard link.
    if (::stat(link.c_str(), &open) == 0 && open.st_dev == file.st_dev &&
        open.st_ino == file.st_ino) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool AnyProcessHolds(const std::string& path) {
  struct stat file {};
  if (::stat(path.c_str(), &file) != 0) return false;
  const DirectoryHandle processes = OpenDirectory("/proc");
  if (!processes) return false;
  while (const dirent* entry = ::readdir(processes.get())) {
    if (IsNumber(entry->d_name) &&
        DescriptorsHold("/proc/" + std::string(entry->d_name) + "/fd", file)) {
      return true;
    }
  }
  return false;
}

FileHold::~FileHold() {
  if (fd_ >= 0) ::close(fd_);
}

void FileHold::Hold(const std::string& path) {
  if (fd_ >= 0) ::close(fd_);
  // An empty path only drops the hold. With O_NOFOLLOW, a symbolic link at `path` makes the open
  // fail, which leaves -1.
  fd_ = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
}

}  // namespace quarto::platform

#include "platform/file_system.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <vector>

namespace quarto::platform {

bool MayWrite(const std::string& path) {
  return !path.empty() && ::access(path.c_str(), W_OK) == 0;
}

bool StickyDirectoryAllows(mode_t directoryMode, uid_t directoryOwner, uid_t fileOwner,
                           uid_t user) {
  if ((directoryMode & S_ISVTX) == 0) return true;
  return user == 0 || user == fileOwner || user == directoryOwner;
}

bool MayReplace(const std::string& path) {
  if (!MayWrite(path)) return false;
  // The rename happens where the file itself lies.
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                             &std::free);
  if (resolved == nullptr) return false;
  std::string directory(resolved.get());
  directory.erase(directory.rfind('/'));
  if (directory.empty()) directory = "/";
  if (::access(directory.c_str(), W_OK | X_OK) != 0) return false;
  struct stat file {};
  struct stat folder {};
  if (::stat(resolved.get(), &file) != 0 || ::stat(directory.c_str(), &folder) != 0) return false;
  return StickyDirectoryAllows(folder.st_mode, folder.st_uid, file.st_uid, ::geteuid());
}

std::optional<std::uint64_t> AvailableDiskBytes(const std::string& path) {
  struct statvfs info {};
  if (::statvfs(path.empty() ? "." : path.c_str(), &info) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(info.f_bavail) * static_cast<std::uint64_t>(info.f_frsize);
}

CreatedFile CreateUniqueFileIn(const std::string& directory) {
  // Hidden, so that it does not clutter the user's listing of the bibliography's directory; the
  // name keeps it recognisable should the program be killed outright.
  std::string pattern = directory + ".quarto-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // mkstemp creates the file with mode 0600 and refuses a name that is already taken, so no
  // other process can slip in between choosing the name and creating the file.
  const int descriptor = ::mkstemp(buffer.data());
  if (descriptor < 0) return {"", errno};
  ::close(descriptor);
  return {std::string(buffer.data()), 0};
}

}  // namespace quarto::platform

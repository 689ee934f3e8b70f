#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/extended_attributes.h"

namespace quarto::platform {

namespace {

constexpr std::size_t kCopyBufferBytes = 64 * 1024;
// Hidden, like every working file of the program, so that a file left by a killed run is easy to
// recognise and does not clutter the user's listing.
constexpr const char* kTemporaryPattern = "/.quarto-XXXXXX";

FileStepResult Failed(const char* step, int error) {
  return {error, step};
}

// A file descriptor that is closed on every way out.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor& operator=(Descriptor&&) = delete;

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  // Closes now and returns the errno of the close (0 when it went well): on some file systems the
  // close is the first to tell that written data did not arrive.
  int Close(FileSteps& steps) {
    const int fd = fd_;
    fd_ = -1;
    return steps.Close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// A file this code created: removed again unless it was put in its place.
class CreatedName {
 public:
  explicit CreatedName(std::string name) : name_(std::move(name)) {}
  ~CreatedName() {
    if (!name_.empty()) ::unlink(name_.c_str());
  }
  CreatedName(const CreatedName&) = delete;
  CreatedName& operator=(const CreatedName&) = delete;

  const std::string& Get() const { return name_; }
  void Keep() { name_.clear(); }

 private:
  std::string name_;
};

// What the new file takes over from the file whose name it gets.
struct Attributes {
  mode_t mode = 0;
  std::optional<uid_t> owner;  // only when it differs from the process's own
  std::optional<gid_t> group;
  std::vector<ExtendedAttribute> extended;  // the POSIX ACL among them
};

std::string DirectoryOf(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file a name stands for: a symbolic link is followed, so that replacing it keeps the link.
std::string ResolveLink(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;  // a link to nothing is replaced itself
  std::string result(resolved);
  std::free(resolved);
  return result;
}

Attributes AttributesOf(const std::string& path, const struct stat& info) {
  Attributes attributes;
  attributes.extended = ReadExtendedAttributes(path);
  attributes.mode = info.st_mode & 07777;
  if (info.st_uid != ::geteuid()) attributes.owner = info.st_uid;
  if (info.st_gid != ::getegid()) attributes.group = info.st_gid;
  return attributes;
}

// The bits a file created with open(..., 0666) would get now.
Attributes NewFileAttributes() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return {static_cast<mode_t>(0666 & ~mask), std::nullopt, std::nullopt, {}};
}

bool SameFileSystemObject(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The target's attributes; an error when it exists but is no regular file.
std::optional<FileStepResult> ReadTargetAttributes(const std::string& target,
                                                   Attributes& attributes) {
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0) {
    if (errno != ENOENT) return Failed("stat target", errno);
    attributes = NewFileAttributes();
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode)) return Failed("stat target", S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
  attributes = AttributesOf(target, info);
  return std::nullopt;
}

// The backup name may be free, a regular file or a link (which the backup replaces); anything
// else standing there is told as an error.
std::optional<FileStepResult> CheckBackupName(const std::string& name) {
  struct stat info {};
  if (::lstat(name.c_str(), &info) != 0) {
    return errno == ENOENT ? std::nullopt : std::optional(Failed("stat target", errno));
  }
  if (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) return std::nullopt;
  return Failed("stat target", S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
}

// A source just opened (errno still tells why when it could not be): it must be a regular file.
std::optional<FileStepResult> CheckSource(const Descriptor& file) {
  if (!file.IsOpen()) return Failed("open source", errno);
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) return Failed("open source", errno);
  if (!S_ISREG(info.st_mode)) return Failed("open source", S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
  return std::nullopt;
}

Descriptor OpenForReading(const std::string& path) {
  return Descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
}

// Owner and group first (a change of owner may clear the set-id bits), then the permission bits,
// then the extended attributes: an ACL set last makes the group bits its mask again, as they
// were on the old file. A change of owner or group the process may not make is passed over.
std::optional<FileStepResult> ApplyAttributes(int fd, const Attributes& attributes) {
  if (attributes.owner || attributes.group) {
    const uid_t owner = attributes.owner.value_or(static_cast<uid_t>(-1));
    const gid_t group = attributes.group.value_or(static_cast<gid_t>(-1));
    if (::fchown(fd, owner, group) != 0 && attributes.group) {
      [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), *attributes.group);
    }
  }
  if (::fchmod(fd, attributes.mode) != 0) return Failed("chmod", errno);
  WriteExtendedAttributes(fd, attributes.extended);
  return std::nullopt;
}

// Attributes, then the data to the disk, then the close: only a file that got through all three
// may take the target's name.
std::optional<FileStepResult> Finish(Descriptor& file, const Attributes& attributes,
                                     FileSteps& steps) {
  if (auto failure = ApplyAttributes(file.Get(), attributes)) return failure;
  if (steps.Sync(file.Get()) != 0) return Failed("fsync", errno);
  if (const int error = file.Close(steps); error != 0) return Failed("close", error);
  return std::nullopt;
}

// Whether the open file `fd` (named `path`) has the attributes already: a sync after giving them
// would change nothing.
bool HasAttributes(int fd, const std::string& path, const Attributes& attributes) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || (info.st_mode & 07777) != attributes.mode) return false;
  if (attributes.owner && info.st_uid != *attributes.owner) return false;
  if (attributes.group && info.st_gid != *attributes.group) return false;
  return ReadExtendedAttributes(path) == attributes.extended;
}

// Makes the rename itself durable. Some file systems cannot sync a directory; and the new text
// stands under the name by then whatever the sync says: a failure here is no reason to tell the
// user that the file could not be replaced.
void SyncDirectory(const std::string& directory, FileSteps& steps) {
  const Descriptor handle(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (handle.IsOpen()) steps.SyncDirectory(handle.Get());
}

bool WriteAll(int fd, const char* data, std::size_t size, int& error, FileSteps& steps) {
  while (size > 0) {
    const ssize_t written = steps.Write(fd, data, size, -1);
    if (written < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Where the system cannot copy between the two files itself (another kind of file system, an
// older kernel), the bytes come through a buffer.
bool SystemCopyNotPossible(int error) {
  return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

std::optional<FileStepResult> CopyBytes(int from, int to, FileSteps& steps) {
  // Copied within the system, without passing through this process, from where each file
  // stands; what it cannot copy goes on through the buffer from where it stopped.
  for (;;) {
    constexpr std::size_t kStep = std::size_t{1} << 30;
    const ssize_t copied = steps.CopyRange(from, nullptr, to, nullptr, kStep);
    if (copied > 0) continue;
    if (copied == 0) return std::nullopt;
    if (errno == EINTR) continue;
    if (!SystemCopyNotPossible(errno)) return Failed("write", errno);
    break;
  }
  std::vector<char> buffer(kCopyBufferBytes);
  for (;;) {
    const ssize_t got = ::read(from, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return Failed("read", errno);
    }
    if (got == 0) return std::nullopt;
    int error = 0;
    if (!WriteAll(to, buffer.data(), static_cast<std::size_t>(got), error, steps)) {
      return Failed("write", error);
    }
  }
}

// The source is already in the target's directory: it only has to reach the disk and take the
// name. A source synced with the attributes in place is there already.
FileStepResult RenameIntoPlace(const std::string& target, const std::string& source,
                               const Attributes& attributes, FileSteps& steps, bool synced) {
  Descriptor file = OpenForReading(source);
  if (auto failure = CheckSource(file)) return *failure;
  if (synced && HasAttributes(file.Get(), source, attributes)) {
    if (const int error = file.Close(steps); error != 0) return Failed("close", error);
  } else if (auto failure = Finish(file, attributes, steps)) {
    return *failure;
  }
  if (steps.Rename(source.c_str(), target.c_str()) != 0) return Failed("rename", errno);
  SyncDirectory(DirectoryOf(target), steps);
  return {};
}

// Writes the new file's bytes; an error names the step that failed.
using FillFile = std::function<std::optional<FileStepResult>(int fd)>;

// A new file in the target's directory, filled by `fill`, takes the target's name: the rename is
// then possible and atomic.
FileStepResult WriteIntoPlace(const std::string& target, const Attributes& attributes,
                              const FillFile& fill, FileSteps& steps) {
  const std::string pattern = DirectoryOf(target) + kTemporaryPattern;
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  Descriptor output(::mkostemp(name.data(), O_CLOEXEC));
  if (!output.IsOpen()) return Failed("create", errno);
  CreatedName created(name.data());

  if (auto failure = fill(output.Get())) return *failure;
  if (auto failure = Finish(output, attributes, steps)) return *failure;
  if (steps.Rename(created.Get().c_str(), target.c_str()) != 0) return Failed("rename", errno);
  created.Keep();
  SyncDirectory(DirectoryOf(target), steps);
  return {};
}

// The source lies elsewhere (another directory, perhaps another file system), or is no plain file
// of its own: a copy of it takes the target's place.
FileStepResult CopyIntoPlace(const std::string& target, const std::string& source,
                             const Attributes& attributes, FileSteps& steps) {
  const Descriptor input = OpenForReading(source);
  if (auto failure = CheckSource(input)) return *failure;
  return WriteIntoPlace(
      target, attributes, [&](int fd) { return CopyBytes(input.Get(), fd, steps); }, steps);
}

// True when `source` can be renamed into the target's place: a regular file itself (not a link to
// one) in the same directory.
bool CanBeRenamedTo(const std::string& source, const std::string& target) {
  struct stat sourceInfo {};
  if (::lstat(source.c_str(), &sourceInfo) != 0 || !S_ISREG(sourceInfo.st_mode)) return false;
  struct stat targetDirectory {};
  struct stat sourceDirectory {};
  return ::stat(DirectoryOf(target).c_str(), &targetDirectory) == 0 &&
         ::stat(DirectoryOf(source).c_str(), &sourceDirectory) == 0 &&
         SameFileSystemObject(targetDirectory, sourceDirectory);
}

// A name in `directory` shaped like the working files' names, its unique part drawn at random.
std::string RandomWorkingName(const std::string& directory, std::mt19937& random) {
  static constexpr std::string_view kCharacters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = directory + kTemporaryPattern;
  std::uniform_int_distribution<std::size_t> pick(0, kCharacters.size() - 1);
  for (std::size_t at = name.rfind("XXXXXX"); at < name.size(); ++at) {
    name[at] = kCharacters[pick(random)];
  }
  return name;
}

// Gives the file `source` the name `target` as well, replacing what stands there: a link
// under a new working name, renamed over the target, so that the target is never missing or
// half made. False, with nothing left behind, where the file system cannot link (another file
// system, FAT) or a step fails.
bool LinkIntoPlace(const std::string& target, const std::string& source, FileSteps& steps) {
  struct stat sourceInfo {};
  struct stat targetInfo {};
  if (::stat(source.c_str(), &sourceInfo) != 0) return false;
  // Already the same file: a rename between two names of one file would leave both.
  if (::lstat(target.c_str(), &targetInfo) == 0 && SameFileSystemObject(sourceInfo, targetInfo)) {
    return true;
  }
  std::mt19937 random(std::random_device{}());
  constexpr int kTries = 100;
  for (int tries = 0; tries < kTries; ++tries) {
    const std::string name = RandomWorkingName(DirectoryOf(target), random);
    if (steps.Link(source.c_str(), name.c_str()) != 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    CreatedName created(name);
    if (steps.Rename(name.c_str(), target.c_str()) != 0) return false;
    created.Keep();
    SyncDirectory(DirectoryOf(target), steps);
    return true;
  }
  return false;
}

}  // namespace

FileStepResult ReplaceFileAtomically(const std::string& targetPath, const std::string& sourcePath,
                                     FileSteps& steps, bool synced) {
  const std::string target = ResolveLink(targetPath);
  Attributes attributes;
  if (auto failure = ReadTargetAttributes(target, attributes)) return *failure;
  if (CanBeRenamedTo(sourcePath, target)) {
    return RenameIntoPlace(target, sourcePath, attributes, steps, synced);
  }
  return CopyIntoPlace(target, sourcePath, attributes, steps);
}

void GiveTargetAttributes(const std::string& targetPath, const std::string& filePath) {
  Attributes attributes;
  if (ReadTargetAttributes(ResolveLink(targetPath), attributes)) return;
  const Descriptor file(::open(filePath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (file.IsOpen()) ApplyAttributes(file.Get(), attributes);
}

FileStepResult ReplaceFileWithText(const std::string& targetPath, std::string_view text,
                                   FileSteps& steps) {
  const std::string target = ResolveLink(targetPath);
  Attributes attributes;
  if (auto failure = ReadTargetAttributes(target, attributes)) return *failure;
  return WriteIntoPlace(
      target, attributes,
      [text, &steps](int fd) -> std::optional<FileStepResult> {
        int error = 0;
        if (!WriteAll(fd, text.data(), text.size(), error, steps)) return Failed("write", error);
        return std::nullopt;
      },
      steps);
}

std::string BackupNameFor(const std::string& filePath) {
  const std::string::size_type slash = filePath.rfind('/');
  const std::string::size_type nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::string::size_type dot = filePath.rfind('.');
  if (dot == std::string::npos || dot <= nameStart) return filePath + ".bak";
  return filePath.substr(0, dot) + ".bak";
}

BackupResult MakeBackup(const std::string& filePath, FileSteps& steps) {
  BackupResult backup{BackupNameFor(filePath), {}};
  struct stat info {};
  if (::stat(filePath.c_str(), &info) != 0) {
    backup.result = Failed("open source", errno);
    return backup;
  }
  // The backup takes the backup name itself: a link found there is replaced, never followed, so
  // that a link planted in a shared directory cannot make the program overwrite a file of the
  // link's choosing.
  if (auto failure = CheckBackupName(backup.name)) {
    backup.result = *failure;
    return backup;
  }
  // A second name for the file's own text costs neither time nor space, and the old text keeps
  // its bits, owner and ACL as they are. It stays the old text because the file is never written
  // in place: its new text takes the name as a new file.
  if (LinkIntoPlace(backup.name, filePath, steps)) return backup;
  struct statvfs space {};
  if (::statvfs(DirectoryOf(filePath).c_str(), &space) != 0) {
    backup.result = Failed("space", errno);
    return backup;
  }
  const std::uint64_t available =
      static_cast<std::uint64_t>(space.f_bavail) * static_cast<std::uint64_t>(space.f_frsize);
  if (available <= static_cast<std::uint64_t>(info.st_size)) {
    backup.result = Failed("space", ENOSPC);
    return backup;
  }
  // Where no link can be made, a copy; never a rename: the file itself stays where it is.
  backup.result = CopyIntoPlace(backup.name, filePath, AttributesOf(filePath, info), steps);
  return backup;
}

}  // namespace quarto::platform

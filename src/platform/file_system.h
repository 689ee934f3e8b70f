// The POSIX file services the store needs beyond what std::filesystem offers: write permission
// as the user has it, free space on a file system, and files created under a fresh unique name.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace quarto::platform {

// True when the real user may write `path` (a file, or a directory for creating files in it).
bool MayWrite(const std::string& path);

// True when the user may put a new text under the existing file `path` as an update does: write
// the file itself (the user's own protection of it), and rename a new file over it in the
// directory it lies in, which for a symbolic link is the directory of the file it points to.
bool MayReplace(const std::string& path);

// Whether a directory with these bits and this owner lets `user` rename over or remove a file
// owned by `fileOwner` in it: with the sticky bit set, only the file's or the directory's owner
// (or root) may.
bool StickyDirectoryAllows(mode_t directoryMode, uid_t directoryOwner, uid_t fileOwner, uid_t user);

// The bytes an unprivileged user may still write on the file system holding `path` (available
// blocks × fragment size); nothing when the system cannot tell.
std::optional<std::uint64_t> AvailableDiskBytes(const std::string& path);

struct CreatedFile {
  std::string name;  // the full name of the new file; empty on failure
  int error = 0;     // errno of the failure, 0 on success
};

// Creates a new, empty file with mode 0600 under a name no other file has in `directory`
// ("" = the current directory, otherwise ending in "/"), and closes it.
CreatedFile CreateUniqueFileIn(const std::string& directory);

}  // namespace quarto::platform

// File and directory names on a POSIX system: the characters a name may hold, the validity
// tests, splitting a name into directory, name proper and extension, the search along a
// directory list, and the small file services (size, rename, change of directory).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/dos_errors.h"

namespace quarto::store {

// The characters that may occur in a path or file name.
bool IsPathChar(char c);
// True when every character is a path character; an empty text is valid.
bool IsValidPath(std::string_view path);
// True when the name has a non-empty name proper and every part holds only path characters.
bool IsValidFileName(std::string_view name);

struct SplitName {
  std::string directory;  // up to and including the last "/"; empty when none
  std::string name;       // the name proper
  std::string extension;  // from the last "." of the last component, dot included; may be empty
};
// A last component whose only dot is its first character has no extension.
SplitName SplitFileName(std::string_view path);

// The absolute form of `path`, lexically normalised (symbolic links are not resolved).
std::string ExpandPath(std::string_view path);

// True when the name is not empty and names an existing file or directory.
bool FileExists(std::string_view name);

// True when the two names lead to one file: the same device and inode, however they reach it (a
// hard link, a symbolic link to the file or to a directory on its path). Names of which one does
// not exist are the same when their expanded forms are.
bool SameFile(std::string_view first, std::string_view second);

// The size in bytes of the regular file `name` (hidden dot files included), -1 when there is no
// such file or it is a directory. 64 bits: files on this system may exceed 2 GB.
std::int64_t FileSizeOf(std::string_view name);

// True when the file `name` may not be changed: the user may not write it, or may not create
// files in its directory (a rewritten file is made there and renamed into place). A missing file
// is judged by its directory alone.
bool IsReadOnlyFile(std::string_view name);

// Renames `oldName` to `newName`: kNone, or the DOS error code of the failure. An existing file
// under the new name is replaced in one step, which is what lets a rewritten file take the old
// one's place without a moment when neither exists.
DosError RenameFile(std::string_view oldName, std::string_view newName);

// Makes `path` the current directory: kNone on success (at once when it already is the current
// directory), kInvalidName when it is not a valid path, otherwise the DOS error code of the
// failure.
DosError ChangeDirectory(std::string_view path);

// Looks for the file `name` in the current directory, then in each directory of `dirList`
// (items separated by ";", empty items skipped); the full path of the first file found, or
// empty.
std::string SearchFile(std::string_view name, std::string_view dirList);

// The directory a working file for `path` is made in: the file's own, so it can take the name.
std::string DirectoryOf(const std::string& path);

}  // namespace quarto::store

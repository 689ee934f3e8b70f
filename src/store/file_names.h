// File and directory names on a POSIX system: the characters a name may hold, the validity
// tests, splitting a name into directory, name proper and extension, and the search along a
// directory list.
#pragma once

#include <string>
#include <string_view>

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

// Looks for the file `name` in the current directory, then in each directory of `dirList`
// (items separated by ";", empty items skipped); the full path of the first file found, or
// empty.
std::string SearchFile(std::string_view name, std::string_view dirList);

}  // namespace quarto::store

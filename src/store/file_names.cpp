#include "store/file_names.h"

#include <filesystem>
#include <system_error>

#include "common/text.h"
#include "platform/file_system.h"
#include "store/dos_errors.h"

namespace quarto::store {

namespace {

// The limits of a POSIX file system: one name component, and a whole path.
constexpr std::size_t kMaxComponent = 255;
constexpr std::size_t kMaxPath = 4095;

bool AllPathChars(std::string_view s) {
  for (char c : s) {
    if (!IsPathChar(c)) return false;
  }
  return true;
}

// No component between two "/" may be longer than the file system allows.
bool ComponentsFit(std::string_view path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end - start > kMaxComponent) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

bool IsPathChar(char c) {
  // Letters, digits, these marks, and every byte of an 8-bit or UTF-8 character: names on this
  // system are bytes, and a name in UTF-8 must open. Everything else stays outside: the blank,
  // quotes, wildcards, ";", "<", ">", "[", "]", "^", "|", "\\" and control codes.
  constexpr std::string_view kOthers = "!#$%&'()+,-./:=@_`{}~";
  return text::IsAsciiLetter(c) || text::IsDigit(c) || static_cast<unsigned char>(c) >= 0x80 ||
         kOthers.find(c) != std::string_view::npos;
}

bool IsValidPath(std::string_view path) {
  return path.size() <= kMaxPath && AllPathChars(path) && ComponentsFit(path);
}

SplitName SplitFileName(std::string_view path) {
  SplitName parts;
  const std::size_t slash = path.rfind('/');
  const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  parts.directory = std::string(path.substr(0, nameStart));
  const std::string_view last = path.substr(nameStart);
  const std::size_t dot = last.rfind('.');
  // A leading dot marks a hidden file, not an extension.
  if (dot == std::string_view::npos || dot == 0) {
    parts.name = std::string(last);
  } else {
    parts.name = std::string(last.substr(0, dot));
    parts.extension = std::string(last.substr(dot));
  }
  return parts;
}

bool IsValidFileName(std::string_view name) {
  if (name.size() > kMaxPath) return false;
  const SplitName parts = SplitFileName(name);
  if (parts.name.empty()) return false;
  // "." and ".." name directories, never a file.
  const std::string_view last = std::string_view(name).substr(parts.directory.size());
  if (last == "." || last == "..") return false;
  if (!IsValidPath(parts.directory)) return false;
  if (!AllPathChars(parts.name)) return false;
  // One trailing dot is dropped: "refs." names the file "refs".
  std::string_view extension = parts.extension;
  if (extension == ".") extension = {};
  if (!AllPathChars(extension)) return false;
  return parts.name.size() + extension.size() <= kMaxComponent;
}

std::string ExpandPath(std::string_view path) {
  const std::filesystem::path given =
      path.empty() ? std::filesystem::path(".") : std::filesystem::path(std::string(path));
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(given, error);
  // Without a current directory the name stays relative, but is still normalised.
  if (error) full = given;
  return full.lexically_normal().string();
}

bool FileExists(std::string_view name) {
  if (name.empty()) return false;
  std::error_code error;
  return std::filesystem::exists(std::filesystem::path(std::string(name)), error);
}

bool SameFile(std::string_view first, std::string_view second) {
  std::error_code error;
  const bool same = std::filesystem::equivalent(std::filesystem::path(std::string(first)),
                                                std::filesystem::path(std::string(second)), error);
  if (!error) return same;
  return ExpandPath(first) == ExpandPath(second);
}

namespace {

bool IsRegularFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(std::filesystem::path(path), error);
}

// Anything under the name, a dangling symbolic link included.
bool NameIsTaken(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

bool IsDirectory(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(std::filesystem::path(path), error);
}

// A full path without its trailing "/", so that "/a/b/" and "/a/b" compare equal ("/" stays).
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

}  // namespace

std::int64_t FileSizeOf(std::string_view name) {
  if (name.empty()) return -1;
  const std::filesystem::path file{std::string(name)};
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return -1;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error) return -1;
  return static_cast<std::int64_t>(size);
}

bool IsReadOnlyFile(std::string_view name) {
  if (name.empty()) return false;
  const std::string path = ExpandPath(name);
  const std::string directory = SplitFileName(path).directory;
  if (!platform::MayWrite(directory.empty() ? "." : directory)) return true;
  return NameIsTaken(path) && !platform::MayReplace(path);
}

DosError RenameFile(std::string_view oldName, std::string_view newName) {
  const std::string from(oldName);
  const std::string to(newName);
  std::error_code error;
  std::filesystem::rename(from, to, error);
  if (!error) return DosError::kNone;
  // The system says only that something was missing: the old file itself, a directory on its
  // way, or a directory on the way to the new name.
  MissingPart missing = MissingPart::kPath;
  if (!NameIsTaken(from)) {
    const std::string directory = SplitFileName(from).directory;
    if (IsDirectory(directory.empty() ? "." : directory)) missing = MissingPart::kFile;
  }
  return DosErrorFromErrno(error.value(), missing);
}

DosError ChangeDirectory(std::string_view path) {
  if (!IsValidPath(path)) return DosError::kInvalidName;
  if (WithoutTrailingSlash(ExpandPath(path)) == WithoutTrailingSlash(ExpandPath("."))) {
    return DosError::kNone;
  }
  std::error_code error;
  std::filesystem::current_path(std::filesystem::path(std::string(path)), error);
  // Whatever is missing, it is a directory: DOS says "path not found".
  return error ? DosErrorFromErrno(error.value(), MissingPart::kPath) : DosError::kNone;
}

std::string SearchFile(std::string_view name, std::string_view dirList) {
  if (name.empty()) return {};
  const std::string fileName(name);
  if (IsRegularFile(fileName)) return ExpandPath(fileName);
  // A name with its own absolute path is looked for there alone.
  if (fileName.front() == '/') return {};
  for (const std::string& item : text::Split(dirList, ";", true)) {
    std::string candidate = item;
    if (candidate.back() != '/') candidate.push_back('/');
    candidate += fileName;
    if (IsRegularFile(candidate)) return ExpandPath(candidate);
  }
  return {};
}

std::string DirectoryOf(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return path.substr(0, slash + 1);
}

}  // namespace quarto::store

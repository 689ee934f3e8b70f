// Which files are in use: a file some process has open, found through /proc, and a hold a
// process keeps on a file of its own so that others see it in use.
#pragma once

#include <string>

namespace quarto::platform {

// True when a process whose open files this process may see (its own user's, or every process
// for root) has the file at `path` open.
bool AnyProcessHolds(const std::string& path);

// Keeps one file open while it lives, so that AnyProcessHolds sees it in use.
class FileHold {
 public:
  FileHold() = default;
  ~FileHold();
  FileHold(const FileHold&) = delete;
  FileHold& operator=(const FileHold&) = delete;

  // Lets go of the file held so far and holds `path` instead; nothing when it cannot be opened.
  void Hold(const std::string& path);

 private:
  int fd_ = -1;
};

}  // namespace quarto::platform

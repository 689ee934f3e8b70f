// Changes the process's current directory for the life of one test and restores it afterwards.
#pragma once

#include <filesystem>

namespace quarto::testing {

class CurrentDirGuard {
 public:
  explicit CurrentDirGuard(const std::filesystem::path& directory)
      : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(directory);
  }
  ~CurrentDirGuard() {
    std::error_code ignored;
    std::filesystem::current_path(saved_, ignored);
  }
  CurrentDirGuard(const CurrentDirGuard&) = delete;
  CurrentDirGuard& operator=(const CurrentDirGuard&) = delete;

 private:
  std::filesystem::path saved_;
};

}  // namespace quarto::testing

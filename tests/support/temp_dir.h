// A fresh directory under the system's temporary directory, removed with everything in it when
// the test ends. Fixtures are real files written into it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quarto::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // Writes `content` byte for byte to `name` inside the directory and returns the full path.
  std::string Write(std::string_view name, std::string_view content) const;
  // The whole content of a file, byte for byte.
  static std::string Read(const std::filesystem::path& file);

 private:
  std::filesystem::path path_;
};

}  // namespace quarto::testing

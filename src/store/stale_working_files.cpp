#include "store/stale_working_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/open_files.h"

namespace quarto::store {

namespace {

constexpr std::string_view kPrefix = ".quarto-";
constexpr std::size_t kUniquePart = 6;  // the XXXXXX of the name template

}  // namespace

bool IsWorkingFileName(const std::string& name) {
  return name.size() == kPrefix.size() + kUniquePart && name.rfind(kPrefix, 0) == 0;
}

std::vector<std::string> FindStaleWorkingFiles(const std::string& directory) {
  std::vector<std::string> stale;
  std::error_code error;
  const std::filesystem::path where = directory.empty() ? "." : directory;
  for (const auto& item : std::filesystem::directory_iterator(where, error)) {
    const std::string path = item.path().string();
    if (!IsWorkingFileName(item.path().filename().string())) continue;
    struct stat info {};
    // Another user's file is left alone: whether that user's programs hold it cannot be seen.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
      continue;
    }
    if (!platform::AnyProcessHolds(path)) stale.push_back(path);
  }
  std::sort(stale.begin(), stale.end());
  return stale;
}

}  // namespace quarto::store

// Working copies: the scratch files and memory stores an update is assembled in.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace quarto::store {

// Removes a working file and reports nothing; the memory stores "[xms]" and "[ems]" and an
// empty name are left alone.
void DeleteFileQuiet(std::string_view name);

// Removes a working file when the code that made it is left without keeping it: after a failure,
// or when the program is asked to end while a question waits.
class WorkingFileGuard {
 public:
  explicit WorkingFileGuard(std::string name) : name_(std::move(name)) {}
  ~WorkingFileGuard() { DeleteFileQuiet(name_); }
  WorkingFileGuard(const WorkingFileGuard&) = delete;
  WorkingFileGuard& operator=(const WorkingFileGuard&) = delete;

  // The file is handed on: it stays.
  void Keep() { name_.clear(); }

 private:
  std::string name_;
};

}  // namespace quarto::store

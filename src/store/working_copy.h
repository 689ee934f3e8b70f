// Working copies: the scratch files and memory stores an update is assembled in.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/message_sink.h"
#include "platform/file_steps.h"
#include "platform/stream_file.h"

namespace quarto::store {

// Removes a working file and reports nothing; the memory stores "[xms]" and "[ems]" and an
// empty name are left alone.
void DeleteFileQuiet(std::string_view name);

// Opens the working file at `path` empty and private to the user (an existing file, such as one
// CreateUniqueFile made, is emptied; a symbolic link is refused). On failure shows " DOS error "
// with the DOS error code and " in MakeStream! ", and gives nothing. The file writes, syncs and
// closes through `steps`.
std::optional<platform::StreamFile> CreateWorkingFile(
    const std::string& path, MessageSink& messages,
    platform::FileSteps& steps = platform::SystemFileSteps());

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

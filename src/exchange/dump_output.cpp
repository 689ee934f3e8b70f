#include "exchange/dump_output.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/atomic_file.h"
#include "store/aux_location.h"
#include "store/file_names.h"
#include "store/line_reader.h"
#include "store/working_copy.h"

namespace quarto::exchange {

namespace {

// True when the file's last byte is not a line feed (an empty file has none to miss).
bool EndsWithoutLineEnd(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  bool missing = false;
  if (std::fseek(file, -1, SEEK_END) == 0) missing = std::fgetc(file) != '\n';
  std::fclose(file);
  return missing;
}

}  // namespace

bool DumpOutput::Open(const std::string& path, Mode mode) {
  Close();
  failed_ = false;
  written_ = 0;
  initialSize_ = 0;
  needsLineEnd_ = false;
  lineEnd_ = "\n";
  if (mode == Mode::kAppend) {
    initialSize_ = std::max<std::int64_t>(store::FileSizeOf(path), 0);
    if (initialSize_ > 0) {
      lineEnd_ = store::FileLineEnding(path);
      needsLineEnd_ = EndsWithoutLineEnd(path);
    }
  }
  if (mode == Mode::kOverwrite) {
    // Only a file that exists is overwritten; the working file is made beside it.
    if (!store::FileExists(path)) return false;
    workingFile_ = store::CreateUniqueFile(store::DirectoryOf(path));
    if (workingFile_.empty()) return false;
    target_ = path;
    file_.reset(std::fopen(workingFile_.c_str(), "wb"));
    if (file_ == nullptr) store::DeleteFileQuiet(std::exchange(workingFile_, {}));
    return file_ != nullptr;
  }
  // "x": a file that appeared since it was found missing is never emptied.
  file_.reset(std::fopen(path.c_str(), mode == Mode::kAppend ? "ab" : "wbx"));
  return file_ != nullptr;
}

bool DumpOutput::CloseFile() {
  bool closed = std::fflush(file_.get()) == 0 && std::ferror(file_.get()) == 0;
  if (std::fclose(file_.release()) != 0) closed = false;
  return closed;
}

bool DumpOutput::Close() {
  if (file_ == nullptr) return !failed_;
  if (!CloseFile()) failed_ = true;
  if (workingFile_.empty()) return !failed_;
  // Gone either way: renamed into place, or the dump failed and the old file stays.
  const std::string working = std::exchange(workingFile_, {});
  const store::WorkingFileGuard guard(working);
  if (!failed_ && !platform::ReplaceFileAtomically(target_, working).Succeeded()) {
    failed_ = true;
  }
  return !failed_;
}

DumpOutput::~DumpOutput() {
  if (file_ != nullptr) CloseFile();
  store::DeleteFileQuiet(workingFile_);
}

bool DumpOutput::Write(std::string_view text) {
  if (file_ == nullptr || failed_) return false;
  if (text.empty()) return true;
  if (needsLineEnd_) {
    needsLineEnd_ = false;
    if (!Write(lineEnd_)) return false;
  }
  if (std::fwrite(text.data(), 1, text.size(), file_.get()) != text.size()) {
    failed_ = true;
    return false;
  }
  written_ += static_cast<std::int64_t>(text.size());
  return true;
}

}  // namespace quarto::exchange

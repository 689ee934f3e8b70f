#include "exchange/dump_output.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "store/file_names.h"
#include "store/update_new_text.h"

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
  // "x": a file that appeared since it was found missing is never emptied.
  const char* how = mode == Mode::kAppend ? "ab" : mode == Mode::kOverwrite ? "wb" : "wbx";
  file_.reset(std::fopen(path.c_str(), how));
  return file_ != nullptr;
}

bool DumpOutput::Close() {
  if (file_ == nullptr) return !failed_;
  if (std::fflush(file_.get()) != 0 || std::ferror(file_.get()) != 0) failed_ = true;
  if (std::fclose(file_.release()) != 0) failed_ = true;
  return !failed_;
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

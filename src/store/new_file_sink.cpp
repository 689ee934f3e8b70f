#include "store/new_file_sink.h"

#include <algorithm>
#include <utility>

namespace quarto::store {

NewFileSink::NewFileSink(platform::StreamFile file, std::string lineEnd, std::size_t bufferSize)
    : file_(std::move(file)),
      lineEnd_(std::move(lineEnd)),
      bufferSize_(std::max<std::size_t>(bufferSize, 1)) {}

NewFileSink::~NewFileSink() {
  if (finished_) return;
  WritePending();
  file_.Close();
}

bool NewFileSink::Fail() {
  ok_ = false;
  pending_.clear();
  return false;
}

bool NewFileSink::WriteThrough(std::string_view text) {
  if (file_.WriteAt(written_, text.data(), text.size()) != 0) return Fail();
  written_ += text.size();
  return true;
}

bool NewFileSink::WritePending() {
  if (!ok_) return false;
  if (pending_.empty()) return true;
  const bool written = WriteThrough(pending_);
  pending_.clear();  // keeps its room for the next text
  return written;
}

bool NewFileSink::Write(std::string_view text) {
  if (!ok_) return false;
  if (pending_.size() + text.size() < bufferSize_) {
    pending_.append(text);
    return true;
  }
  if (!WritePending()) return false;
  // Text as large as the buffer goes straight to the file rather than through a copy.
  if (text.size() >= bufferSize_) return WriteThrough(text);
  pending_.append(text);
  return true;
}

std::optional<bool> NewFileSink::CopyFileBytes(const std::string& path, std::uint64_t begin,
                                               std::uint64_t end) {
  if (!WritePending()) return false;
  if (end <= begin) return true;
  if (file_.CopyFromAt(written_, path, begin, end - begin) != 0) return Fail();
  written_ += end - begin;
  return true;
}

bool NewFileSink::Finish() {
  if (finished_) return false;
  finished_ = true;
  bool done = WritePending() && file_.Sync() == 0;
  // Closing reports a write error the system kept back until now.
  if (file_.Close() != 0) done = false;
  ok_ = false;  // nothing more may be written into a file that is closed
  return done;
}

}  // namespace quarto::store

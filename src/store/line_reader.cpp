#include "store/line_reader.h"

#include <sys/stat.h>

#include <cstring>
#include <string_view>

namespace quarto::store {

namespace {
constexpr std::size_t kBufferSize = 64 * 1024;
}

bool LineReader::Open(const std::string& path) {
  Close();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  file_.reset(f);
  path_ = path;
  buffer_.resize(kBufferSize);
  return true;
}

bool LineReader::OpenText(std::string_view text) {
  Close();
  if (text.empty()) return false;
  memoryText_.assign(text.begin(), text.end());
  std::FILE* f = fmemopen(memoryText_.data(), memoryText_.size(), "rb");
  if (f == nullptr) {
    memoryText_.clear();
    return false;
  }
  file_.reset(f);
  buffer_.resize(kBufferSize);
  return true;
}

void LineReader::Close() {
  file_.reset();
  memoryText_.clear();
  path_.clear();
  bufferPos_ = bufferEnd_ = ctrlZ_ = 0;
  spill_.clear();
  endSeen_ = failed_ = lastHadCr_ = lastHadLf_ = false;
  lastLineOffset_ = offset_ = 0;
}

bool LineReader::Refill() {
  if (endSeen_ || !file_) return false;
  bufferPos_ = 0;
  bufferEnd_ = std::fread(buffer_.data(), 1, buffer_.size(), file_.get());
  ctrlZ_ = bufferEnd_;
  if (bufferEnd_ == 0) {
    if (std::ferror(file_.get())) failed_ = true;
    endSeen_ = true;
    return false;
  }
  if (const void* ctrlZ = std::memchr(buffer_.data(), kCtrlZ, bufferEnd_)) {
    ctrlZ_ = static_cast<std::size_t>(static_cast<const char*>(ctrlZ) - buffer_.data());
  }
  return true;
}

std::optional<FileStamp> LineReader::Stamp() const {
  if (!file_) return std::nullopt;
  struct stat status {};
  if (fstat(fileno(file_.get()), &status) != 0) return std::nullopt;
  constexpr std::int64_t kNsPerSecond = 1000000000;
  return FileStamp{
      .device = static_cast<std::uint64_t>(status.st_dev),
      .inode = static_cast<std::uint64_t>(status.st_ino),
      .size = static_cast<std::int64_t>(status.st_size),
      .modifiedNs = status.st_mtim.tv_sec * kNsPerSecond + status.st_mtim.tv_nsec,
      .changedNs = status.st_ctim.tv_sec * kNsPerSecond + status.st_ctim.tv_nsec,
  };
}

bool LineReader::Seek(std::uint64_t offset) {
  if (!file_) return false;
  lastHadCr_ = lastHadLf_ = false;
  lastLineOffset_ = offset;
  // After a Ctrl-Z the buffer no longer tells which bytes it holds.
  const std::uint64_t bufferStart = offset_ - bufferPos_;
  if (!endSeen_ && offset >= bufferStart && offset <= bufferStart + bufferEnd_) {
    bufferPos_ = static_cast<std::size_t>(offset - bufferStart);
    offset_ = offset;
    return true;
  }
  bufferPos_ = bufferEnd_ = ctrlZ_ = 0;
  offset_ = offset;
  endSeen_ = false;
  if (fseeko(file_.get(), static_cast<off_t>(offset), SEEK_SET) != 0) {
    failed_ = endSeen_ = true;
    return false;
  }
  Refill();
  return !failed_;
}

bool LineReader::Seek(const Mark& mark) {
  if (!Seek(mark.offset)) return false;
  lastLineOffset_ = mark.lastLineOffset;
  lastHadCr_ = mark.lastHadCr;
  lastHadLf_ = mark.lastHadLf;
  return true;
}

bool LineReader::AtEndOfBuffer() {
  if (bufferPos_ == bufferEnd_ && !Refill()) return true;
  if (buffer_[bufferPos_] == kCtrlZ) {
    endSeen_ = true;
    bufferPos_ = bufferEnd_;
    return true;
  }
  return false;
}

bool LineReader::ReadLine(std::string& line) {
  std::string_view view;
  const bool read = NextLine(view);
  line.assign(view);
  return read;
}

bool LineReader::NextLine(std::string_view& line) {
  line = {};
  lastHadCr_ = lastHadLf_ = false;
  if (AtEnd()) return false;
  if (offset_ == 0 && SkipByteOrderMark() && AtEnd()) return false;
  lastLineOffset_ = offset_;
  const char* start = buffer_.data() + bufferPos_;
  const std::size_t available = bufferEnd_ - bufferPos_;
  LookForCtrlZAgain();
  const char* lf = static_cast<const char*>(std::memchr(start, '\n', available));
  const std::size_t lineBytes = lf == nullptr ? available : static_cast<std::size_t>(lf - start);
  // The common case: the line and its LF lie in the buffer before any Ctrl-Z, and something
  // follows them there, so that AtEnd will not refill the buffer under the line's text.
  if (lf != nullptr && lineBytes + 1 < available && ctrlZ_ > bufferPos_ + lineBytes) {
    bufferPos_ += lineBytes + 1;
    offset_ += lineBytes + 1;
    lastHadLf_ = true;
    line = std::string_view(start, lineBytes);
  } else {
    GatherLine();
    line = spill_;
  }
  if (!line.empty() && line.back() == '\r' && lastHadLf_) {
    line.remove_suffix(1);
    lastHadCr_ = true;
  }
  return true;
}

void LineReader::LookForCtrlZAgain() {
  // A seek went past the Ctrl-Z found first: look again from here.
  if (ctrlZ_ >= bufferPos_) return;
  const void* ctrlZ = std::memchr(buffer_.data() + bufferPos_, kCtrlZ, bufferEnd_ - bufferPos_);
  ctrlZ_ = ctrlZ == nullptr
               ? bufferEnd_
               : static_cast<std::size_t>(static_cast<const char*>(ctrlZ) - buffer_.data());
}

std::string_view LineReader::Buffered() {
  if (offset_ == 0 || bufferPos_ >= bufferEnd_) return {};
  LookForCtrlZAgain();
  return std::string_view(buffer_.data() + bufferPos_, ctrlZ_ - bufferPos_);
}

void LineReader::Pass(const LinesPassed& passed) {
  if (passed.lines == 0) return;
  const std::size_t lf = bufferPos_ + passed.bytes - 1;
  lastLineOffset_ = offset_ + passed.lastLineStart;
  lastHadLf_ = true;
  lastHadCr_ = lf > bufferPos_ + passed.lastLineStart && buffer_[lf - 1] == '\r';
  bufferPos_ += passed.bytes;
  offset_ += passed.bytes;
}

bool LineReader::SkipByteOrderMark() {
  if (bufferEnd_ - bufferPos_ < kByteOrderMark.size() ||
      std::string_view(buffer_.data() + bufferPos_, kByteOrderMark.size()) != kByteOrderMark) {
    return false;
  }
  bufferPos_ += kByteOrderMark.size();
  offset_ += kByteOrderMark.size();
  return true;
}

void LineReader::GatherLine() {
  spill_.clear();
  for (;;) {
    if (bufferPos_ == bufferEnd_ && !Refill()) break;
    const char* start = buffer_.data() + bufferPos_;
    const std::size_t available = bufferEnd_ - bufferPos_;
    const char* lf = static_cast<const char*>(std::memchr(start, '\n', available));
    // Look for a Ctrl-Z only within this line: searching the whole rest of the buffer for every
    // line would make reading a buffer of short lines quadratic.
    const std::size_t lineBytes = lf != nullptr ? static_cast<std::size_t>(lf - start) : available;
    const char* ctrlZ = static_cast<const char*>(std::memchr(start, kCtrlZ, lineBytes));
    if (ctrlZ != nullptr) {
      const auto taken = static_cast<std::size_t>(ctrlZ - start);
      spill_.append(start, taken);
      offset_ += taken;
      bufferPos_ = bufferEnd_;
      endSeen_ = true;
      break;
    }
    if (lf != nullptr) {
      const auto taken = static_cast<std::size_t>(lf - start);
      spill_.append(start, taken);
      bufferPos_ += taken + 1;
      offset_ += taken + 1;
      lastHadLf_ = true;
      break;
    }
    spill_.append(start, available);
    bufferPos_ = bufferEnd_;
    offset_ += available;
  }
}

std::string FileLineEnding(const std::string& path) {
  LineReader reader;
  std::string line;
  if (reader.Open(path) && reader.ReadLine(line) && reader.LastLineEndedWithCr()) return "\r\n";
  return "\n";
}

}  // namespace quarto::store

/*
 * Puts a line-oriented text view, with one read-ahead buffer and one write-behind buffer, over a
 * ByteStore that lives in memory or in a disk file. The store's own position runs ahead of the
 * view while reading and behind it while writing. FinishView brings the two back together before
 * any byte operation, seek, size query or change of mode. Only the first failure is recorded, and
 * each later call then returns false. MakeStream chooses the kind of store from the exact location
 * text, and DisposeStream and DestroyStreamKeepFile decide whether a disk file is deleted or kept.
 */
#include "store/working_stream.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/memory_info.h"
#include "store/free_space.h"
#include "store/working_copy.h"

namespace quarto::store {

namespace {

// The comparison is exact, so "[XMS]" or a path that merely contains "[xms]" is treated as a file
// path.
bool IsMemoryLocation(std::string_view location) {
  return location == "[xms]" || location == "[ems]";
}

}  // namespace

int TextErrorCode(int status) {
  switch (status) {
    case kStreamOk:
      return 0;
    case kStreamReadError:
      return 100;
    case kStreamWriteError:
      return 101;
    case -5:
    case -6:
      return 212;
    // kStreamError and kStreamCreateError have no case of their own and land here as 5.
    default:
      return 5;
  }
}

WorkingStream::WorkingStream(std::string name, std::unique_ptr<ByteStore> store)
    : name_(std::move(name)), store_(std::move(store)) {}

WorkingStream::~WorkingStream() {
  // Release has already synced and closed the store, so closing it a second time is skipped.
  if (released_) return;
  // When the stream has already failed, FinishView returns at once and pending output is dropped,
  // not written.
  FinishView();
  store_->Close();
}

// Returning false lets callers write `return Fail(...)`, or `detail == 0 || Fail(...)`, and still
// get false.
bool WorkingStream::Fail(int status, int detail) {
  if (status_ == kStreamOk) {
    status_ = status;
    errorDetail_ = detail;
  }
  return false;
}

bool WorkingStream::WritePending() {
  if (output_.empty()) return Ok();
  const int detail = store_->Write(output_);
  // The buffer is cleared even after a failed write; the status now blocks every later write
  // anyway.
  output_.clear();
  return detail == 0 ? Ok() : Fail(kStreamWriteError, detail);
}

bool WorkingStream::FinishView() {
  if (!Ok()) return false;
  if (mode_ == Mode::kReading) {
    // The store has read ahead to inputEnd_. Stepping back by the unread bytes puts it where the
    // view stands. For example, a store at 16384 after a 16384-byte refill with 100 bytes consumed
    // seeks back to 100.
    store_->Seek(store_->Position() - (inputEnd_ - inputPos_));
    inputPos_ = inputEnd_ = 0;
    return true;
  }
  if (mode_ == Mode::kWriting) return WritePending();
  return true;
}

bool WorkingStream::Refill() {
  const std::uint64_t left = store_->Size() - store_->Position();
  // Reads at most one buffer. A count of 0 means the end of the store and returns false without
  // touching the status.
  const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(bufferSize_, left));
  inputPos_ = inputEnd_ = 0;
  if (count == 0) return false;
  // The buffer only grows; after SetBufferSize shrinks the size, the larger vector stays.
  if (input_.size() < bufferSize_) input_.resize(bufferSize_);
  if (const int detail = store_->Read(input_.data(), count)) return Fail(kStreamReadError, detail);
  inputEnd_ = count;
  return true;
}

bool WorkingStream::OpenRead() {
  if (!FinishView()) return false;
  store_->Seek(0);
  mode_ = Mode::kReading;
  lastHadCr_ = lastHadLf_ = false;
  return true;
}

bool WorkingStream::OpenWrite() {
  if (!FinishView()) return false;
  store_->Seek(0);
  mode_ = Mode::kWriting;
  return true;
}

bool WorkingStream::OpenAppend() {
  if (!FinishView()) return false;
  store_->Seek(store_->Size());
  mode_ = Mode::kWriting;
  return true;
}

bool WorkingStream::Close() {
  const bool finished = FinishView();
  mode_ = Mode::kClosed;
  return finished;
}

void WorkingStream::SetBufferSize(std::size_t bytes) {
  FinishView();
  // The minimum of 1 keeps Refill's count and Write's size comparisons meaningful when 0 is asked
  // for.
  bufferSize_ = std::max<std::size_t>(bytes, 1);
}

bool WorkingStream::ReadLine(std::string& line) {
  line.clear();
  lastHadCr_ = lastHadLf_ = false;
  if (mode_ != Mode::kReading || !Ok()) return false;
  // Only an end reached before any byte of a new line returns false; an empty line between two LFs
  // returns true with `line` empty.
  if (inputPos_ == inputEnd_ && !Refill()) return false;
  for (;;) {
    const char* start = input_.data() + inputPos_;
    const std::size_t available = inputEnd_ - inputPos_;
    const char* lf = static_cast<const char*>(std::memchr(start, '\n', available));
    if (lf != nullptr) {
      const auto taken = static_cast<std::size_t>(lf - start);
      line.append(start, taken);
      inputPos_ += taken + 1;
      lastHadLf_ = true;
      break;
    }
    // No LF is left in the buffer: the partial line is kept and the next buffer continues it.
    line.append(start, available);
    inputPos_ = inputEnd_;
    if (!Refill()) {
      // The end of the stream ends the last line; a failed read ends everything.
      if (!Ok()) {
        line.clear();
        return false;
      }
      break;
    }
  }
  // The CR is stripped only when an LF followed it. Given "ab\r\ncd\r", the first line is "ab"
  // with both flags set, and the second is "cd\r" with neither flag set.
  if (lastHadLf_ && !line.empty() && line.back() == '\r') {
    line.pop_back();
    lastHadCr_ = true;
  }
  return true;
}

bool WorkingStream::AtEnd() {
  if (mode_ != Mode::kReading || !Ok()) return true;
  return inputPos_ == inputEnd_ && store_->Position() >= store_->Size();
}

bool WorkingStream::Write(std::string_view text) {
  if (mode_ != Mode::kWriting || !Ok()) return false;
  // The check is strict. With the default 16384-byte buffer holding 16000 bytes, writing 500 more
  // flushes the 16000 first and then buffers the 500.
  if (output_.size() + text.size() < bufferSize_) {
    output_.append(text);
    return true;
  }
  if (!WritePending()) return false;
  // Text as large as the buffer goes straight to the store rather than through a copy.
  if (text.size() >= bufferSize_) {
    const int detail = store_->Write(text);
    return detail == 0 || Fail(kStreamWriteError, detail);
  }
  output_.append(text);
  return true;
}

bool WorkingStream::WriteFileBytes(const std::string& path, std::uint64_t begin,
                                   std::uint64_t end) {
  // Pending text goes out first, so the copied bytes land after everything written before them.
  if (mode_ != Mode::kWriting || !Ok() || !WritePending()) return false;
  if (end <= begin) return true;
  const int detail = store_->CopyFrom(path, begin, end - begin);
  return detail == 0 || Fail(kStreamWriteError, detail);
}

bool WorkingStream::WriteLine(std::string_view text, std::string_view lineEnd) {
  return Write(text) && Write(lineEnd);
}

bool WorkingStream::ReadBytes(char* data, std::size_t count) {
  if (!FinishView()) return false;
  // The size check comes first, so a short read fails with detail 0 and the store is not touched.
  if (store_->Position() + count > store_->Size()) return Fail(kStreamReadError, 0);
  const int detail = store_->Read(data, count);
  return detail == 0 || Fail(kStreamReadError, detail);
}

bool WorkingStream::WriteBytes(std::string_view data) {
  if (!FinishView()) return false;
  const int detail = store_->Write(data);
  return detail == 0 || Fail(kStreamWriteError, detail);
}

bool WorkingStream::Seek(std::uint64_t offset) {
  if (!FinishView()) return false;
  // The detail keeps the low 16 bits of the offset asked for, as a 16-bit error detail would.
  if (offset > store_->Size()) return Fail(kStreamReadError, static_cast<int>(offset & 0xFFFF));
  store_->Seek(offset);
  return true;
}

std::uint64_t WorkingStream::GetPos() const {
  switch (mode_) {
    case Mode::kReading:
      // While reading, the unread buffered bytes are subtracted; while writing, the unflushed
      // bytes are added.
      return store_->Position() - (inputEnd_ - inputPos_);
    case Mode::kWriting:
      return store_->Position() + output_.size();
    case Mode::kClosed:
      break;
  }
  return store_->Position();
}

std::uint64_t WorkingStream::GetSize() {
  FinishView();
  return store_->Size();
}

bool WorkingStream::Truncate() {
  if (!FinishView()) return false;
  const int detail = store_->Truncate();
  return detail == 0 || Fail(kStreamWriteError, detail);
}

bool WorkingStream::Flush() {
  return FinishView();
}

bool WorkingStream::Sync() {
  if (!FinishView()) return false;
  const int detail = store_->Sync();
  return detail == 0 || Fail(kStreamWriteError, detail);
}

std::uint64_t WorkingStream::FreeSpace() const {
  return store::FreeSpace(name_);
}

bool WorkingStream::Release() {
  if (released_) return false;
  bool done = Sync();
  // A close failure makes `done` false. Its detail is recorded only when Sync did not fail first.
  const int closeDetail = store_->Close();
  if (closeDetail != 0) done = Fail(kStreamWriteError, closeDetail);
  released_ = true;
  mode_ = Mode::kClosed;
  // This keeps the earlier status when there was one, but it makes sure Ok() is false from now on.
  Fail(kStreamError, 0);  // nothing more may be done with a store that is gone
  return done;
}

std::unique_ptr<WorkingStream> MakeStream(std::string_view location, std::int64_t sizeHint,
                                          MessageSink& messages, platform::FileSteps& steps) {
  if (IsMemoryLocation(location)) {
    // Memory is what the system has to spare now, as a disk stream has the room left on its
    // disk; the update checked beforehand that this is enough.
    const std::uint64_t reserve = sizeHint > 0 ? static_cast<std::uint64_t>(sizeHint) : 0;
    return std::make_unique<WorkingStream>(
        std::string(location),
        std::make_unique<MemoryStore>(platform::AvailableMemoryBytes(), reserve));
  }
  auto store = std::make_unique<FileStore>(steps);
  if (const int detail = store->Create(std::string(location))) {
    messages.ShowError(" DOS error " + std::to_string(detail) + " in MakeStream! ");
    return nullptr;
  }
  return std::make_unique<WorkingStream>(std::string(location), std::move(store));
}

void DisposeStream(std::unique_ptr<WorkingStream>& stream) {
  if (!stream) return;
  // The kind and name are taken first, because reset destroys the stream. Its destructor closes
  // the store before the file is deleted.
  const bool disk = stream->IsDisk();
  const std::string name = stream->Name();
  stream.reset();
  if (disk) DeleteFileQuiet(name);
}

bool DestroyStreamKeepFile(std::unique_ptr<WorkingStream>& stream) {
  if (!stream) return true;
  // Release closes the store and marks it released, so the destructor that reset runs does nothing
  // more.
  const bool kept = stream->Release();
  stream.reset();
  return kept;
}

}  // namespace quarto::store

// Working streams: where an update assembles its list of new entries, its sort keys and the new
// text of a file before anything of the file itself changes. A stream lives in memory ("[xms]"
// or "[ems]") or in a disk file, and is used the same way wherever it lives: as a text file
// opened for reading, writing or appending, read and written line by line, or as bytes at an
// offset. Lines come back exactly as they were written, whatever their length and line ending.
//
// The first failure of a stream is kept as its status; from then on every operation does nothing
// and reports failure, so a caller may write a whole entry and check once at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/message_sink.h"
#include "store/stream_stores.h"
#include "store/writer.h"

namespace quarto::store {

// Status values of a stream.
inline constexpr int kStreamOk = 0;
inline constexpr int kStreamError = -1;
inline constexpr int kStreamCreateError = -2;
inline constexpr int kStreamReadError = -3;
inline constexpr int kStreamWriteError = -4;

// The text-file error code a stream status stands for: 0 for none, 100 for a failed read, 101 for
// a failed write, 212 for the object registration errors (-5, -6), 5 for anything else.
int TextErrorCode(int status);

class WorkingStream {
 public:
  enum class Mode { kClosed, kReading, kWriting };

  // Text passes through a buffer of this size on its way to and from the store.
  static constexpr std::size_t kDefaultBufferSize = 16 * 1024;

  // `name` is the location the stream was made for: "[xms]", "[ems]" or the file's path.
  WorkingStream(std::string name, std::unique_ptr<ByteStore> store);
  // Pending output is written; the store (and a disk file) is given up, the file is not deleted.
  ~WorkingStream();
  WorkingStream(const WorkingStream&) = delete;
  WorkingStream& operator=(const WorkingStream&) = delete;

  const std::string& Name() const { return name_; }
  bool IsDisk() const { return store_->IsDisk(); }

  // 0, or the first failure (one of the kStream values); then the error detail tells more: a DOS
  // error code for a disk file, the memory code for memory, the offset for a seek past the end.
  int Status() const { return status_; }
  int ErrorDetail() const { return errorDetail_; }
  bool Ok() const { return status_ == kStreamOk; }

  // ---- The text view ----

  // Reading and writing start at offset 0, appending at the end. Writing does not remove the
  // bytes after the new end: Truncate does that. Each first finishes what the view was doing.
  bool OpenRead();
  bool OpenWrite();
  bool OpenAppend();
  // Writes pending output; the stream stays and may be opened again.
  bool Close();
  Mode GetMode() const { return mode_; }
  // A larger buffer for a stream that is read many times over.
  void SetBufferSize(std::size_t bytes);

  // Reads the next line, of any length, into `line`, without its line ending. False, with `line`
  // empty, at the end of the stream or when reading fails (then Status() tells). A line ends at
  // LF; a CR just before the LF is not part of the text but remembered.
  bool ReadLine(std::string& line);
  // True when the view is reading and nothing is left, or when it cannot read at all.
  bool AtEnd();
  bool LastLineEndedWithCr() const { return lastHadCr_; }
  // False for a last line that had no line ending.
  bool LastLineEndedWithLf() const { return lastHadLf_; }

  // Writes text while the view is open for writing or appending; false when it is not, or when
  // the stream has failed.
  bool Write(std::string_view text);
  bool WriteLine(std::string_view text, std::string_view lineEnd = "\n");
  // Writes bytes [begin, end) of the file at `path` as Write would, copied by the system without
  // passing through the program: a disk stream only (IsDisk()).
  bool WriteFileBytes(const std::string& path, std::uint64_t begin, std::uint64_t end);

  // ---- The byte view: at the current position, whatever the text view is doing ----

  // Reads exactly `count` bytes; asking for more than the stream holds from here is a read error.
  bool ReadBytes(char* data, std::size_t count);
  bool WriteBytes(std::string_view data);

  // ---- The stream: each operation first finishes the text view's pending work ----

  // An offset beyond the size is a read error.
  bool Seek(std::uint64_t offset);
  // Where the text view stands: bytes read or written so far count, buffered or not.
  std::uint64_t GetPos() const;
  std::uint64_t GetSize();
  // Cuts the stream at the current position.
  bool Truncate();
  bool Flush();
  // Flushes and makes the bytes durable: a disk file reaches the disk before it is renamed.
  bool Sync();
  // The bytes that may still be written at the stream's location.
  std::uint64_t FreeSpace() const;

  // Flushes, syncs and gives the store up for good; false when any of it failed. After it the
  // stream fails every operation.
  bool Release();

 private:
  bool Fail(int status, int detail);
  // Writes pending output or discards buffered input, leaving the store at the view's position.
  bool FinishView();
  bool WritePending();
  bool Refill();

  std::string name_;
  std::unique_ptr<ByteStore> store_;
  int status_ = kStreamOk;
  int errorDetail_ = 0;
  bool released_ = false;

  Mode mode_ = Mode::kClosed;
  std::size_t bufferSize_ = kDefaultBufferSize;
  std::vector<char> input_;  // read ahead from the store, from inputPos_ to inputEnd_
  std::size_t inputPos_ = 0;
  std::size_t inputEnd_ = 0;
  std::string output_;  // written by the view, not yet passed to the store
  bool lastHadCr_ = false;
  bool lastHadLf_ = false;
};

// Makes a stream at `location`: "[xms]" or "[ems]" (compared exactly) give a memory stream that
// may grow to the memory the system has to spare and takes `sizeHint` bytes at once; anything
// else is a file path, where a new, empty file is made (an existing one, such as the working file
// the location was chosen with, is emptied). On failure shows " XMS error ", " EMS error " or
// " DOS error " (by location) with the error detail and " in MakeStream! ", and returns nothing.
// A disk stream writes, syncs and closes its file through `steps`.
std::unique_ptr<WorkingStream> MakeStream(std::string_view location, std::int64_t sizeHint,
                                          MessageSink& messages,
                                          platform::FileSteps& steps = platform::SystemFileSteps());

// Destroys the stream (if any) and deletes its file when it has one.
void DisposeStream(std::unique_ptr<WorkingStream>& stream);
// Destroys the stream (if any) but keeps its file, flushed and synced, to be renamed into place
// or left for the user. False when the file may not hold everything written.
bool DestroyStreamKeepFile(std::unique_ptr<WorkingStream>& stream);

// Lets the entry writer write into a stream open for writing.
class StreamSink : public TextSink {
 public:
  explicit StreamSink(WorkingStream& stream, std::string lineEnd = "\n")
      : stream_(stream), lineEnd_(std::move(lineEnd)) {}
  bool Write(std::string_view text) override { return stream_.Write(text); }
  std::string_view LineEnd() const override { return lineEnd_; }
  std::optional<bool> CopyFileBytes(const std::string& path, std::uint64_t begin,
                                    std::uint64_t end) override {
    if (!stream_.IsDisk()) return std::nullopt;
    return stream_.WriteFileBytes(path, begin, end);
  }

 private:
  WorkingStream& stream_;
  std::string lineEnd_;
};

}  // namespace quarto::store

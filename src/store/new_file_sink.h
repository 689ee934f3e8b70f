// The new text of a file on its way to the disk: the entry writer writes into it, byte ranges of
// the old file that stay as they were are copied by the system, and Finish makes the file durable
// before it is renamed into place.
//
// The first failure is kept: from then on every call does nothing and fails, so that a caller
// may write a whole entry and check once at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/stream_file.h"
#include "store/writer.h"

namespace quarto::store {

class NewFileSink : public TextSink {
 public:
  // Text passes through a buffer of this size, so that the disk sees few, large writes.
  static constexpr std::size_t kDefaultBufferSize = 16 * 1024;

  // `file` is open and empty (CreateWorkingFile).
  NewFileSink(platform::StreamFile file, std::string lineEnd,
              std::size_t bufferSize = kDefaultBufferSize);
  // Unless finished: writes what is buffered (when nothing failed) and closes the file. The file
  // stays; whoever made it deletes it.
  ~NewFileSink() override;
  NewFileSink(const NewFileSink&) = delete;
  NewFileSink& operator=(const NewFileSink&) = delete;

  bool Write(std::string_view text) override;
  std::string_view LineEnd() const override { return lineEnd_; }
  // Always done here, never left to the caller: true, or false when it failed (a source with
  // fewer bytes than asked for fails too).
  std::optional<bool> CopyFileBytes(const std::string& path, std::uint64_t begin,
                                    std::uint64_t end) override;

  // Writes what is buffered, syncs and closes the file; false when the file may not hold
  // everything written. The file is closed either way, and the sink fails every call after.
  bool Finish();

  bool Ok() const { return ok_; }
  // The bytes written so far, buffered or not.
  std::uint64_t Size() const { return written_ + pending_.size(); }

 private:
  bool Fail();
  bool WritePending();
  bool WriteThrough(std::string_view text);

  platform::StreamFile file_;
  std::string lineEnd_;
  std::size_t bufferSize_;
  std::string pending_;        // written by the caller, not yet passed to the file
  std::uint64_t written_ = 0;  // bytes in the file
  bool ok_ = true;
  bool finished_ = false;
};

}  // namespace quarto::store

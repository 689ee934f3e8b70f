// Where the entries of one bibliography file begin, noted as a scan passes them, so that a move
// back can go on from a nearby entry instead of scanning the file again from its start. Only
// every few entries are noted: 100 000 entries cost a few hundred kilobytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/line_reader.h"

namespace quarto::store {

// One entry header as the scanner found it.
struct EntryCheckpoint {
  std::uint32_t ordinal = 0;       // the header's count within its file, 1-based
  std::int32_t line = 0;           // the line counter with the header's line read
  std::uint64_t lineOffset = 0;    // where the header's line begins
  std::uint64_t resumeOffset = 0;  // where reading goes on after that line
  std::uint32_t headerStart = 0;   // the header's text in the shared pool
  std::uint32_t headerLength = 0;
};

class EntryOffsets {
 public:
  static constexpr std::uint32_t kDefaultInterval = 32;
  // A longer header is not kept: it would cost more than the scan it saves.
  static constexpr std::size_t kMaxHeader = 512;

  // The table now belongs to the file `path` as `stamp` tells it, and is empty.
  void Reset(const std::string& path, const FileStamp& stamp);
  // Forgets every entry and the file it belonged to.
  void Clear();
  // The file was replaced by a version `stamp` whose first `unchangedBytes` bytes are those of
  // the version noted: a header whose line and everything before it lie there is met in the new
  // version exactly as it was, so it stays noted, now for `stamp`; the rest is forgotten.
  void KeepBefore(std::uint64_t unchangedBytes, const FileStamp& stamp);
  // True when the table was filled from this very version of the file.
  bool BelongsTo(const std::string& path, const FileStamp& stamp) const {
    return owned_ && path == path_ && stamp == stamp_;
  }

  // Notes at least every `interval`-th header (1 notes every header).
  void SetInterval(std::uint32_t interval) { interval_ = interval < 1 ? 1 : interval; }
  // Notes a header found at `ordinal`, unless one close before it is noted already.
  void Note(std::uint32_t ordinal, std::int32_t line, std::uint64_t lineOffset,
            std::uint64_t resumeOffset, std::string_view header);

  // The last noted header at or before `ordinal`; nullptr when there is none.
  const EntryCheckpoint* AtOrBefore(std::uint32_t ordinal) const;
  std::string_view Header(const EntryCheckpoint& checkpoint) const {
    return std::string_view(pool_).substr(checkpoint.headerStart, checkpoint.headerLength);
  }

  std::size_t Count() const { return checkpoints_.size(); }
  // The memory the table holds.
  std::size_t Bytes() const {
    return checkpoints_.capacity() * sizeof(EntryCheckpoint) + pool_.capacity();
  }

 private:
  bool owned_ = false;
  std::string path_;
  FileStamp stamp_;
  std::uint32_t interval_ = kDefaultInterval;
  std::vector<EntryCheckpoint> checkpoints_;  // ascending ordinals
  std::string pool_;                          // the headers' texts, one after the other
};

}  // namespace quarto::store

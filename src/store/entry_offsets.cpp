/*
 * Keeps a sparse table of entry headers for one file version, sorted by ordinal, with the header
 * texts packed into one pool string. Reset claims the table for a path and stamp. Note appends
 * only while the table is owned, and only when the ordinal is far enough past the last noted one.
 * AtOrBefore searches the table by ordinal, and KeepBefore cuts the table and the pool back to the
 * unchanged prefix.
 */
#include "store/entry_offsets.h"

#include <algorithm>

namespace quarto::store {

void EntryOffsets::Reset(const std::string& path, const FileStamp& stamp) {
  Clear();
  owned_ = true;
  path_ = path;
  stamp_ = stamp;
}

void EntryOffsets::Clear() {
  owned_ = false;
  path_.clear();
  stamp_ = FileStamp{};
  checkpoints_.clear();
  pool_.clear();
}

void EntryOffsets::KeepBefore(std::uint64_t unchangedBytes, const FileStamp& stamp) {
  if (!owned_) return;
  // A line that ended where the unchanged bytes end may go on in the new version.
  const auto firstChanged = std::find_if(
      checkpoints_.begin(), checkpoints_.end(),
      [unchangedBytes](const EntryCheckpoint& c) { return c.resumeOffset >= unchangedBytes; });
  checkpoints_.erase(firstChanged, checkpoints_.end());
  // Headers are appended in order, so the pool can be cut right after the last kept one.
  pool_.resize(checkpoints_.empty()
                   ? 0
                   : checkpoints_.back().headerStart + checkpoints_.back().headerLength);
  stamp_ = stamp;
}

void EntryOffsets::Note(std::uint32_t ordinal, std::int32_t line, std::uint64_t lineOffset,
                        std::uint64_t resumeOffset, std::string_view header) {
  if (!owned_ || header.size() > kMaxHeader) return;
  // Headers are noted in the order a scan meets them; one already passed is known.
  const std::uint32_t last = checkpoints_.empty() ? 0 : checkpoints_.back().ordinal;
  // With interval 32 and 64 last noted, ordinals 65 to 95 are skipped. An empty table counts as 0
  // noted, so ordinals below 32 are never noted.
  if (ordinal < last + interval_) return;
  checkpoints_.push_back(EntryCheckpoint{
      .ordinal = ordinal,
      .line = line,
      .lineOffset = lineOffset,
      .resumeOffset = resumeOffset,
      .headerStart = static_cast<std::uint32_t>(pool_.size()),
      .headerLength = static_cast<std::uint32_t>(header.size()),
  });
  pool_.append(header);
}

const EntryCheckpoint* EntryOffsets::AtOrBefore(std::uint32_t ordinal) const {
  // Finds the first checkpoint with a larger ordinal; the one before it is the answer.
  const auto after = std::upper_bound(
      checkpoints_.begin(), checkpoints_.end(), ordinal,
      [](std::uint32_t wanted, const EntryCheckpoint& c) { return wanted < c.ordinal; });
  if (after == checkpoints_.begin()) return nullptr;
  return &*std::prev(after);
}

}  // namespace quarto::store

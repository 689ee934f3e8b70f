// What one change did to a file, as the undo journal keeps it: the one stretch of bytes where the
// old and the new text differ, and a little of the unchanged text on either side of it, by which
// the place is found again after another program has changed the file elsewhere.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quarto::update {

// How much unchanged text on each side of a change is kept to find its place again.
inline constexpr std::size_t kChangeContextBytes = 64;

// The most a change's bytes may come to for it to be journalled: they are held in memory while
// they are recorded and again while they are taken back, which must stay well within the
// program's memory however large the file.
inline constexpr std::uint64_t kMaxJournalledChangeBytes = std::uint64_t{8} << 20;

struct ChangeWindow {
  std::uint64_t offset = 0;  // where the two texts begin to differ
  std::string removed;       // the old text's bytes from there
  std::string inserted;      // the new text's bytes in their place
  std::string before;        // up to kChangeContextBytes before `offset`, in both texts
  std::string after;         // up to kChangeContextBytes after the changed bytes, in both texts

  bool Changed() const { return !removed.empty() || !inserted.empty(); }
  std::uint64_t Bytes() const {
    return removed.size() + inserted.size() + before.size() + after.size();
  }
};

// The window of two texts: the longest common start and, of the rest, the longest common end.
ChangeWindow ChangeWindowOfTexts(std::string_view oldText, std::string_view newText);

// The same for two files, read in blocks; the first `knownPrefix` bytes and the last
// `knownSuffix` are known to be alike (the new text was copied from the old there) and are not
// compared. Nothing when a file cannot be read, or when the window holds more than `maxBytes`
// (its bytes are then not read at all).
std::optional<ChangeWindow> ChangeWindowOfFiles(const std::string& oldPath,
                                                const std::string& newPath,
                                                std::uint64_t knownPrefix,
                                                std::uint64_t knownSuffix, std::uint64_t maxBytes);

}  // namespace quarto::update

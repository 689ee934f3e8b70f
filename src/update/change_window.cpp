/*
 * Finds the one differing stretch of two texts or two files as the longest common start and then
 * the longest common end of the rest, and adds context around it. Both forms share FillContext,
 * which is given a reader for the old text, so strings and files have their context taken in the
 * same way. The common end is sought only in what the common start leaves of the shorter text, so
 * the two never overlap.
 */
#include "update/change_window.h"

#include <algorithm>

#include "store/entry_span.h"

namespace quarto::update {

namespace {

constexpr std::uint64_t kBlockBytes = 1 << 16;

// Fills in the context around a window whose common start and end are known.
template <typename ReadOld>
bool FillContext(ChangeWindow& window, std::uint64_t oldSize, std::uint64_t suffix,
                 const ReadOld& readOld) {
  // Up to kChangeContextBytes before offset, stopping at the text's start: an offset of 10 takes
  // bytes 0 to 10.
  const std::uint64_t beforeStart =
      window.offset > kChangeContextBytes ? window.offset - kChangeContextBytes : 0;
  // The common end begins here in the old text; at most kChangeContextBytes of it is taken.
  const std::uint64_t afterStart = oldSize - suffix;
  const std::uint64_t afterEnd = afterStart + std::min<std::uint64_t>(suffix, kChangeContextBytes);
  // Both sides are read from the old text; they lie in the common parts, so the new text holds the
  // same bytes.
  return readOld(beforeStart, window.offset, window.before) &&
         readOld(afterStart, afterEnd, window.after);
}

}  // namespace

ChangeWindow ChangeWindowOfTexts(std::string_view oldText, std::string_view newText) {
  const std::size_t shorter = std::min(oldText.size(), newText.size());
  std::size_t prefix = 0;
  while (prefix < shorter && oldText[prefix] == newText[prefix])
    ++prefix;
  std::size_t suffix = 0;
  // Bounded by what the prefix leaves of the shorter text. For "abc" against "abbc", the prefix is
  // 2 and the suffix stops at 1, so removed is empty and inserted is "b".
  while (suffix < shorter - prefix &&
         oldText[oldText.size() - 1 - suffix] == newText[newText.size() - 1 - suffix]) {
    ++suffix;
  }
  ChangeWindow window;
  window.offset = prefix;
  window.removed = oldText.substr(prefix, oldText.size() - prefix - suffix);
  window.inserted = newText.substr(prefix, newText.size() - prefix - suffix);
  // The reader's result is dropped, since substrings of a view in range cannot fail.
  FillContext(window, oldText.size(), suffix,
              [&](std::uint64_t begin, std::uint64_t end, std::string& out) {
                out = oldText.substr(begin, end - begin);
                return true;
              });
  return window;
}

std::optional<ChangeWindow> ChangeWindowOfFiles(const std::string& oldPath,
                                                const std::string& newPath,
                                                std::uint64_t knownPrefix,
                                                std::uint64_t knownSuffix, std::uint64_t maxBytes) {
  store::ByteFile oldFile;
  store::ByteFile newFile;
  if (!oldFile.Open(oldPath) || !newFile.Open(newPath)) return std::nullopt;
  const std::uint64_t oldSize = oldFile.Size();
  const std::uint64_t newSize = newFile.Size();
  const std::uint64_t shorter = std::min(oldSize, newSize);
  std::string oldBlock;
  std::string newBlock;

  // The known prefix is clamped to the shorter file, and comparison resumes from there.
  std::uint64_t prefix = std::min(knownPrefix, shorter);
  while (prefix < shorter) {
    const std::uint64_t end = std::min(shorter, prefix + kBlockBytes);
    if (!oldFile.Read({prefix, end}, oldBlock) || !newFile.Read({prefix, end}, newBlock)) {
      return std::nullopt;
    }
    const auto differ = std::ranges::mismatch(oldBlock, newBlock);
    // The prefix grows by the bytes matched in this block; a mismatch ends the search.
    prefix += static_cast<std::uint64_t>(differ.in1 - oldBlock.begin());
    if (differ.in1 != oldBlock.end()) break;
  }

  const std::uint64_t room = shorter - prefix;
  std::uint64_t suffix = std::min(knownSuffix, room);
  while (suffix < room) {
    const std::uint64_t length = std::min(room - suffix, kBlockBytes);
    // Each block ends suffix bytes before each file's end and is compared backwards from its last
    // byte.
    const std::uint64_t oldEnd = oldSize - suffix;
    const std::uint64_t newEnd = newSize - suffix;
    if (!oldFile.Read({oldEnd - length, oldEnd}, oldBlock) ||
        !newFile.Read({newEnd - length, newEnd}, newBlock)) {
      return std::nullopt;
    }
    const auto differ = std::mismatch(oldBlock.rbegin(), oldBlock.rend(), newBlock.rbegin());
    suffix += static_cast<std::uint64_t>(differ.first - oldBlock.rbegin());
    if (differ.first != oldBlock.rend()) break;
  }

  ChangeWindow window;
  window.offset = prefix;
  const std::uint64_t removedEnd = oldSize - suffix;
  const std::uint64_t insertedEnd = newSize - suffix;
  // Checked before the window's bytes are read, so an overlarge change reads nothing more; context
  // is not counted.
  if ((removedEnd - prefix) + (insertedEnd - prefix) > maxBytes) return std::nullopt;
  const auto readOld = [&oldFile](std::uint64_t begin, std::uint64_t end, std::string& out) {
    return oldFile.Read({begin, end}, out);
  };
  if (!readOld(prefix, removedEnd, window.removed) ||
      !newFile.Read({prefix, insertedEnd}, window.inserted) ||
      !FillContext(window, oldSize, suffix, readOld)) {
    return std::nullopt;
  }
  return window;
}

}  // namespace quarto::update

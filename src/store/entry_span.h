// Finds the exact bytes one entry occupies in its file, from its "@" to just after its closing
// delimiter, so that an update removes that entry and nothing else. The entry is found again by
// the line of its header and the length of its header, and recognised by its key: when the file
// no longer holds that entry there, nothing is found and the caller refuses the change.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "store/entry_type_table.h"

namespace quarto::store {

// Bytes [begin, end) of a file.
struct ByteRange {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;

  bool Empty() const { return end <= begin; }
  std::uint64_t Size() const { return Empty() ? 0 : end - begin; }
  bool operator==(const ByteRange&) const = default;
};

// Reads any bytes of a file at any offset. Every read is checked: a failed or short read makes
// Read() false and sets Failed().
class ByteFile {
 public:
  // False when the file cannot be opened or its size cannot be told.
  bool Open(const std::string& path);
  std::uint64_t Size() const { return size_; }
  bool Failed() const { return failed_; }

  // Replaces `out` with the bytes of `range`, which must lie within the file.
  bool Read(ByteRange range, std::string& out);

 private:
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, FileCloser> file_;
  std::uint64_t size_ = 0;
  bool failed_ = false;
};

// Where an entry stands: `begin` is the offset of its "@", `end` the offset just after its
// closing delimiter. An entry the file ends inside ends after its last character.
using EntrySpan = ByteRange;

// Finds the entry whose header stands on line `headerLine` (1-based), `headerTail` characters
// from the line's end (tabs counted as blanks, trailing blanks left out; 0, or a length that does
// not lead to an "@", takes the line's first "@"), and whose key, blanks removed, is `key`.
// The end is decided exactly as the reader decides it, with `entryTypes` the types whose header
// ends an entry left open. Nothing when the file cannot be read, has no such line, or names
// another key there: the file changed since the entry was read. `lineOffset`, when a scan of this
// very version of the file told it, is where that line begins: the line is read there instead of
// after every line before it, with the same result.
std::optional<EntrySpan> LocateEntrySpan(const std::string& path, const EntryTypeTable& entryTypes,
                                         std::int32_t headerLine, std::size_t headerTail,
                                         std::string_view key,
                                         std::optional<std::uint64_t> lineOffset = std::nullopt);

// The offset of the same entry's "@", checked the same way: where new entries go that are
// inserted before it.
std::optional<std::uint64_t> LocateEntryStart(
    const std::string& path, std::int32_t headerLine, std::size_t headerTail, std::string_view key,
    std::optional<std::uint64_t> lineOffset = std::nullopt);

}  // namespace quarto::store

#include "store/entry_span.h"

#include <algorithm>
#include <limits>

#include "common/text.h"
#include "store/entry.h"
#include "store/entry_end.h"
#include "store/reader.h"
#include "store/reading_state.h"

namespace quarto::store {

namespace {

constexpr std::size_t kBackChunk = 4096;

bool IsLineBlank(char c) {
  return c == text::kBlank || c == text::kTab;
}

bool IsSpace(char c) {
  return IsLineBlank(c) || c == '\r' || c == '\n';
}

// The length of `line` without its trailing blanks and tabs.
std::size_t TrimmedLength(std::string_view line) {
  std::size_t length = line.size();
  while (length > 0 && IsLineBlank(line[length - 1]))
    --length;
  return length;
}

// The scanner shows a nameless entry under a placeholder key; either form names it.
bool KeyMatches(std::string_view found, std::string_view key) {
  if (found == key) return true;
  return found.empty() && key == kUnNamedKey;
}

// The header being looked for, read from the file that stands just after its line.
struct HeaderPlace {
  std::string header;    // from the "@" on, tabs as blanks, no trailing blanks
  std::uint64_t at = 0;  // the offset of the "@"
};

// Reads up to line `headerLine` (or only that line, where it is known to begin) and picks out
// the header `headerTail` characters from its end, as the scanner picks out a header on a saved
// line.
std::optional<HeaderPlace> FindHeader(ReadingState& state, const std::string& path,
                                      std::int32_t headerLine, std::size_t headerTail,
                                      std::optional<std::uint64_t> lineOffset) {
  if (headerLine < 1 || !state.Open(path)) return std::nullopt;
  std::string line;
  if (lineOffset) {
    if (!state.bibText.Seek(*lineOffset) || !state.bibText.ReadLine(line)) return std::nullopt;
    state.lineCounter = headerLine;
  }
  while (state.lineCounter < headerLine) {
    if (!state.bibText.ReadLine(line)) return std::nullopt;
    ++state.lineCounter;
  }
  if (state.bibText.Failed()) return std::nullopt;
  std::replace(line.begin(), line.end(), text::kTab, text::kBlank);
  line.resize(TrimmedLength(line));
  std::size_t at = std::string::npos;
  if (headerTail > 0 && headerTail <= line.size() && line[line.size() - headerTail] == '@') {
    at = line.size() - headerTail;
  } else {
    at = line.find('@');
  }
  if (at == std::string::npos) return std::nullopt;
  return HeaderPlace{line.substr(at), state.bibText.LastLineOffset() + at};
}

// The offset just after the last byte in [from, to) that is not a blank or a line end; `from`
// itself when there is none.
std::optional<std::uint64_t> AfterLastNonSpace(ByteFile& file, std::uint64_t from,
                                               std::uint64_t to) {
  std::string chunk;
  while (to > from) {
    const std::uint64_t start = to - std::min<std::uint64_t>(to - from, kBackChunk);
    if (!file.Read({start, to}, chunk)) return std::nullopt;
    for (std::size_t i = chunk.size(); i > 0; --i) {
      if (!IsSpace(chunk[i - 1])) return start + i;
    }
    to = start;
  }
  return from;
}

}  // namespace

bool ByteFile::Open(const std::string& path) {
  failed_ = false;
  size_ = 0;
  file_.reset(std::fopen(path.c_str(), "rb"));
  if (file_ == nullptr) return false;
  if (std::fseek(file_.get(), 0, SEEK_END) != 0) return false;
  const long size = std::ftell(file_.get());
  if (size < 0) return false;
  size_ = static_cast<std::uint64_t>(size);
  return true;
}

bool ByteFile::Read(ByteRange range, std::string& out) {
  out.clear();
  if (file_ == nullptr || failed_ || range.end > size_ ||
      range.begin > static_cast<std::uint64_t>(std::numeric_limits<long>::max())) {
    failed_ = true;
    return false;
  }
  if (range.Empty()) return true;
  out.resize(range.Size());
  if (std::fseek(file_.get(), static_cast<long>(range.begin), SEEK_SET) != 0 ||
      std::fread(out.data(), 1, out.size(), file_.get()) != out.size()) {
    out.clear();
    failed_ = true;
    return false;
  }
  return true;
}

std::optional<std::uint64_t> LocateEntryStart(const std::string& path, std::int32_t headerLine,
                                              std::size_t headerTail, std::string_view key,
                                              std::optional<std::uint64_t> lineOffset) {
  ReadingState state;
  std::optional<HeaderPlace> place = FindHeader(state, path, headerLine, headerTail, lineOffset);
  if (!place) return std::nullopt;
  const HeaderParts parts = TakeHeaderApart(place->header, state);
  Entry entry;
  SetTypeAndKey(entry, place->header, parts);
  if (state.bibText.Failed() || !KeyMatches(entry.key, key)) return std::nullopt;
  return place->at;
}

std::optional<EntrySpan> LocateEntrySpan(const std::string& path, const EntryTypeTable& entryTypes,
                                         std::int32_t headerLine, std::size_t headerTail,
                                         std::string_view key,
                                         std::optional<std::uint64_t> lineOffset) {
  ReadingState state;
  state.entryTypes = &entryTypes;
  std::optional<HeaderPlace> place = FindHeader(state, path, headerLine, headerTail, lineOffset);
  if (!place) return std::nullopt;
  Entry entry;
  EntryEndFinder finder;
  finder.SkipEntry(place->header, state, &entry);
  if (state.bibText.Failed() || !KeyMatches(entry.key, key)) return std::nullopt;

  // The finder leaves what follows the entry on its last line, trimmed, as the pending line: a
  // tail of that line (the whole of it when it opens the next entry, this one's closer missing).
  // Everything before it was consumed by the entry, which therefore ends after the last
  // character consumed that is not a blank (its closing delimiter, as a rule).
  ByteFile file;
  std::string lastLine;
  const ByteRange lastLineRange{state.bibText.LastLineOffset(), state.bibText.Offset()};
  if (!file.Open(path) || !file.Read(lastLineRange, lastLine)) return std::nullopt;
  if (!lastLine.empty() && lastLine.back() == '\n') {
    lastLine.pop_back();
    if (!lastLine.empty() && lastLine.back() == '\r') lastLine.pop_back();
  }
  const std::size_t kept = TrimmedLength(lastLine);
  if (state.pendingLine.size() > kept) return std::nullopt;
  const std::uint64_t consumedEnd = lastLineRange.begin + kept - state.pendingLine.size();
  if (consumedEnd <= place->at) return std::nullopt;
  const std::optional<std::uint64_t> end = AfterLastNonSpace(file, place->at, consumedEnd);
  if (!end) return std::nullopt;
  return EntrySpan{place->at, *end};
}

}  // namespace quarto::store

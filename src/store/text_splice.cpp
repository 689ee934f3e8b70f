#include "store/text_splice.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/text.h"
#include "store/line_reader.h"

namespace quarto::store {

namespace {

constexpr std::uint64_t kChunk = 64 * 1024;
constexpr std::uint64_t kLineChunk = 4096;

bool IsLineBlank(char c) {
  return c == text::kBlank || c == text::kTab;
}

// What stands on a line before an offset.
struct LineHead {
  bool blank = true;      // nothing but blanks since the line's start
  std::uint64_t pos = 0;  // blank: the line's start; otherwise just after its last non-blank
};

// Where the first line begins: after a UTF-8 byte-order mark, as the reader reads it, so that
// the mark stays at the file's start whatever happens to the entry after it.
std::optional<std::uint64_t> TextStart(ByteFile& file) {
  const std::uint64_t markSize = LineReader::kByteOrderMark.size();
  if (file.Size() < markSize) return 0;
  std::string start;
  if (!file.Read({0, markSize}, start)) return std::nullopt;
  return start == LineReader::kByteOrderMark ? markSize : 0;
}

// `textStart` is where the first line begins.
std::optional<LineHead> HeadBefore(ByteFile& file, std::uint64_t offset, std::uint64_t textStart) {
  std::string chunk;
  std::uint64_t to = offset;
  while (to > textStart) {
    const std::uint64_t start = to - std::min(to - textStart, kLineChunk);
    if (!file.Read({start, to}, chunk)) return std::nullopt;
    for (std::size_t i = chunk.size(); i > 0; --i) {
      const char c = chunk[i - 1];
      if (c == '\n') return LineHead{true, start + i};
      if (!IsLineBlank(c)) return LineHead{false, start + i};
    }
    to = start;
  }
  return LineHead{true, textStart};
}

// What follows an offset on its line once blanks are passed.
struct LineRest {
  bool blank = true;              // only blanks up to the line's end (or the text's end)
  std::uint64_t pos = 0;          // the line end, the text's end, or the first non-blank
  std::uint64_t lineEndSize = 0;  // 1 for LF, 2 for CR LF, 0 at the end of the text
};

std::optional<LineRest> RestAfter(ByteFile& file, std::uint64_t offset) {
  std::string chunk;
  std::uint64_t from = offset;
  while (from < file.Size()) {
    // One byte more than is looked at, to see the LF after a CR.
    const std::uint64_t to = std::min(file.Size(), from + kLineChunk + 1);
    if (!file.Read({from, to}, chunk)) return std::nullopt;
    const std::size_t looked = std::min<std::size_t>(chunk.size(), kLineChunk);
    for (std::size_t i = 0; i < looked; ++i) {
      const char c = chunk[i];
      if (IsLineBlank(c)) continue;
      const std::uint64_t pos = from + i;
      if (c == '\n') return LineRest{true, pos, 1};
      if (c == '\r' && i + 1 < chunk.size() && chunk[i + 1] == '\n') return LineRest{true, pos, 2};
      if (c == LineReader::kCtrlZ) return LineRest{true, pos, 0};
      return LineRest{false, pos, 0};
    }
    from += looked;
  }
  return LineRest{true, file.Size(), 0};
}

// True when the line starting at `lineStart` follows a line of nothing but blanks (or, when
// `fileStartCounts`, opens the file, whose first line begins at `textStart`): an entry there is
// set apart from what precedes it.
std::optional<bool> SeparatedBefore(ByteFile& file, std::uint64_t lineStart, bool fileStartCounts,
                                    std::uint64_t textStart) {
  if (lineStart <= textStart) return fileStartCounts;
  const std::uint64_t from = lineStart - std::min(lineStart - textStart, kLineChunk);
  std::string chunk;
  if (!file.Read({from, lineStart}, chunk)) return std::nullopt;
  if (chunk.empty() || chunk.back() != '\n') return false;
  std::size_t i = chunk.size() - 1;
  if (i > 0 && chunk[i - 1] == '\r') --i;
  while (i > 0 && IsLineBlank(chunk[i - 1]))
    --i;
  return i == 0 ? from == textStart : chunk[i - 1] == '\n';
}

// Where the file's text ends: at its first Ctrl-Z, as for the reader, or at its physical end.
std::optional<std::uint64_t> TextEnd(ByteFile& file) {
  std::string chunk;
  for (std::uint64_t from = 0; from < file.Size(); from += kChunk) {
    if (!file.Read({from, std::min(file.Size(), from + kChunk)}, chunk)) return std::nullopt;
    const void* ctrlZ = std::memchr(chunk.data(), LineReader::kCtrlZ, chunk.size());
    if (ctrlZ != nullptr) return from + (static_cast<const char*>(ctrlZ) - chunk.data());
  }
  return file.Size();
}

// Without `placesNewText` the insertion point is left as it is: finding the end of the text would
// read the whole file for nothing.
std::optional<SpliceCut> Resolve(ByteFile& file, const SplicePlan& plan,
                                 bool placesNewText = true) {
  if (plan.removed.end > file.Size() || (plan.insertAt && *plan.insertAt > file.Size())) {
    return std::nullopt;
  }
  const std::optional<std::uint64_t> textStart = TextStart(file);
  if (!textStart) return std::nullopt;
  SpliceCut cut;
  // New text that takes the removed entry's place keeps the lines around it exactly as they were;
  // an entry only taken out, or only put in, keeps the entries around it one empty line apart
  // where they were so.
  const bool inPlace = !plan.removed.Empty() && plan.insertAt &&
                       plan.removed.begin <= *plan.insertAt && *plan.insertAt <= plan.removed.end;
  if (!plan.removed.Empty()) {
    const std::optional<LineHead> head = HeadBefore(file, plan.removed.begin, *textStart);
    const std::optional<LineRest> rest = RestAfter(file, plan.removed.end);
    if (!head || !rest) return std::nullopt;
    cut.removed.begin = rest->blank ? head->pos : plan.removed.begin;
    cut.removed.end = rest->pos;
    // Nothing but blanks would remain: the line goes with its line end.
    if (head->blank && rest->blank) {
      cut.removed.end += rest->lineEndSize;
      if (!inPlace && rest->lineEndSize > 0) {
        // Set apart before and followed by an empty line: that line goes too.
        const std::optional<bool> separated =
            SeparatedBefore(file, cut.removed.begin, true, *textStart);
        const std::optional<LineRest> next = RestAfter(file, cut.removed.end);
        if (!separated || !next) return std::nullopt;
        if (*separated && next->blank && next->lineEndSize > 0) {
          cut.removed.end = next->pos + next->lineEndSize;
        }
      }
    }
  }

  if (!placesNewText) return cut;
  std::uint64_t insertAt = 0;
  if (plan.insertAt) {
    insertAt = *plan.insertAt;
  } else {
    const std::optional<std::uint64_t> end = TextEnd(file);
    if (!end) return std::nullopt;
    insertAt = *end;
  }
  const std::optional<LineHead> before = HeadBefore(file, insertAt, *textStart);
  if (!before) return std::nullopt;
  if (before->blank) insertAt = before->pos;
  if (!cut.removed.Empty() && cut.removed.begin <= insertAt && insertAt <= cut.removed.end) {
    insertAt = cut.removed.begin;
  }
  cut.insertAt = insertAt;
  if (plan.insertAt && !inPlace && before->blank) {
    const std::optional<bool> separated = SeparatedBefore(file, insertAt, false, *textStart);
    if (!separated) return std::nullopt;
    cut.emptyLineAfter = *separated;
  }
  return cut;
}

// `range` without the bytes of `removed`: up to two pieces, empty ones left out.
std::vector<ByteRange> Without(ByteRange range, ByteRange removed) {
  std::vector<ByteRange> pieces;
  if (removed.Empty() || removed.end <= range.begin || removed.begin >= range.end) {
    if (!range.Empty()) pieces.push_back(range);
    return pieces;
  }
  const ByteRange left{range.begin, std::max(range.begin, removed.begin)};
  const ByteRange right{std::min(range.end, removed.end), range.end};
  if (!left.Empty()) pieces.push_back(left);
  if (!right.Empty()) pieces.push_back(right);
  return pieces;
}

// The bytes of `pieces` of the file at `path`, open as `file`, in order: copied by the sink
// itself where it can, so that a large file's text does not pass through this program.
bool Copy(const std::string& path, ByteFile& file, const std::vector<ByteRange>& pieces,
          TextSink& sink) {
  std::string chunk;
  for (const ByteRange& piece : pieces) {
    if (piece.end > file.Size()) return false;
    if (const std::optional<bool> copied = sink.CopyFileBytes(path, piece.begin, piece.end)) {
      if (!*copied) return false;
      continue;
    }
    for (std::uint64_t from = piece.begin; from < piece.end; from += kChunk) {
      if (!file.Read({from, std::min(piece.end, from + kChunk)}, chunk) || !sink.Write(chunk)) {
        return false;
      }
    }
  }
  return true;
}

// Passes the new entries' text on, putting the line end that must precede it in front of its
// first byte, so that a writer that writes nothing leaves the file's text as it was.
class NewTextSink : public TextSink {
 public:
  NewTextSink(TextSink& out, std::string lineEndBefore)
      : out_(out), lineEndBefore_(std::move(lineEndBefore)) {}

  bool Write(std::string_view text) override {
    if (text.empty()) return true;
    if (!wrote_) {
      wrote_ = true;
      if (!lineEndBefore_.empty() && !out_.Write(lineEndBefore_)) return false;
    }
    last_ = text.back();
    return out_.Write(text);
  }
  std::string_view LineEnd() const override { return out_.LineEnd(); }

  bool Wrote() const { return wrote_; }
  bool EndsLine() const { return last_ == '\n'; }

 private:
  TextSink& out_;
  std::string lineEndBefore_;
  bool wrote_ = false;
  char last_ = 0;
};

// New text always starts a line (the first one may follow a byte-order mark). When the byte at
// `last`, the one before the new text, does not end a line, a line ending goes first: the one
// the text `after` the new text begins with (which is then skipped there, so that no empty line
// appears), else the sink's own.
bool LineEndBeforeNewText(ByteFile& file, std::uint64_t last, std::optional<ByteRange> after,
                          const TextSink& sink, std::string& lineEndBefore,
                          std::uint64_t& tailSkip) {
  const std::optional<std::uint64_t> textStart = TextStart(file);
  if (!textStart) return false;
  // The new text is the first line, just after the byte-order mark.
  if (last + 1 == *textStart) return true;
  std::string bytes;
  if (!file.Read({last, last + 1}, bytes)) return false;
  if (bytes == "\n") return true;
  lineEndBefore = sink.LineEnd();
  if (!after) return true;
  if (!file.Read({after->begin, std::min(after->end, after->begin + 2)}, bytes)) return false;
  if (bytes.starts_with('\n')) {
    lineEndBefore = "\n";
  } else if (bytes == "\r\n") {
    lineEndBefore = bytes;
  }
  if (bytes.starts_with(lineEndBefore)) tailSkip = lineEndBefore.size();
  return true;
}

// The new text in place of exactly the removed bytes, the bytes around them copied as they are.
bool SpliceExactly(const std::string& path, ByteFile& file, const SplicePlan& plan, TextSink& sink,
                   const NewEntriesWriter& writeNewEntries, std::uint64_t* unchangedBytes) {
  if (!writeNewEntries || plan.insertAt != plan.removed.begin || plan.removed.Empty() ||
      plan.removed.end > file.Size()) {
    return false;
  }
  if (unchangedBytes != nullptr) *unchangedBytes = plan.removed.begin;
  return Copy(path, file, Without({0, plan.removed.begin}, {}), sink) && writeNewEntries(sink) &&
         Copy(path, file, Without({plan.removed.end, file.Size()}, {}), sink);
}

}  // namespace

std::optional<SpliceCut> ResolveSplice(const std::string& sourcePath, const SplicePlan& plan) {
  ByteFile file;
  if (!file.Open(sourcePath)) return std::nullopt;
  return Resolve(file, plan);
}

bool SpliceFile(const std::string& sourcePath, const SplicePlan& plan, TextSink& sink,
                const NewEntriesWriter& writeNewEntries, std::uint64_t* unchangedBytes) {
  ByteFile file;
  if (!file.Open(sourcePath)) return false;
  if (plan.exact)
    return SpliceExactly(sourcePath, file, plan, sink, writeNewEntries, unchangedBytes);
  const std::optional<SpliceCut> cut = Resolve(file, plan, static_cast<bool>(writeNewEntries));
  if (!cut) return false;
  if (unchangedBytes != nullptr) {
    *unchangedBytes = cut->removed.Empty() ? file.Size() : cut->removed.begin;
    if (writeNewEntries) *unchangedBytes = std::min(*unchangedBytes, cut->insertAt);
  }
  if (!writeNewEntries) {
    return Copy(sourcePath, file, Without({0, file.Size()}, cut->removed), sink);
  }

  const std::vector<ByteRange> head = Without({0, cut->insertAt}, cut->removed);
  std::vector<ByteRange> tail = Without({cut->insertAt, file.Size()}, cut->removed);
  if (!Copy(sourcePath, file, head, sink)) return false;

  // The new text starts a line. When the head stops inside a line that the removed entry ended,
  // that line's own end closes the head, so the tail does not begin with an empty line.
  std::string lineEndBefore;
  std::uint64_t tailSkip = 0;
  if (!head.empty() &&
      !LineEndBeforeNewText(file, head.back().end - 1,
                            tail.empty() ? std::nullopt : std::optional<ByteRange>(tail.front()),
                            sink, lineEndBefore, tailSkip)) {
    return false;
  }

  NewTextSink newText(sink, lineEndBefore);
  if (!writeNewEntries(newText)) return false;
  if (newText.Wrote()) {
    if (!newText.EndsLine() && !sink.Write(sink.LineEnd())) return false;
    if (cut->emptyLineAfter && !sink.Write(sink.LineEnd())) return false;
    if (tailSkip > 0) tail.front().begin += tailSkip;
  }
  return Copy(sourcePath, file, tail, sink);
}

bool SpliceFileAtPlaces(const std::string& sourcePath, std::span<const SplicePlace> places,
                        TextSink& sink, std::uint64_t* unchangedBytes) {
  ByteFile file;
  if (!file.Open(sourcePath)) return false;
  struct Resolved {
    std::uint64_t cut = 0;
    bool emptyLineAfter = false;
    const SplicePlace* place = nullptr;
  };
  std::vector<Resolved> resolved;
  for (const SplicePlace& place : places) {
    const std::optional<SpliceCut> cut = Resolve(file, {{}, place.insertAt});
    if (!cut) return false;
    resolved.push_back({cut->insertAt, cut->emptyLineAfter, &place});
  }
  if (unchangedBytes != nullptr) {
    *unchangedBytes = file.Size();
    for (const Resolved& r : resolved)
      *unchangedBytes = std::min(*unchangedBytes, r.cut);
  }
  // Text put in at one spot by a later pass lands before the text of the earlier ones there: the
  // end of the file is filled first, then the places from the highest offset down.
  std::stable_sort(resolved.begin(), resolved.end(), [](const Resolved& a, const Resolved& b) {
    if (a.cut != b.cut) return a.cut < b.cut;
    if (!a.place->insertAt || !b.place->insertAt) return a.place->insertAt && !b.place->insertAt;
    return *a.place->insertAt < *b.place->insertAt;
  });

  std::uint64_t copied = 0;  // the file is copied up to here
  for (const Resolved& r : resolved) {
    if (!Copy(sourcePath, file, Without({copied, r.cut}, {}), sink)) return false;
    copied = std::max(copied, r.cut);
    if (!r.place->writeNewEntries) continue;
    // The new text starts a line, as in SpliceFile.
    std::string lineEndBefore;
    std::uint64_t tailSkip = 0;
    const std::optional<ByteRange> after =
        r.cut < file.Size() ? std::optional<ByteRange>(ByteRange{r.cut, file.Size()})
                            : std::nullopt;
    if (r.cut > 0 && !LineEndBeforeNewText(file, r.cut - 1, after, sink, lineEndBefore, tailSkip)) {
      return false;
    }
    NewTextSink newText(sink, lineEndBefore);
    if (!r.place->writeNewEntries(newText)) return false;
    if (newText.Wrote()) {
      if (!newText.EndsLine() && !sink.Write(sink.LineEnd())) return false;
      if (r.emptyLineAfter && !sink.Write(sink.LineEnd())) return false;
      copied = std::min(file.Size(), copied + tailSkip);
    }
  }
  return Copy(sourcePath, file, Without({copied, file.Size()}, {}), sink);
}

}  // namespace quarto::store

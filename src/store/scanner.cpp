#include "store/scanner.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "common/encoding.h"
#include "common/text.h"
#include "store/header_line.h"
#include "store/label_match.h"

namespace quarto::store {

namespace {

constexpr char kBlank = ' ';

// The header found on a saved line: `tail` characters from the end of the line (tabs as
// blanks, trailing blanks removed) when a "@" stands there, otherwise from the line's first "@".
std::string HeaderOnLine(std::string line, std::size_t tail) {
  std::replace(line.begin(), line.end(), text::kTab, kBlank);
  line.resize(text::TrimRight(line).size());
  if (tail > 0 && tail <= line.size() && line[line.size() - tail] == '@') {
    return line.substr(line.size() - tail);
  }
  const std::size_t at = line.find('@');
  return at == std::string::npos ? std::string() : line.substr(at);
}

// True when the line, tabs read as blanks, holds the header text at one of its "@"s.
bool LineHoldsHeader(std::string_view line, std::string_view header) {
  const auto same = [](char inHeader, char inLine) {
    return inHeader == (inLine == text::kTab ? kBlank : inLine);
  };
  for (std::size_t at = line.find('@');
       at != std::string_view::npos && header.size() <= line.size() - at;
       at = line.find('@', at + 1)) {
    if (std::equal(header.begin(), header.end(), line.begin() + static_cast<std::ptrdiff_t>(at),
                   same)) {
      return true;
    }
  }
  return false;
}

// True when every field of `chosen` is declared and no earlier row has its name.
bool NamedOnceAmongDeclared(const FieldNumbers& chosen, const FieldTable& fields) {
  for (std::size_t f = 1; f < chosen.size(); ++f) {
    if (!chosen.test(f)) continue;
    const int row = static_cast<int>(f);
    if (row > fields.DeclaredLength()) return false;
    for (int earlier = 1; earlier < row; ++earlier) {
      if (fields.Row(earlier).name == fields.Row(row).name) return false;
    }
  }
  return true;
}

}  // namespace

Scanner::Scanner(BibFileSet& files, ReadContext& reading, const EntryTypeTable& entryTypes,
                 MessageSink& messages)
    : files_(files), reading_(reading), entryTypes_(entryTypes), messages_(messages) {
  // An entry left open ends where this scan would find the next header.
  reading_.state.entryTypes = &entryTypes_;
}

void Scanner::Report(const std::string& text) {
  if (std::find(reported_.begin(), reported_.end(), text) != reported_.end()) return;
  reported_.push_back(text);
  messages_.ShowError(text);
}

void Scanner::OpenCurrentFile() {
  CompletePartialRead();
  headerLine_.clear();
  bodyPending_ = false;
  headersSeen_ = 0;
  headersCounted_ = false;
  openStamp_.reset();
  headerLineOffset_.reset();
  // What an update said may be kept holds for this opening of that file only.
  const bool kept = kept_ && kept_->file == files_.currentFile;
  const std::uint64_t keptBytes = kept ? kept_->unchangedBytes : 0;
  kept_.reset();
  // Someone else closed the file (an update, a shell, a suspension): any file of the set may
  // have changed meanwhile, whatever the stamps say.
  if (!State().bibText.IsOpen()) {
    for (EntryOffsets& offsets : offsets_) {
      if (!kept || &offsets != &OffsetsOfCurrent()) offsets.Clear();
    }
  }
  const std::string& name = files_.Current().fileName;
  // Every file of the set is read in its own encoding, decided when it is first opened.
  files_.SettleEncoding(files_.currentFile);
  reading_.encoding = files_.Current().encoding;
  if (name.empty()) {
    // Nothing to read: the closed reader reads as an empty file.
    State().bibText.Close();
    State().lineCounter = 0;
    State().pendingLine.clear();
    return;
  }
  if (!State().Open(name)) {
    Report(" Can't open file \"" + name + "\"! ");
    return;
  }
  // What was noted holds only for the very file it was noted in.
  EntryOffsets& offsets = OffsetsOfCurrent();
  const std::optional<FileStamp> stamp = State().bibText.Stamp();
  if (!stamp) {
    offsets.Clear();
    return;
  }
  openStamp_ = stamp;
  if (kept && !offsets.BelongsTo(name, *stamp)) offsets.KeepBefore(keptBytes, *stamp);
  if (!offsets.BelongsTo(name, *stamp)) offsets.Reset(name, *stamp);
  headersCounted_ = true;
}

std::optional<Scanner::HeaderLinePlace> Scanner::CurrentHeaderLinePlace() const {
  if (!openStamp_ || !headerLineOffset_ || headerLine_.empty()) return std::nullopt;
  return HeaderLinePlace{*headerLineOffset_, headerLineNumber_, *openStamp_};
}

void Scanner::KeepOffsetsBefore(const FileStamp& oldStamp, std::uint64_t unchangedBytes) {
  kept_.reset();
  if (OffsetsOfCurrent().BelongsTo(files_.Current().fileName, oldStamp)) {
    kept_ = KeptOffsets{files_.currentFile, unchangedBytes};
  }
}

void Scanner::SetCheckpointInterval(std::uint32_t interval) {
  for (EntryOffsets& offsets : offsets_)
    offsets.SetInterval(interval);
}

std::size_t Scanner::CheckpointBytes() const {
  std::size_t bytes = 0;
  for (const EntryOffsets& offsets : offsets_)
    bytes += offsets.Bytes();
  return bytes;
}

void Scanner::NoteHeader() {
  if (!headersCounted_) return;
  ++headersSeen_;
  const LineReader& reader = State().bibText;
  // The header's line is the last one read, whether the header began it or followed the end
  // of the entry before it.
  OffsetsOfCurrent().Note(headersSeen_, State().lineCounter, reader.LastLineOffset(),
                          reader.Offset(), headerLine_);
}

bool Scanner::JumpTowards(Entry& entry, std::uint32_t target, const EntryFilter& filter) {
  if (filter.Restricts() || !headersCounted_ || target <= entry.number + 1) return false;
  // Every header counts one: the entry before the target lies this many headers on.
  const std::uint64_t wanted = std::uint64_t{headersSeen_} + (target - entry.number - 1);
  EntryOffsets& offsets = OffsetsOfCurrent();
  const EntryCheckpoint* checkpoint = offsets.AtOrBefore(static_cast<std::uint32_t>(
      std::min<std::uint64_t>(wanted, std::numeric_limits<std::uint32_t>::max())));
  if (checkpoint == nullptr || checkpoint->ordinal <= headersSeen_) return false;

  LineReader& reader = State().bibText;
  const std::optional<FileStamp> stamp = reader.Stamp();
  if (!stamp || !offsets.BelongsTo(files_.Current().fileName, *stamp)) {
    offsets.Clear();
    return false;
  }
  // Reading the header's line again leaves the reader just as the scan left it there.
  const LineReader::Mark back = reader.Tell();
  const std::string_view header = offsets.Header(*checkpoint);
  if (!reader.Seek(checkpoint->lineOffset) || !reader.ReadLine(lineBuffer_) ||
      reader.Offset() != checkpoint->resumeOffset || !LineHoldsHeader(lineBuffer_, header)) {
    // The file is not what was noted: forget it and scan on from where the scan stood.
    offsets.Clear();
    reader.Seek(back);
    return false;
  }
  const std::uint32_t passed = checkpoint->ordinal - headersSeen_;
  headerLine_.assign(header);
  headerLineOffset_ = checkpoint->lineOffset;
  headerLineNumber_ = checkpoint->line;
  bodyPending_ = true;
  State().pendingLine.clear();
  State().lineCounter = checkpoint->line;
  headersSeen_ = checkpoint->ordinal;
  entry.position += passed;
  entry.number += passed;
  entry.lineNumber = checkpoint->line;
  ++checkpointJumps_;
  return true;
}

void Scanner::ReportReadFailure() {
  if (State().bibText.Failed()) Report(" Can't read file \"" + files_.Current().fileName + "\"! ");
}

bool Scanner::NextAtLine() {
  ReadingState& state = State();
  if (!state.pendingLine.empty() && state.pendingLine.front() == '@') {
    headerLine_.swap(state.pendingLine);
    state.pendingLine.clear();
    return true;
  }
  state.pendingLine.clear();
  std::string_view line;
  for (;;) {
    // Lines that cannot begin with a header are only counted.
    const LinesPassed passed = PassLinesWithoutAt(state.bibText.Buffered(), linePass_);
    state.bibText.Pass(passed);
    state.lineCounter += passed.lines;
    if (!state.bibText.NextLine(line)) break;
    ++state.lineCounter;
    // Only a line that may hold a header is copied.
    const std::size_t first = line.find_first_not_of(" \t");
    if (first != std::string_view::npos && line[first] == '@') {
      headerLine_.assign(line.substr(first));
      std::replace(headerLine_.begin(), headerLine_.end(), text::kTab, kBlank);
      return true;
    }
  }
  return false;
}

bool Scanner::IsHeader() {
  return IsEntryHeader(headerLine_, entryTypes_);
}

void Scanner::FinishBody() {
  if (!bodyPending_) return;
  bodyPending_ = false;
  endFinder_.SkipEntry(headerLine_, State(), nullptr, EntryEndFinder::Goal::kNextHeader);
}

void Scanner::ReadCurrent(Entry& entry, bool readFields) {
  if (!bodyPending_) return;
  bodyPending_ = false;
  // What a filter read of the entry before left out is there before this one is read over it.
  if (partial_.entry == &entry) CompletePartialRead();
  if (readFields || ReadsFieldsAlways()) {
    reading_.fields.CutToDeclared();
    ReadEntry(entry, headerLine_, /*readFields=*/true, reading_);
  } else {
    endFinder_.SkipEntry(headerLine_, State(), &entry, EntryEndFinder::Goal::kNextHeader);
    text::DecodeInPlace(entry.entryType, reading_.encoding);
    text::DecodeInPlace(entry.key, reading_.encoding);
  }
  // The entry may be all the move reads: a failure inside it is told now, not at the next move.
  ReportReadFailure();
}

void Scanner::ReadForFilter(Entry& entry) {
  if (!bodyPending_ || !filterLooksOnly_) {
    ReadCurrent(entry, /*readFields=*/true);
    return;
  }
  bodyPending_ = false;
  // The header was just found, so nothing is pending: the reader's place and the line count
  // are all it takes to read the entry again.
  partial_.entry = &entry;
  partial_.mark = State().bibText.Tell();
  partial_.line = State().lineCounter;
  partial_.header = headerLine_;
  ReadChosenFields(entry, filterLooks_, filterNamesOnce_);
  ReportReadFailure();
}

void Scanner::ReadChosenFields(Entry& entry, const FieldNumbers& only, bool namesOnce) {
  reading_.fields.CutToDeclared();
  reading_.onlyFields = &only;
  reading_.onlyDeclaredNames = namesOnce;
  reading_.unchosenLines = linePass_;
  ReadEntry(entry, headerLine_, /*readFields=*/true, reading_);
  reading_.onlyFields = nullptr;
  reading_.onlyDeclaredNames = false;
  reading_.unchosenLines = LinePass::kLineByLine;
}

void Scanner::CompletePartialRead() {
  Entry* const entry = partial_.entry;
  if (entry == nullptr) return;
  partial_.entry = nullptr;
  ReadingState& state = State();
  LineReader& reader = state.bibText;
  if (!reader.IsOpen()) return;
  const LineReader::Mark back = reader.Tell();
  const std::int32_t line = state.lineCounter;
  const std::string pending = state.pendingLine;
  if (!reader.Seek(partial_.mark)) return;
  state.lineCounter = partial_.line;
  state.pendingLine.clear();
  reading_.fields.CutToDeclared();
  ReadEntry(*entry, partial_.header, /*readFields=*/true, reading_);
  reader.Seek(back);
  state.lineCounter = line;
  state.pendingLine = pending;
}

bool Scanner::ScanToHeader(const Entry& entry) {
  Operation operation(*this);
  FinishBody();
  for (;;) {
    if (NextAtLine()) {
      // Any other "@" line (a string, a preamble, a comment, an undeclared type unless those
      // are shown) is skipped with the rest of its line.
      if (IsHeader()) {
        bodyPending_ = true;
        // A pending header stands on the line read last, after the end of the entry before it.
        headerLineOffset_ = State().bibText.LastLineOffset();
        headerLineNumber_ = State().lineCounter;
        NoteHeader();
        return true;
      }
      continue;
    }
    headerLineOffset_.reset();
    // The entry read last stays the current one's content: it is read whole before the file
    // is left.
    CompletePartialRead();
    ReportReadFailure();
    if (files_.Linked() && files_.linkIndex < files_.LinkCount()) {
      ++files_.linkIndex;
      files_.currentFile = files_.linkOrder[static_cast<std::size_t>(files_.linkIndex - 1)];
      BibFile& next = files_.Current();
      next.numberStart = countingAll_ ? BibFileSet::kUnknownStart : entry.number;
      next.positionStart = entry.position;
      OpenCurrentFile();
      continue;
    }
    headerLine_.clear();
    return false;
  }
}

bool Scanner::MatchingPass(Entry& entry, const EntryFilter& filter, std::uint32_t start,
                           int& wrapCount, bool secondPass) {
  for (;;) {
    if (!ScanToHeader(entry)) return false;
    ++entry.position;
    entry.lineNumber = State().lineCounter;
    if (entry.position == start) --wrapCount;
    bool passes = true;
    if (filter.Restricts()) {
      ReadForFilter(entry);
      passes = filter.Passes(entry);
      if (passes && completesEntries_) CompletePartialRead();
    }
    if (passes) {
      ++entry.number;
      return true;
    }
    // Back at the entry the search started from: it has been tested, nothing passes.
    if (secondPass && wrapCount < 0) return false;
  }
}

bool Scanner::NextMatching(Entry& entry, const EntryFilter& filter) {
  Operation operation(*this);
  reading_.fields.CutToDeclared();
  // What the filter looks at holds for the whole move.
  filterLooksOnly_ = filter.Restricts() && filter.LooksOnlyAt(filterLooks_);
  filterNamesOnce_ = filterLooksOnly_ && NamedOnceAmongDeclared(filterLooks_, reading_.fields);
  std::uint32_t start = entry.position;
  int wrapCount = 0;
  if (start == 0) {
    start = 1;
    wrapCount = 1;
  }
  bool found = MatchingPass(entry, filter, start, wrapCount, /*secondPass=*/false);
  if (!found) {
    RewindFiles(entry);
    // This pass also ends at the end of the file, which it reaches only when the entry it
    // started from no longer exists.
    found = MatchingPass(entry, filter, start, wrapCount, /*secondPass=*/true);
  }
  if (!found) RewindFiles(entry);
  // Whatever the outcome, the entry left holds every field it has.
  if (completesEntries_) CompletePartialRead();
  return found;
}

void Scanner::RewindFiles(Entry& entry) {
  Operation operation(*this);
  entry.position = 0;
  entry.number = 0;
  if (files_.Linked()) {
    files_.linkIndex = 1;
    files_.currentFile = files_.linkOrder.front();
    files_.Current().numberStart = 0;
    files_.Current().positionStart = 0;
  }
  OpenCurrentFile();
}

void Scanner::RepositionBefore(Entry& entry, std::uint32_t target) {
  Operation operation(*this);
  if (!files_.Linked() || files_.linkIndex <= 1) {
    RewindFiles(entry);
    return;
  }
  const auto fileAt = [this](int linkIndex) -> BibFile& {
    return files_.File(files_.linkOrder[static_cast<std::size_t>(linkIndex - 1)]);
  };
  while (files_.linkIndex > 1 && fileAt(files_.linkIndex).numberStart >= target) {
    --files_.linkIndex;
  }
  if (files_.linkIndex == 1) {
    RewindFiles(entry);
    return;
  }
  files_.currentFile = files_.linkOrder[static_cast<std::size_t>(files_.linkIndex - 1)];
  OpenCurrentFile();
  entry.number = files_.Current().numberStart;
  entry.position = files_.Current().positionStart;
}

bool Scanner::LocateEntry(Entry& entry, std::uint32_t target, bool readFields,
                          std::string_view label, const EntryFilter& filter) {
  Operation operation(*this);
  if (label.empty()) return LocateNumber(entry, target, readFields, filter);
  return LocateLabel(entry, readFields, label, filter);
}

bool Scanner::LocateNumber(Entry& entry, std::uint32_t target, bool readFields,
                           const EntryFilter& filter) {
  if (target == entry.number) return true;
  if (target < entry.number) RepositionBefore(entry, target);
  const std::uint32_t start = entry.number;
  std::uint32_t steps = 0;
  bool found = true;
  // A number that grew by less than one a step has wrapped around past the last entry.
  while (found && entry.number < target && entry.number >= start + steps) {
    JumpTowards(entry, target, filter);
    found = NextMatching(entry, filter);
    ++steps;
    if (found && !filter.Restricts() && ReadsFieldsAlways()) ReadCurrent(entry, readFields);
  }
  FinishLocate(entry, readFields, filter);
  return found;
}

bool Scanner::LocateLabel(Entry& entry, bool readFields, std::string_view label,
                          const EntryFilter& filter) {
  std::uint32_t current = entry.number;
  int wrapCount = 0;
  if (current == 0) {
    current = 1;
    wrapCount = 1;
  }
  bool matched = false;
  // Passing the first entry twice means the starting entry is gone (the file changed): stop
  // instead of going round for ever.
  int wraps = 0;
  std::uint32_t previous = entry.number;
  while (NextMatching(entry, filter)) {
    if (!filter.Restricts() && ReadsFieldsAlways()) ReadCurrent(entry, readFields);
    if (entry.number == current) --wrapCount;
    // The header of an 8-bit file is decoded first: labels are UTF-8 and compared folded.
    const bool matches =
        reading_.encoding == text::Encoding::kUtf8
            ? HeaderMatchesLabel(headerLine_, label)
            : HeaderMatchesLabel(text::DecodeToUtf8(headerLine_, reading_.encoding), label);
    if (matches) {
      matched = true;
      break;
    }
    if (wrapCount < 0) break;
    if (entry.number <= previous && ++wraps > 1) break;
    previous = entry.number;
  }
  FinishLocate(entry, readFields, filter);
  return matched;
}

void Scanner::FinishLocate(Entry& entry, bool readFields, const EntryFilter& filter) {
  if (entry.position == 0) return;
  // Header-only stepping reads fields only at the entry where it stops.
  if (!filter.Restricts() && !ReadsFieldsAlways()) ReadCurrent(entry, readFields);
  if (entry.key.empty()) entry.key = kUnNamedKey;
}

bool Scanner::NextEntryReading(Entry& entry, const FieldNumbers& only) {
  Operation operation(*this);
  if (!ScanToHeader(entry)) return false;
  ++entry.position;
  ++entry.number;
  entry.lineNumber = State().lineCounter;
  bodyPending_ = false;
  if (partial_.entry == &entry) CompletePartialRead();
  ReadChosenFields(entry, only, NamedOnceAmongDeclared(only, reading_.fields));
  ReportReadFailure();
  if (entry.key.empty()) entry.key = kUnNamedKey;
  return true;
}

void Scanner::GoToPosition(Entry& entry, const EntryFilter& filter, std::uint32_t number,
                           std::uint32_t position) {
  Operation operation(*this);
  if (entry.number == number && entry.position == position) return;
  if (entry.position > position) RewindFiles(entry);
  // Every entry counts on the way, so number follows position.
  const PassEveryEntry everyEntry;
  countingAll_ = filter.Restricts();
  entry.number = entry.position;
  if (position > entry.position + 1) {
    LocateEntry(entry, position - 1, /*readFields=*/false, "", everyEntry);
  }
  LocateEntry(entry, position, /*readFields=*/true, "", everyEntry);
  countingAll_ = false;
  entry.number = number;
}

void Scanner::SavePosition(const Entry& entry) {
  BibFile& file = files_.Current();
  const auto relative = [this](std::uint32_t value, std::uint32_t start) {
    if (!files_.Linked() || start == BibFileSet::kUnknownStart) return value;
    return value > start ? value - start : 0;
  };
  file.savedLine = entry.lineNumber;
  file.savedPosition = relative(entry.position, file.positionStart);
  file.savedNumber = relative(entry.number, file.numberStart);
  file.savedHeaderTail = entry.position > 0 ? text::TrimRight(headerLine_).size() : 0;
}

bool Scanner::RestorePosition(Entry& entry, const EntryFilter& filter) {
  Operation operation(*this);
  const BibFile& file = files_.Current();
  if (file.savedPosition == 0 || file.savedNumber == 0) return false;
  OpenCurrentFile();
  // Lines are skipped here, not headers: the count of headers passed is not known.
  headersCounted_ = false;
  ReadingState& state = State();
  std::int32_t lines = 0;
  while (lines < file.savedLine - 1 && state.bibText.ReadLine(lineBuffer_)) {
    ++lines;
  }
  if (state.bibText.ReadLine(lineBuffer_)) {
    ++lines;
    state.pendingLine = HeaderOnLine(lineBuffer_, file.savedHeaderTail);
  }
  state.lineCounter = lines;
  entry.position = file.savedPosition - 1;
  entry.number = file.savedNumber - 1;
  // One scan step re-reads the saved entry from the pending line; every entry counts.
  const PassEveryEntry everyEntry;
  countingAll_ = filter.Restricts();
  const bool found = LocateEntry(entry, file.savedNumber, /*readFields=*/true, "", everyEntry);
  countingAll_ = false;
  return found && entry.position == file.savedPosition;
}

}  // namespace quarto::store

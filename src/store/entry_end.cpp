#include "store/entry_end.h"

#include <algorithm>

#include "common/text.h"
#include "store/header_line.h"
#include "store/reader.h"
#include "store/value_scan.h"

namespace quarto::store {

namespace {

constexpr char kBlank = ' ';
constexpr char kQuote = '"';

// The reader turns tabs into blanks before it looks at a line. Here a tab simply counts as a
// blank wherever blanks are trimmed, which ends at the same place without rewriting every line;
// only the pending line, handed on as text, has its tabs turned into blanks.
bool IsBlank(char c) {
  return c == kBlank || c == text::kTab;
}

}  // namespace

void EntryEndFinder::TrimLeft(char c) {
  std::size_t count = 0;
  while (count < rest_.size() && (rest_[count] == c || (c == kBlank && IsBlank(rest_[count])))) {
    ++count;
  }
  rest_.remove_prefix(count);
}

void EntryEndFinder::TrimRight() {
  std::size_t size = rest_.size();
  while (size > 0 && IsBlank(rest_[size - 1])) {
    --size;
  }
  rest_ = rest_.substr(0, size);
}

void EntryEndFinder::Trim() {
  TrimRight();
  TrimLeft(kBlank);
}

bool EntryEndFinder::Continue(ReadingState& state) {
  while (Empty() && !headerMet_ && state.bibText.NextLine(rest_)) {
    ++state.lineCounter;
    // No blanks at the ends, as the reader prepares a continuation line.
    Trim();
    if (!Empty() && Front() == '@' && BeginsWithEntryHeader(rest_, state.entryTypes)) {
      headerMet_ = true;
      nextHeader_.assign(rest_);
      Clear();
    }
  }
  return headerMet_ || state.bibText.AtEnd();
}

void EntryEndFinder::SkipEntry(std::string_view headerLine, ReadingState& state, Entry* entry,
                               Goal goal) {
  headerMet_ = false;
  header_.assign(headerLine);
  const HeaderParts parts = TakeHeaderApart(header_, state);
  if (entry != nullptr) SetTypeAndKey(*entry, header_, parts);
  if (goal == Goal::kNextHeader && PassToHeaderAhead(state)) {
    state.pendingLine.clear();
    return;
  }
  rest_ = std::string_view(header_).substr(parts.restStart);
  if (!parts.closedInHeader) SkipFields(parts.entryCloser, state);
  Trim();
  state.pendingLine.assign(headerMet_ ? std::string_view(nextHeader_) : rest_);
  std::replace(state.pendingLine.begin(), state.pendingLine.end(), text::kTab, kBlank);
}

void EntryEndFinder::PassLines(const LinesPassed& passed, ReadingState& state) {
  state.bibText.Pass(passed);
  state.lineCounter += passed.lines;
}

bool EntryEndFinder::PassToHeaderAhead(ReadingState& state) {
  if (state.entryTypes == nullptr || header_.find('@', 1) != std::string::npos) return false;
  const EntryTypeTable& types = *state.entryTypes;
  const HeaderTest isHeader = [&types](std::string_view fromAt) {
    return IsEntryHeader(fromAt, types);
  };
  const LinesToHeader ahead = PassToNextHeader(state.bibText.Buffered(), linePass_, isHeader);
  if (!ahead.found) return false;
  PassLines(ahead.passed, state);
  return true;
}

// Goes over text that is not a field as the reader does; true when the entry's closer ended it.
bool EntryEndFinder::SkipUnparsed(char entryCloser, ReadingState& state) {
  UnparsedScan scan;
  for (;;) {
    const std::size_t end = ScanUnparsedPiece(rest_, scan, entryCloser);
    if (end != std::string_view::npos) {
      Drop(end + 1);
      return true;
    }
    Clear();
    if (scan.depth <= 0) return false;
    Continue(state);
    if (Empty()) return false;
  }
}

// The reader's field loop with nothing kept: one name, "=" and value per pass, until the entry's
// closer, the header of the next entry, or the end of the file.
void EntryEndFinder::SkipFields(char entryCloser, ReadingState& state) {
  for (;;) {
    TrimRight();
    TrimLeft(kBlank);
    TrimLeft(',');
    TrimLeft(kBlank);
    // Lines that hold one whole field each leave the loop where it stands now.
    if (Empty() && !headerMet_) {
      PassLines(PassFieldLines(state.bibText.Buffered(), linePass_), state);
    }
    Continue(state);
    TrimLeft(',');
    TrimLeft(kBlank);

    if (!Empty() &&
        (Front() == entryCloser || (entryCloser == 0 && (Front() == '}' || Front() == ')')))) {
      Drop(1);
      return;
    }
    if (Empty()) return;
    const std::size_t equals = FieldNameEquals(rest_);
    if (equals == std::string_view::npos) {
      if (SkipUnparsed(entryCloser, state)) return;
      continue;
    }

    Drop(equals + 1);
    TrimLeft(kBlank);
    Continue(state);
    TrimLeft(kBlank);

    ValueScan scan;
    const char first = Empty() ? '\0' : Front();
    if (first == '{' || first == kQuote) {
      scan.depth = 1;
      scan.closer = first == '{' ? '}' : kQuote;
      scan.delimited = true;
      Drop(1);
    }
    Trim();

    bool fileEnded = false;
    do {
      // The lines inside a group that stays open change nothing but its depth.
      if (Empty() && !headerMet_ && scan.depth > 0) {
        PassLines(
            PassGroupLines(state.bibText.Buffered(), scan.depth, scan.closer == kQuote, linePass_),
            state);
      }
      fileEnded = Continue(state);
      const std::size_t end = ScanValuePiece(rest_, scan);
      if (end == std::string_view::npos) {
        Clear();
      } else {
        Drop(UsedUpTo(end, scan));
      }
    } while (!fileEnded && !scan.ended);

    if (scan.depth < 0) return;
    if (fileEnded && Empty()) return;
  }
}

}  // namespace quarto::store

// Skips over one entry without keeping its values: from its header line to its closing
// delimiter (or to the header of the next entry, when its closer is missing), by the very rules
// the entry reader follows, leaving what follows the end on that
// line as the pending line. Stepping through entries header by header therefore numbers them as
// reading every field would, at the cost of one pass over the bytes and no allocation per line.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "store/entry.h"
#include "store/line_pass.h"
#include "store/reading_state.h"

namespace quarto::store {

class EntryEndFinder {
 public:
  // What a skip must arrive at: the entry's end, where its text ends, or only the next entry's
  // header, when the walk goes on to it and nothing else counts.
  enum class Goal { kEntryEnd, kNextHeader };

  // `headerLine` is the entry's header as the scanner found it, and the file stands just after
  // the line that held it. Reads on to the entry's end and sets the pending line to what follows
  // it there; for kNextHeader, goes straight on to the line of the next header instead where
  // the buffered text shows it (the pending line is then empty). When `entry` is given, its type
  // and key are taken from the header as the reader takes them.
  void SkipEntry(std::string_view headerLine, ReadingState& state, Entry* entry = nullptr,
                 Goal goal = Goal::kEntryEnd);

  // How lines that change nothing but the count are passed; the end is the same every way.
  void SetLinePass(LinePass how) { linePass_ = how; }

 private:
  bool Empty() const { return rest_.empty(); }
  char Front() const { return rest_.front(); }
  void Drop(std::size_t count) { rest_.remove_prefix(std::min(count, rest_.size())); }
  void Clear() { rest_ = {}; }
  void TrimLeft(char c);
  void TrimRight();
  void Trim();
  // Brings in the next non-empty line when nothing is left; returns whether the entry can go on
  // no further: the file has ended, or the line brought in opens the next entry (kept aside).
  bool Continue(ReadingState& state);
  // Passes the buffered lines a line pass takes at once, counting them.
  void PassLines(const LinesPassed& passed, ReadingState& state);
  // Passes the lines up to the next header when the header just taken apart holds no other "@"
  // and the buffered text shows that header (see PassToNextHeader); false otherwise.
  bool PassToHeaderAhead(ReadingState& state);
  void SkipFields(char entryCloser, ReadingState& state);
  bool SkipUnparsed(char entryCloser, ReadingState& state);

  // The part of the current line not yet consumed: the rest of the header, or a line as the
  // file reader holds it in its buffer, which stays there until the next line is read. Lines
  // are looked at where they lie, never copied.
  std::string_view rest_;
  // Reused from entry to entry.
  std::string header_;
  // The header of the next entry, met where this one had not ended.
  bool headerMet_ = false;
  std::string nextHeader_;
  LinePass linePass_ = kFastestLinePass;
};

}  // namespace quarto::store

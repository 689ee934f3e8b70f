// Skips over one entry without keeping its values: from its header line to its closing
// delimiter, by the very rules the entry reader follows, leaving what follows the end on that
// line as the pending line. Stepping through entries header by header therefore numbers them as
// reading every field would, at the cost of one pass over the bytes and no allocation per line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "store/entry.h"
#include "store/reading_state.h"

namespace quarto::store {

class EntryEndFinder {
 public:
  // `headerLine` is the entry's header as the scanner found it, and the file stands just after
  // the line that held it. Reads on to the entry's end and sets the pending line to what follows
  // it there. When `entry` is given, its type and key are taken from the header as the reader
  // takes them.
  void SkipEntry(std::string_view headerLine, ReadingState& state, Entry* entry = nullptr);

 private:
  bool Empty() const { return start_ >= line_.size(); }
  char Front() const { return line_[start_]; }
  std::string_view View() const { return std::string_view(line_).substr(start_); }
  void Drop(std::size_t count);
  void Clear() { start_ = line_.size(); }
  void TrimLeft(char c);
  void TrimRight();
  void Trim();
  // Brings in the next non-empty line when nothing is left; returns whether the file has ended.
  bool Continue(ReadingState& state);
  void SkipFields(char entryCloser, ReadingState& state);

  // The part of the current line not yet consumed starts at start_; both buffers are reused
  // from entry to entry.
  std::string line_;
  std::size_t start_ = 0;
  std::string header_;
};

}  // namespace quarto::store

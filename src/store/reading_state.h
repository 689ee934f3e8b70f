// The reading state shared by the scanner and the entry reader: the open bibliography file,
// the number of lines read from it, and text already read that the next scan must look at first.
#pragma once

#include <cstdint>
#include <string>

#include "store/entry_type_table.h"
#include "store/line_reader.h"

namespace quarto::store {

struct ReadingState {
  LineReader bibText;
  std::int32_t lineCounter = 0;
  std::string pendingLine;
  // The line the entry reader takes in next, kept between lines so that its buffer is reused.
  std::string rawLine;
  // The entry types: a line that opens an entry (EntryTypeTable::OpensEntry) ends an entry left
  // open before it (its closer missing), for the reader and the end finder alike. None: only an
  // entry's closer or the end of the file ends it.
  const EntryTypeTable* entryTypes = nullptr;

  // (Re)opens `path` and resets the counter and the pending line.
  bool Open(const std::string& path) {
    lineCounter = 0;
    pendingLine.clear();
    return bibText.Open(path);
  }
};

}  // namespace quarto::store

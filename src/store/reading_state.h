// The reading state shared by the scanner and the entry reader: the open bibliography file,
// the number of lines read from it, and text already read that the next scan must look at first.
#pragma once

#include <cstdint>
#include <string>

#include "store/line_reader.h"

namespace quarto::store {

struct ReadingState {
  LineReader bibText;
  std::int32_t lineCounter = 0;
  std::string pendingLine;
  // The line the entry reader takes in next, kept between lines so that its buffer is reused.
  std::string rawLine;

  // (Re)opens `path` and resets the counter and the pending line.
  bool Open(const std::string& path) {
    lineCounter = 0;
    pendingLine.clear();
    return bibText.Open(path);
  }
};

}  // namespace quarto::store

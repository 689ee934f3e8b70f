// Which entries count when stepping through the file set. The store knows nothing of search
// patterns: the active pattern reaches the scanner through this small interface.
#pragma once

#include "store/entry.h"

namespace quarto::store {

class EntryFilter {
 public:
  virtual ~EntryFilter() = default;
  // False when every entry passes; the scanner then need not read an entry's fields to decide.
  virtual bool Restricts() const = 0;
  // Decides for an entry whose fields have been read.
  virtual bool Passes(const Entry& entry) const = 0;
};

// Lets every entry pass: no pattern, or the pattern switched off for a while.
class PassEveryEntry : public EntryFilter {
 public:
  bool Restricts() const override { return false; }
  bool Passes(const Entry&) const override { return true; }
};

}  // namespace quarto::store

// The entry clipboard the Edit menu and the entry editor share: the entry last copied or cut, or
// the entries of an Add or an edit that the file could not take, which Paste brings back together.
#pragma once

#include <utility>
#include <vector>

#include "store/entry.h"

namespace quarto::ui {

class EntryClipboard {
 public:
  // Nothing was put there, or only an entry without fields and without a name.
  bool Empty() const {
    return entries_.empty() ||
           (entries_.size() == 1 && entries_.front().slots.empty() && entries_.front().key.empty());
  }
  // What Copy and Cut put there.
  void Hold(const store::Entry& entry) { entries_.assign(1, entry); }
  void HoldAll(std::vector<store::Entry> entries) { entries_ = std::move(entries); }
  void Clear() { entries_.clear(); }

  // In the order Paste writes them.
  std::vector<store::Entry>& Entries() { return entries_; }
  const std::vector<store::Entry>& Entries() const { return entries_; }

 private:
  std::vector<store::Entry> entries_;
};

}  // namespace quarto::ui

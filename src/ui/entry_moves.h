// Moves of the current entry that the Goto commands and the entry lists share: going to an entry
// whose numbers are known, with its fields read, and the "Please wait..." notice shown while an
// active pattern makes a scan read every entry on its way.
#pragma once

#include <cstdint>
#include <string>

#include "ui/browse_context.h"

namespace quarto::ui {

// Makes the entry with these numbers current, its fields read. When the scan stands at or beyond
// it, it goes back first (in link mode to the start of the file that holds it): a scan that
// passed the entry reading its header only has left the previous entry's fields behind.
void MoveToEntry(const BrowseContext& context, std::uint32_t number, std::uint32_t position);

// Shows "Please wait..." for its lifetime when the active pattern restricts the entries.
class PatternWait {
 public:
  explicit PatternWait(const BrowseContext& context);
  ~PatternWait();
  PatternWait(const PatternWait&) = delete;
  PatternWait& operator=(const PatternWait&) = delete;

 private:
  Dialogs& dialogs_;
  bool shown_;
  std::string saved_;
};

}  // namespace quarto::ui

// The scan behind find as you type: reads the entries a few at a time through the program's
// scanner and offers each to the find list. Without an active pattern only the key and the
// fields find looks at are read; with one, whole entries as the pattern's moves read them.
// The texts shown for a match are read again from the file when they are wanted, and the scan
// then goes on from where it was.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "search/find_list.h"
#include "store/entry.h"
#include "store/entry_filter.h"
#include "store/field_table.h"
#include "store/scanner.h"

namespace quarto::search {

class FindScan {
 public:
  // Told of each match the list took: the index it was listed at, where it is and its fields.
  using MatchSeen =
      std::function<void(std::size_t index, FoundPlace place, const FindFields& fields)>;

  // `entry` is the entry the scanner moves; the scan leaves it wherever it stopped.
  FindScan(store::Scanner& scanner, store::Entry& entry, const store::FieldTable& fields,
           const store::EntryFilter& filter);

  // Back to before the first entry.
  void Restart();
  // Reads up to `count` entries on and offers them to `list`. False once the last entry has
  // been read: the scan is over.
  bool Step(FindList& list, int count, const MatchSeen& seen = {});
  // The texts shown for the entry at `place`, read from the file.
  FoundTexts ShownAt(FoundPlace place);
  // Moves the entry to `place`, to be shown elsewhere; the next Step goes on from where the
  // scan stood.
  void StandAt(FoundPlace place);

  // Entries read by Step since the scan was made.
  std::uint64_t EntriesRead() const { return entriesRead_; }

 private:
  // Reads the next entry; false after the last one.
  bool ReadNext();
  void MoveTo(FoundPlace place);

  store::Scanner& scanner_;
  store::Entry& entry_;
  const store::EntryFilter& filter_;
  // The fields find looks at, when the field table declares every one of them.
  store::FieldNumbers looked_;
  bool readsOnlyLooked_ = false;
  // Where the scan stood before a match's texts were read elsewhere.
  std::optional<FoundPlace> resumeAt_;
  std::string folded_;
  std::uint64_t entriesRead_ = 0;
};

// The fields of `entry` find looks at: a missing year is taken from the date.
FindFields FindFieldsOf(const store::Entry& entry);

}  // namespace quarto::search

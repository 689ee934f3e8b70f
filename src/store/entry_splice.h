// Writes an edited entry back into its own text: only the bytes of what the user changed are
// new (a value between its own delimiters, a field added after the last one in the entry's
// style, a field taken out with its comma, the header's type or key); every other byte (the
// unchanged fields, comments, blank lines, line endings, field order) stays as the file holds
// it. Where that cannot be done safely, the caller writes the entry in the writer's layout.
#pragma once

#include <string>
#include <string_view>

#include "store/entry.h"
#include "store/entry_layout.h"
#include "store/entry_text_read.h"
#include "store/writer.h"

namespace quarto::store {

// Why an entry's own text was not kept.
enum class SpliceFallback {
  kNone,
  kHeaderRepaired,       // the reader had to repair the header
  kCloserMissing,        // the text ends without the entry's closer
  kLayoutDisagrees,      // the parts found are not the slots the reader makes
  kDuplicateName,        // a field's name stands twice
  kConcatenatedChanged,  // a changed value is made of "#" pieces or text outside its delimiters
  kUnparsedChanged,      // text that is no field is not the same
  kNoFieldToFollow,      // a field is added to an entry that keeps no field
  kOverlappingChanges,   // two changes would touch the same bytes
  kUnencodable,          // the file's encoding cannot hold a new character (the user was told)
  kReadBackDiffers,      // the new text does not read back as the edited entry
};

// A few words for the debug message: "a changed value is split by #".
std::string_view DescribeFallback(SpliceFallback reason);

struct SpliceResult {
  std::string text;  // the entry's new text, when spliced
  SpliceFallback fallback = SpliceFallback::kNone;
  std::string detail;  // the field or part concerned, when there is one
  bool Spliced() const { return fallback == SpliceFallback::kNone; }
};

// The new text of the entry `text` (mapped as `layout`; the reader made `before` of it) once it
// holds `after`. New values take the writer's path (see PrepareValueForFile). Pure: nothing is
// read back, see SplicedEntryText.
SpliceResult SpliceEditedEntry(std::string_view text, const EntryLayout& layout,
                               const Entry& before, const Entry& after,
                               const WriteContext& context);

// Whether `readBack` holds what `after` holds: type, key, every field's name and value, and the
// text that is no field, in order. Empty when it does; else the first part that differs.
std::string FirstDifference(const Entry& readBack, const Entry& after);

// What an update writes for an edited entry read from `text`: maps it, splices `after` in, and
// reads the new text back with the real reader; any doubt is a fallback.
SpliceResult SplicedEntryText(std::string_view text, const Entry& before, const Entry& after,
                              const EntryTextReading& reading, const WriteContext& context);

}  // namespace quarto::store

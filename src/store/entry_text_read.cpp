/*
 * Reads one entry's text into an Entry through the reader's own ReadEntry, with a fresh reading
 * state holding only that text and the caller's types, fields and encoding.
 */
#include "store/entry_text_read.h"

#include <string>

#include "store/reading_state.h"

namespace quarto::store {

Entry ReadEntryText(std::string_view text, const EntryTextReading& reading) {
  Entry entry;
  ReadingState state;
  state.entryTypes = reading.entryTypes;
  std::string header;
  // Text that cannot be opened or has no first line gives the default Entry, its key left empty.
  if (!state.bibText.OpenText(text) || !state.bibText.ReadLine(header)) return entry;
  state.lineCounter = 1;
  FieldTable fields = reading.fields;
  ReadContext context{state, fields};
  context.encoding = reading.encoding;
  context.translateIn = reading.translateIn;
  ReadEntry(entry, header, /*readFields=*/true, context);
  // A keyless entry gets kUnNamedKey.
  if (entry.key.empty()) entry.key = kUnNamedKey;
  return entry;
}

}  // namespace quarto::store

// Reads one entry from its text in memory with the real reader, as the scanner hands an entry
// to it: the text's first line is the header. What an edit's new text is checked against, and
// how the update reads an entry's own bytes before it changes them.
#pragma once

#include <string_view>

#include "common/encoding.h"
#include "store/entry.h"
#include "store/entry_type_table.h"
#include "store/field_table.h"
#include "store/reader.h"

namespace quarto::store {

// How the file's entries are read: the settings of the scanner's ReadContext.
struct EntryTextReading {
  explicit EntryTextReading(const FieldTable& fieldTable) : fields(fieldTable) {}

  // The declared fields: a copy is read with, so that names the reader appends stay there.
  const FieldTable& fields;
  text::Encoding encoding = text::Encoding::kUtf8;
  ValueTranslator translateIn;
  // A line that opens an entry by this table ends an entry left open; none: only the
  // closer or the end of the text ends it.
  const EntryTypeTable* entryTypes = nullptr;
};

// The entry `text` (from its "@" on) holds, every field read.
Entry ReadEntryText(std::string_view text, const EntryTextReading& reading);

}  // namespace quarto::store

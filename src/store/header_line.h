// What makes a line the header of an entry: an "@", an entry type and its delimiter. The
// scanner stops at such a line, and the reader and the end finder end an entry left open there,
// so an entry whose closer is missing cannot take the entries after it along.
#pragma once

#include <string_view>

#include "store/entry_type_table.h"

namespace quarto::store {

// True when `fromAt`, a line from its "@" on (tabs may still stand in it), names a type that
// opens an entry (EntryTypeTable::OpensEntry) before its delimiter: the first "{" of the line,
// else its first "(". Blanks in the type do not count and letters compare in lower case.
bool IsEntryHeader(std::string_view fromAt, const EntryTypeTable& types);

// True when `line` begins, after blanks and tabs, with such a header. Without a table no line
// does.
bool BeginsWithEntryHeader(std::string_view line, const EntryTypeTable* types);

}  // namespace quarto::store

// The dumps the Dump menu starts: the current entry, a range of entry numbers (all entries
// being the range from 1 on) and the entries an order file names. Each writes to the dump file,
// reports what it wrote and leaves the current entry where it was.
#pragma once

#include <cstdint>

#include "exchange/dump_output.h"
#include "ui/browse_context.h"

namespace quarto::ui {

// Opens the dump file for the next dump: asks for its name when none is set, appends to the
// file an earlier dump of this run started, and otherwise opens it as OpenDumpFile does
// (asking whether to append to or overwrite an existing file). False when the user gave up.
bool OpenForDump(const BrowseContext& context, exchange::DumpOutput& out);

// Writes the current entry (which must be one) to the open dump file.
void DumpCurrent(const BrowseContext& context, exchange::DumpOutput& out);

// Writes the entries numbered `first` to `last` (0: to the last entry) among those the active
// pattern lets pass to the open dump file.
void DumpEntries(const BrowseContext& context, exchange::DumpOutput& out, std::uint32_t first,
                 std::uint32_t last);

// Asks for an order file and writes the entries its lines name, in its order, whatever the
// active pattern; opens the dump file itself once the order file is settled.
void DumpByOrderFile(const BrowseContext& context, exchange::DumpOutput& out);

// Closes the dump file; a failure to get the last of the text onto the disk is reported.
void CloseDumpFile(const BrowseContext& context, exchange::DumpOutput& out);

}  // namespace quarto::ui

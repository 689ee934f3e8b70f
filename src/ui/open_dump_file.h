// Opens the dump file before a dump writes to it: an existing file is appended to or overwritten
// as the user answers, a missing one is created, and a name that cannot be used is asked for
// again.
#pragma once

#include "exchange/dump_output.h"
#include "ui/browse_context.h"

namespace quarto::ui {

// Where the dump file's prompt box opens.
inline constexpr int kDumpPromptRow = 10;
inline constexpr int kDumpPromptColumn = 10;

// Opens context.dumpFile into `out`, completing the name first (full path, the default
// extension when it has none). False when nothing was opened because the user gave up; the
// dump file's name is then empty.
bool OpenDumpFile(const BrowseContext& context, exchange::DumpOutput& out);

}  // namespace quarto::ui

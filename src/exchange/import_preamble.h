// The text an imported file holds before its first entry (comments, @string and @preamble
// lines, free text), copied into a new file that receives the import, without the imported
// file's sort environment: the receiving file gets its own when its settings ask for one.
#pragma once

#include <cstdint>
#include <string>

#include "store/writer.h"

namespace quarto::exchange {

// A sort environment is recognised only when it opens within the file's first lines.
inline constexpr std::int32_t kSortEnvironmentLines = 5;

// Writes lines 1 .. `firstEntryLine` - 1 of `path` to `sink`, each whole and ended with the
// sink's line end, leaving out a sort environment: a line that, lower-cased and without blanks,
// is exactly "\sort{" within the first five lines, and the lines after it up to the one that
// closes its braces. False when the file cannot be read or a write fails.
bool CopyImportPreamble(const std::string& path, std::int32_t firstEntryLine,
                        store::TextSink& sink);

}  // namespace quarto::exchange

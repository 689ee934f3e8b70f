// The text a bibliography holds before its first entry (comments, @string and @preamble lines,
// free text), copied into a new dump file or into a new file that receives an import, optionally
// without the file's sort environment: the receiving file gets its own when its settings ask.
#pragma once

#include <cstdint>
#include <string>

#include "store/writer.h"

namespace quarto::exchange {

// A sort environment is recognised only when it opens within the file's first lines.
inline constexpr std::int32_t kSortEnvironmentLines = 5;

// Writes lines 1 .. `lastLine` of `path` to `sink`, each whole and ended with the sink's line
// end. With `skipSortEnvironment` a sort environment is left out: a line that, lower-cased and
// without blanks, is exactly "\sort{" within the first five lines, and the lines after it up to
// the one that closes its braces. A file that cannot be read gives nothing. False when a write
// failed.
bool CopyPreambleLines(const std::string& path, std::int32_t lastLine, bool skipSortEnvironment,
                       store::TextSink& sink);

}  // namespace quarto::exchange

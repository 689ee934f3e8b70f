// Directory lists (AuxDir, SwapDir, TexInputs) in their canonical form: items separated by ";",
// each a full directory path ending in "/", or for AuxDir lists one of the pseudo locations
// "[bibdir]", "[xms]" and "[ems]".
#pragma once

#include <string>
#include <string_view>

#include "common/environment.h"
#include "common/message_sink.h"

namespace quarto::store {

// Normalises a typed or configured list. Items beginning with "%" name an environment variable
// whose value (split at ":", ";" and blanks) supplies further items. Invalid items are dropped
// and reported under `listName` (" AuxDir: "x" not a valid directory name! ").
std::string NormalizeDirList(std::string_view input, std::string_view listName,
                             const Environment& environment, MessageSink& messages);

}  // namespace quarto::store

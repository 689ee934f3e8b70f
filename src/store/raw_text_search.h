// A quick look at a file's raw bytes that can rule out what a scan of its entries would find:
// whether any entry there may bear a given name. It answers "perhaps" more often than a scan
// would, never "no" where a scan finds one, so an update can skip a scan only when it says no.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quarto::store {

// True when the characters of `text` other than blanks, tabs and line ends (CR, LF) occur in the
// first `end` bytes of the file, one after the other with nothing but blanks, tabs and line ends
// between them, letters A-Z matching a-z. A key the reader takes from a header (its blanks
// removed, perhaps with its continuation line) always occurs so in the file, and a key that
// equals `text` but for letter case therefore gives true. Also true when the file cannot be read
// or `text` is all blanks.
bool MayHoldText(const std::string& path, std::string_view text, std::uint64_t end);

}  // namespace quarto::store

// A quick look at a file's raw bytes that can rule out what a scan of its entries would find:
// whether any entry there may bear a given name, or one that folds to it. It answers "perhaps"
// more often than a scan would, never "no" where a scan finds one, so an update can skip a scan
// only when it says no.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/entry_span.h"

namespace quarto::store {

// True when the characters of `text` other than blanks, tabs and line ends (CR, LF) occur in the
// first `end` bytes of the file, one after the other with nothing but blanks, tabs and line ends
// between them, letters A-Z matching a-z. A key the reader takes from a header (its blanks
// removed, perhaps with its continuation line) always occurs so in the file, and a key that
// equals `text` but for letter case therefore gives true. A key may also fold to `text` (see
// text::AppendFolded) in other bytes, so the answer is true as well when `text` is not plain
// ASCII (a byte of 0x80 or above, a backslash, a brace), when a byte of 0x80 or above stands
// where a key may stand (on a header's line before its first comma, or on the line that carries
// a header's key), and when a backslash or a brace stands where the text's characters were looked
// for. Also true when the file cannot be read or `text` is all blanks.
//
// A key whose characters stand within `passedOver` does not count: an entry about to be replaced
// may bear the name it is stored under again. Keys elsewhere count as before, even where their
// lines begin or end inside it.
bool MayHoldText(const std::string& path, std::string_view text, std::uint64_t end,
                 ByteRange passedOver = {});

}  // namespace quarto::store

// The keys a name beginning like a given one could clash with, found with one label search
// through the file set (the file is read, never held).
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "store/entry.h"
#include "store/scanner.h"

namespace quarto::store {

// The folded keys (see text::AppendFolded) of every entry whose key begins with `prefix`, letter
// case and accents aside. The scan runs on `entry`, which is left before the first entry.
std::set<std::string, std::less<>> FoldedKeysBeginningWith(Scanner& scanner, Entry& entry,
                                                           std::string_view prefix);

}  // namespace quarto::store

#include "store/keys_beginning_with.h"

#include <cstdint>
#include <string>

#include "common/fold.h"
#include "common/text.h"
#include "store/entry_filter.h"
#include "store/label_match.h"

namespace quarto::store {

std::set<std::string, std::less<>> FoldedKeysBeginningWith(Scanner& scanner, Entry& entry,
                                                           std::string_view prefix) {
  std::set<std::string, std::less<>> keys;
  const PassEveryEntry everyEntry;
  scanner.RewindFiles(entry);
  // Anchored at the key's start: the entry type and other text of the header do not count.
  const std::string label = "<" + std::string(prefix);
  std::uint32_t previous = 0;
  while (scanner.LocateEntry(entry, entry.number, false, label, everyEntry)) {
    // Past the last match the search comes round to the first one again.
    if (entry.position <= previous) break;
    previous = entry.position;
    // The header spells the key whole, braces and all ("G{\"o}del31"), which the entry does not.
    keys.insert(text::Folded(text::RemoveBlanks(LabelKeyText(scanner.HeaderLine()))));
  }
  scanner.RewindFiles(entry);
  return keys;
}

}  // namespace quarto::store

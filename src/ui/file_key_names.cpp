#include "ui/file_key_names.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "common/fold.h"
#include "store/entry.h"
#include "store/entry_filter.h"

namespace quarto::ui {

edit::NameTaken FileNamesBeginningWith(const BrowseContext& context, std::string_view base,
                                       std::string_view ownName) {
  // Taken before the search, which may move the entry `ownName` belongs to.
  std::string own = text::Folded(ownName);
  auto names = std::make_shared<std::set<std::string, std::less<>>>();
  const std::uint32_t number = context.entry.number;
  const std::uint32_t position = context.entry.position;
  // The search moves the current entry; it is read again where it stood afterwards.
  store::Entry& entry = context.entry;
  const store::PassEveryEntry everyEntry;
  context.scanner.RewindFiles(entry);
  const std::string label = "<" + std::string(base);
  std::uint32_t previous = 0;
  while (context.scanner.LocateEntry(entry, entry.number, false, label, everyEntry)) {
    // Around the end the search comes back to the first name it found.
    if (entry.position <= previous) break;
    previous = entry.position;
    names->insert(text::Folded(entry.key));
  }
  context.scanner.RewindFiles(entry);
  context.scanner.GoToPosition(entry, context.filter, number, position);
  return [names, own = std::move(own)](std::string_view name) {
    const std::string folded = text::Folded(name);
    return folded != own && names->contains(folded);
  };
}

}  // namespace quarto::ui

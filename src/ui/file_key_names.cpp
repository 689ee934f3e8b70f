#include "ui/file_key_names.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "common/fold.h"
#include "store/keys_beginning_with.h"

namespace quarto::ui {

edit::NameTaken FileNamesBeginningWith(const BrowseContext& context, std::string_view base,
                                       std::string_view ownName) {
  // Taken before the search, which may move the entry `ownName` belongs to.
  std::string own = text::Folded(ownName);
  const std::uint32_t number = context.entry.number;
  const std::uint32_t position = context.entry.position;
  // The search moves the current entry; it is read again where it stood afterwards.
  auto names = std::make_shared<const std::set<std::string, std::less<>>>(
      store::FoldedKeysBeginningWith(context.scanner, context.entry, base));
  context.scanner.GoToPosition(context.entry, context.filter, number, position);
  return [names, own = std::move(own)](std::string_view name) {
    const std::string folded = text::Folded(name);
    return folded != own && names->contains(folded);
  };
}

}  // namespace quarto::ui

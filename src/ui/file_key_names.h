// The entry names of the open file that a generated name could clash with: every key that
// begins like the name to test.
#pragma once

#include <string_view>

#include "edit/generated_key.h"
#include "ui/browse_context.h"

namespace quarto::ui {

// Whether a name that begins with `base` is the name of an entry of the file set, letter case
// and accents aside ("Godel1931" takes "gödel1931"). `ownName`, the name the edited entry has
// in the file, does not count. The current entry is read again where it
// stood.
edit::NameTaken FileNamesBeginningWith(const BrowseContext& context, std::string_view base,
                                       std::string_view ownName);

}  // namespace quarto::ui

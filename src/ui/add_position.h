// The Add menu: where the entries that the add and import commands bring go in a file that is
// not kept sorted - at its end, before or after the current entry, before an entry given by
// number or chosen from the key list, before the first entry, or each in its sorted place.
#pragma once

#include <optional>
#include <string_view>

#include "ui/browse_context.h"
#include "update/update_transaction.h"

namespace quarto::ui {

// Item numbers of the Add menu.
enum AddMenuItem {
  kAddEndOfFile = 1,
  kAddCurrent,
  kAddAfterCurrent,
  kAddNumber,
  kAddBeforeEntry,
  kAddFirstEntry,
  kAddSorted,
  kAddQuit
};

// The menu opens at row 2 under the bar item that called it.
inline constexpr int kAddMenuColumn = 30;     // under " Add "
inline constexpr int kImportMenuColumn = 36;  // under " Imp. "

// Asks where the new entries go; nothing when the user cancelled (Quit, Esc, a cancelled key
// list, or a press on the menu bar, which sets `barPressed` for the caller to hand on). The
// scan is rewound first; the current entry keeps its key and header line, by which "Current" and
// "After Current" find it, but its numbers are those of the rewound scan.
// The menu is the same for both commands; F1 shows the page `helpTopic`.
std::optional<update::InsertionPoint> ChooseAddPosition(const BrowseContext& context,
                                                        int menuColumn, std::string_view helpTopic,
                                                        bool& barPressed);

}  // namespace quarto::ui

/*
 * Asks the user, through a drop-down menu, where new entries go and turns the choice into an
 * update::InsertionPoint: the file's end or start, the sorted place, or before or after an entry
 * found by scanning. ChooseAddPosition loops, so a choice that yields no point (a bad number, an
 * empty entry list) shows the menu again. It shares the context's current entry with the scanner
 * and the entry list, which is why that entry is rewound first and then read back after the list.
 */
#include "ui/add_position.h"

#include <cstdint>
#include <string>

#include "store/entry_filter.h"
#include "ui/entry_lists.h"
#include "ui/widgets/browse_layout.h"
#include "ui/widgets/drop_down_menu.h"
#include "ui/widgets/prompt_box.h"

namespace quarto::ui {

namespace {

constexpr int kMenuRow = 2;
constexpr int kMenuHeight = 10;
constexpr int kMenuWidth = 17;

constexpr PromptBox kNumberBox{.row = 4,
                               .column = 29,
                               .width = 36,
                               .title = "Number",
                               .prompt = " Insert before number ",
                               .maxLength = 6,
                               .fieldWidth = 34};

// Only the place is set; the other fields keep their defaults.
update::InsertionPoint At(update::InsertionPlace place) {
  update::InsertionPoint point;
  point.place = place;
  return point;
}

// Anchors the insertion at the entry's header line and key, with a header tail of 0.
update::InsertionPoint Before(const store::Entry& entry) {
  return {.place = update::InsertionPlace::kBefore,
          .headerLine = entry.lineNumber,
          .headerTail = 0,
          .key = entry.key};
}

// Before the file's first entry, whatever the pattern; the very start of a file without one.
update::InsertionPoint BeforeFirstEntry(const BrowseContext& context) {
  store::Entry first;
  // Ignores the active pattern, so hidden entries still count as first; the number check rejects a
  // scan that stopped on another entry.
  const store::PassEveryEntry everyEntry;
  context.scanner.RewindFiles(first);
  if (context.scanner.LocateEntry(first, 1, /*readFields=*/false, "", everyEntry) &&
      first.number == 1 && first.lineNumber > 0) {
    return Before(first);
  }
  return At(update::InsertionPlace::kStart);
}

// Before the entry with the typed number among those the pattern lets pass. Nothing when the
// user gave no number or the number does not exist (told), and the menu is shown again.
std::optional<update::InsertionPoint> BeforeNumber(const BrowseContext& context) {
  std::string answer;
  AskInBox(context.Prompts(), kNumberBox, answer, edit::DigitsOnly());
  if (answer.empty()) return std::nullopt;
  // The box takes digits only and at most 6 of them, so 999999 is the largest and fits 32 bits;
  // "0" fails the test below and is reported as missing.
  const auto target = static_cast<std::uint32_t>(std::stoul(answer));
  store::Entry found;
  context.scanner.RewindFiles(found);
  if (target > 0 &&
      context.scanner.LocateEntry(found, target, /*readFields=*/false, "", context.filter) &&
      found.number == target) {
    return Before(found);
  }
  context.dialogs.ShowError(" Entry number " + answer + " does not exist! ");
  return std::nullopt;
}

}  // namespace

std::optional<update::InsertionPoint> ChooseAddPosition(const BrowseContext& context,
                                                        int menuColumn, std::string_view helpTopic,
                                                        bool& barPressed) {
  store::Entry& current = context.entry;
  // Taken before RewindFiles, which is handed this same entry.
  const bool hasCurrent = current.position > 0 && current.lineNumber > 0;
  context.scanner.RewindFiles(current);
  MenuDef& menu = context.menus.add;
  menu.helpTopic = helpTopic;
  barPressed = false;
  menuColumn = SpreadColumn(menuColumn, context.screen.Columns());  // under its bar item
  for (;;) {
    context.screen.OpenWindow(MenuFrame(context.colours, context.shadowKind, kMenuRow, menuColumn,
                                        kMenuHeight, kMenuWidth));
    barPressed = DropDownMenu(context.Menus(), menu, kMenuRow, menuColumn, kMenuHeight, kMenuWidth);
    context.screen.CloseWindow();
    // A press on the menu bar ends the choice with no point; barPressed tells the caller to pass
    // it on.
    if (barPressed) return std::nullopt;
    switch (menu.selection) {
      case kAddEndOfFile:
        return At(update::InsertionPlace::kEnd);
      case kAddCurrent:
        // With no current entry, "current" falls back to the file's first entry.
        return hasCurrent ? Before(current) : BeforeFirstEntry(context);
      case kAddAfterCurrent:
        // With no current entry to follow, insertion goes to the very start.
        if (!hasCurrent) return At(update::InsertionPlace::kStart);
        return update::InsertionPoint{.place = update::InsertionPlace::kAfter,
                                      .headerLine = current.lineNumber,
                                      .headerTail = 0,
                                      .key = current.key};
      case kAddNumber:
        if (std::optional<update::InsertionPoint> point = BeforeNumber(context)) return point;
        // Leaves the switch so the menu is shown again.
        break;
      case kAddBeforeEntry: {
        // The list starts from the rewound scan: choosing an entry makes it current.
        const EntryListResult listed = EntryKeyList(context);
        if (!listed.listed) {
          context.dialogs.ShowError(" No entries found! ");
          break;
        }
        // The list was left without choosing an entry: no point.
        if (!listed.changed) return std::nullopt;
        return Before(current);
      }
      case kAddFirstEntry:
        return BeforeFirstEntry(context);
      case kAddSorted:
        return At(update::InsertionPlace::kSorted);
      // Any other selection ends the command with no point.
      default:
        return std::nullopt;
    }
  }
}

}  // namespace quarto::ui

#include "ui/goto_menu.h"

#include <cstdint>
#include <string>

#include "ui/entry_lists.h"
#include "ui/entry_moves.h"
#include "ui/find_entry.h"
#include "ui/help_topics.h"
#include "ui/widgets/browse_layout.h"
#include "ui/widgets/prompt_box.h"

namespace quarto::ui {

namespace {

// The menu opens under the bar's " Goto " item.
constexpr int kMenuRow = 2;
constexpr int kMenuColumn = 16;
constexpr int kMenuWidth = 12;

enum GotoItem { kLabel = 1, kNumber, kEntryList, kOverview, kFirst, kLast, kQuit };

constexpr const char* kNoEntries = " No entries found. ";

// The Label and Number questions' boxes stand on this row.
constexpr int kQuestionRow = 4;

// Asks in a growing box with the title on its top edge; the answer starts empty.
std::string Ask(const BrowseContext& context, const PromptBox& box,
                const edit::ExcludedChars& excluded) {
  std::string answer;
  AskInBox(context.Prompts(), box, answer, excluded);
  return answer;
}

// Goes back to the remembered entry when a failed search has moved the scan away from it.
void ReturnIfMoved(const BrowseContext& context, std::uint32_t number, std::uint32_t position) {
  if (context.entry.position != position) {
    context.scanner.GoToPosition(context.entry, context.filter, number, position);
  }
}

// The next entry from the current one whose header matches `label`, going round the file set.
bool FindLabel(const BrowseContext& context, const std::string& label, std::uint32_t startNumber) {
  store::Entry& entry = context.entry;
  if (context.scanner.LocateEntry(entry, 1, true, label, context.filter)) return true;
  if (startNumber <= 1) return false;
  // Once more from the first entry, for a label that stands before the one we came from.
  context.scanner.RewindFiles(entry);
  return context.scanner.LocateEntry(entry, 1, true, label, context.filter);
}

void GotoLabel(const BrowseContext& context, int& scrollOffset) {
  const std::string label = Ask(context,
                                {.row = kQuestionRow,
                                 .column = 8,
                                 .width = 66,
                                 .title = "Goto Label",
                                 .prompt = " Goto where? ",
                                 .maxLength = 40,
                                 .fieldWidth = 54,
                                 .helpTopic = help_topic::kGotoLabel},
                                EntryNameExcluded());
  if (label.empty()) return;
  const std::uint32_t number = context.entry.number;
  const std::uint32_t position = context.entry.position;
  bool found = false;
  {
    const PatternWait wait(context);
    // A key that is the label itself wins over one that only holds it ("book-minimal" before
    // "inbook-minimal"); an anchored label already says what it wants.
    const bool anchored = label.starts_with('<') || label.ends_with('>');
    found = !anchored && FindLabel(context, "<" + label + ">", number);
    if (!found) {
      ReturnIfMoved(context, number, position);
      found = FindLabel(context, label, number);
    }
  }
  if (found) {
    scrollOffset = 0;
    return;
  }
  context.dialogs.ShowError(" Entry named \"" + label + "\" not found! ");
  ReturnIfMoved(context, number, position);
}

void GotoNumber(const BrowseContext& context, int& scrollOffset) {
  const std::string answer = Ask(context,
                                 {.row = kQuestionRow,
                                  .column = 28,
                                  .width = 32,
                                  .title = "Goto Number",
                                  .prompt = " Goto entry number ",
                                  .maxLength = 6,
                                  .fieldWidth = 30},
                                 edit::DigitsOnly());
  if (answer.empty() || answer.find_first_not_of("0123456789") != std::string::npos) return;
  const auto target = static_cast<std::uint32_t>(std::stoul(answer));
  store::Entry& entry = context.entry;
  if (target == entry.number) return;
  const std::uint32_t number = entry.number;
  const std::uint32_t position = entry.position;
  context.scanner.RewindFiles(entry);
  bool found = false;
  {
    const PatternWait wait(context);
    found = context.scanner.LocateEntry(entry, target, true, "", context.filter);
  }
  // Entry 0 stands before the first entry: there is nothing to arrive at.
  if (found && target > 0 && entry.number == target) {
    scrollOffset = 0;
    return;
  }
  context.dialogs.ShowError(" Tried to go beyond the last entry! ");
  ReturnIfMoved(context, number, position);
}

void GotoFirst(const BrowseContext& context, int& scrollOffset) {
  context.scanner.RewindFiles(context.entry);
  const PatternWait wait(context);
  context.scanner.LocateEntry(context.entry, 1, true, "", context.filter);
  scrollOffset = 0;
}

void GotoLast(const BrowseContext& context, int& scrollOffset) {
  store::Entry& entry = context.entry;
  if (entry.number == 0) context.scanner.RewindFiles(entry);
  std::uint32_t highest = 0;
  std::uint32_t highestPosition = 0;
  {
    const PatternWait wait(context);
    // The walk only finds the last number; the entry there is read whole at the end.
    const store::Scanner::CountingMoves counting(context.scanner);
    // Stepping on past the last entry wraps around to the first: the number stops growing. With
    // a single entry the step lands on the same number, which ends the walk as well.
    while (context.scanner.LocateEntry(entry, entry.number + 1, false, "", context.filter) &&
           entry.number > highest) {
      highest = entry.number;
      highestPosition = entry.position;
    }
  }
  if (highest == 0) {
    context.dialogs.ShowMessage(kNoEntries);
    context.scanner.RewindFiles(entry);
    return;
  }
  // The walk read headers only: going there reads the entry whole.
  MoveToEntry(context, highest, highestPosition);
  scrollOffset = 0;
}

}  // namespace

bool GotoMenu(const BrowseContext& context, int& scrollOffset, bool& patternApplied) {
  MenuDef& menu = context.menus.gotoMenu;
  const int menuColumn = SpreadColumn(kMenuColumn, context.screen.Columns());  // under " Goto "
  const int menuHeight = static_cast<int>(menu.items.size()) + 2;
  context.screen.OpenWindow(
      MenuFrame(context.colours, context.shadowKind, kMenuRow, menuColumn, menuHeight, kMenuWidth));
  const bool barPressed =
      DropDownMenu(context.Menus(), menu, kMenuRow, menuColumn, menuHeight, kMenuWidth);
  context.screen.CloseWindow();
  if (barPressed) return true;

  const int findItem = context.menus.gotoFindItem;
  if (findItem != 0 && menu.selection == findItem) {
    const EntryListResult result = FindEntry(context);
    if (result.changed) scrollOffset = 0;
    return false;
  }
  // The items after Find are numbered as in the menu without it.
  const int item = findItem != 0 && menu.selection > findItem ? menu.selection - 1 : menu.selection;
  switch (item) {
    case kLabel:
      GotoLabel(context, scrollOffset);
      break;
    case kNumber:
      GotoNumber(context, scrollOffset);
      break;
    case kEntryList: {
      const EntryListResult result = EntryKeyList(context);
      if (result.changed) scrollOffset = 0;
      if (!result.listed) context.dialogs.ShowMessage(kNoEntries);
      break;
    }
    case kOverview: {
      const EntryListResult result = OverviewList(context, patternApplied);
      if (!result.listed) context.dialogs.ShowMessage(kNoEntries);
      if (result.changed) scrollOffset = 0;
      break;
    }
    case kFirst:
      GotoFirst(context, scrollOffset);
      break;
    case kLast:
      GotoLast(context, scrollOffset);
      break;
    case kQuit:
    default:
      break;
  }
  return false;
}

}  // namespace quarto::ui

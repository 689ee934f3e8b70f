#include "ui/dump_menu.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/unicode.h"
#include "edit/line_editor.h"
#include "exchange/dump_output.h"
#include "exchange/dump_state.h"
#include "screen/screen.h"
#include "ui/dump_runs.h"
#include "ui/widgets/browse_layout.h"
#include "ui/widgets/choose_list.h"
#include "ui/widgets/drop_down_menu.h"
#include "ui/widgets/prompt_box.h"

namespace quarto::ui {

namespace {

enum DumpItem { kCurrent = 1, kAll, kRange, kOrderFile, kFormat, kMode, kQuit };

// The Dump menu hangs below the bar's " Dump " item; its two sub-menus open further down and to
// the right, over the item that opens them.
constexpr int kMenuRow = 2;
constexpr int kMenuColumn = 43;
constexpr int kMenuWidth = 20;
constexpr int kMenuHeight = 9;
constexpr int kFormatRow = 6;
constexpr int kFormatColumn = kMenuColumn + 2;
constexpr int kModeRow = 8;
constexpr int kModeColumn = kFormatColumn + 2;
constexpr int kModeWidth = 20;

// The Specified fields list: four columns of field names.
constexpr int kFieldColumns = 4;
constexpr int kFieldCellWidth = 18;

// The menu's frame around the menu's items.
int MenuHeight(const MenuDef& menu) {
  return menu.Count() + 2;
}

// A column of the menu and the boxes it opens, moved with the bar's " Dump " item.
int UnderDump(const BrowseContext& context, int column) {
  return UnderBarItem(column, kMenuColumn, context.screen.Columns());
}

// Shows a sub-menu in a window of its own; true when it was left by a press on the bar.
bool ShowSubMenu(const BrowseContext& context, MenuDef& menu, int row, int column, int width) {
  column = UnderDump(context, column);
  context.screen.OpenWindow(
      MenuFrame(context.colours, context.shadowKind, row, column, MenuHeight(menu), width));
  const bool leftOnBar = DropDownMenu(context.Menus(), menu, row, column, MenuHeight(menu), width);
  context.screen.CloseWindow();
  return leftOnBar;
}

// The fields the user marks in the list of field names; none when the list was left with Esc.
std::optional<store::FieldSelection> ChooseSpecifiedFields(const BrowseContext& context,
                                                           const store::FieldSelection& current) {
  ChooseListInput input;
  input.columns = kFieldColumns;
  input.width = kFieldCellWidth;
  input.mode = ChoiceMode::kSeveral;
  for (int field = 1; field <= context.fields.Length(); ++field) {
    input.items.push_back(context.fields.Row(field).name);
    if (current.Holds(field)) input.selected.push_back(field);
  }
  const ChooseListResult result = ChooseList(input, context.Lists());
  if (result.kind != ChooseListResult::Kind::kChosen) return std::nullopt;
  return exchange::SelectFields(result.chosen);
}

bool ChooseFormat(const BrowseContext& context) {
  exchange::DumpState& state = context.dump.state;
  MenuDef& menu = context.menus.dumpFormats;
  menu.selection = state.formatChoice;
  int longest = 0;
  for (const std::string& item : menu.items)
    longest = std::max(longest, text::CellsOf(item));
  if (ShowSubMenu(context, menu, kFormatRow, kFormatColumn, longest + 4)) {
    return true;
  }

  const int chosen = menu.selection;
  const int declared = static_cast<int>(context.dump.formats.rows.size());
  const int specified = 3 + declared;  // after "Full entries", "Labels only" and the formats
  std::optional<store::FieldSelection> selection;
  std::optional<config::KeyJoin> join;
  if (chosen == 1) {
    selection = store::FieldSelection::All();
  } else if (chosen == 2) {
    selection = store::FieldSelection{};
  } else if (chosen < specified) {
    const config::MenuFormat& format =
        context.dump.formats.rows[static_cast<std::size_t>(chosen - 3)];
    selection = exchange::SelectFields(format.fields);
    join = format.join;
  } else if (chosen == specified) {
    selection = ChooseSpecifiedFields(context, state.selection);
  }
  if (selection && (!exchange::SameSelection(*selection, state.selection) || join != state.join)) {
    state.selection = *selection;
    state.join = join;
    state.Restart();
  }
  if (chosen != menu.Count()) state.formatChoice = chosen;
  return false;
}

// Puts the "X" on the item of the current mode.
void MarkMode(MenuDef& menu, bool sortMode) {
  menu.items[0][1] = sortMode ? ' ' : 'X';
  menu.items[1][1] = sortMode ? 'X' : ' ';
}

bool ChooseMode(const BrowseContext& context) {
  exchange::DumpState& state = context.dump.state;
  MenuDef& menu = context.menus.dumpMode;
  if (ShowSubMenu(context, menu, kModeRow, kModeColumn, kModeWidth)) return true;
  // Its last item is Sort, not Quit: leaving it with Esc keeps the mode.
  const bool sortMode = menu.cancelled ? state.sortMode : menu.selection == 2;
  if (sortMode != state.sortMode) {
    state.sortMode = sortMode;
    state.Restart();
  }
  MarkMode(menu, state.sortMode);
  return false;
}

struct Range {
  std::uint32_t first = 1;
  std::uint32_t last = 0;  // 0: to the last entry
  bool valid = false;
};

std::uint32_t NumberOf(const std::string& digits, std::uint32_t empty) {
  if (digits.empty()) return empty;
  const unsigned long long value = std::stoull(digits);
  return static_cast<std::uint32_t>(std::min<unsigned long long>(value, UINT32_MAX));
}

// Asks " From: " and then " To: " in a box below the menu.
Range AskRange(const BrowseContext& context) {
  const PromptBox kBox{.row = kMenuRow + kMenuHeight,
                       .column = UnderDump(context, kMenuColumn),
                       .width = 20,
                       .maxLength = 9,
                       .fieldWidth = 18,
                       .explode = false};
  // Both questions are asked in the one box, the second over the first.
  OpenPromptBox(context.Prompts(), kBox);
  std::string from;
  std::string to;
  AskInOpenBox(context.Prompts(), kBox, " From: ", from, edit::DigitsOnly());
  AskInOpenBox(context.Prompts(), kBox, " To: ", to, edit::DigitsOnly());
  context.screen.CloseWindow();
  Range range;
  range.first = NumberOf(from, 1);
  range.last = NumberOf(to, 0);
  range.valid = (range.last == 0 && range.first >= 1) || range.last >= range.first;
  return range;
}

}  // namespace

bool DumpCommand(const BrowseContext& context) {
  exchange::DumpState& state = context.dump.state;
  MarkMode(context.menus.dumpMode, state.sortMode);
  screen::Screen& screen = context.screen;
  const int menuColumn = UnderDump(context, kMenuColumn);
  screen.OpenWindow(MenuFrame(context.colours, context.shadowKind, kMenuRow, menuColumn,
                              kMenuHeight, kMenuWidth));
  for (;;) {
    if (DropDownMenu(context.Menus(), context.menus.dump, kMenuRow, menuColumn, kMenuHeight,
                     kMenuWidth)) {
      screen.CloseWindow();
      return true;
    }
    const int chosen = context.menus.dump.selection;
    if (chosen == kFormat || chosen == kMode) {
      const bool leftOnBar = chosen == kFormat ? ChooseFormat(context) : ChooseMode(context);
      if (!leftOnBar) continue;
      screen.CloseWindow();
      return true;
    }

    Range range;
    bool goAhead = false;
    switch (chosen) {
      case kCurrent:
        goAhead = context.entry.number > 0;
        if (!goAhead) context.dialogs.ShowError(" Current entry is empty! ");
        break;
      case kAll:
        goAhead = context.dialogs.AskYesNo(" Dump all entries to DumpFile ? ");
        break;
      case kRange:
        range = AskRange(context);
        goAhead = range.valid;
        break;
      case kOrderFile:
        goAhead = true;
        break;
      default:
        break;
    }
    exchange::DumpOutput out;
    // The order-file dump opens the dump file itself once it knows the order file, so that an
    // overwrite never empties the file for a dump that does not happen.
    if (goAhead && chosen != kOrderFile) goAhead = OpenForDump(context, out);
    screen.CloseWindow();
    if (!goAhead) return false;

    switch (chosen) {
      case kCurrent:
        DumpCurrent(context, out);
        break;
      case kAll:
        DumpEntries(context, out, 1, 0);
        break;
      case kRange:
        DumpEntries(context, out, range.first, range.last);
        break;
      default:
        DumpByOrderFile(context, out);
        break;
    }
    CloseDumpFile(context, out);
    return false;
  }
}

}  // namespace quarto::ui

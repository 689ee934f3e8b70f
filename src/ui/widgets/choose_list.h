// The choice list: a framed list of short texts in one or more columns from which the user picks
// one item or several, with the cursor keys, a first letter or the mouse, and which can ask its
// caller for the previous or the next page of a longer list.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "config/colours.h"
#include "screen/keyboard.h"
#include "screen/screen.h"

namespace quarto::ui {

enum class ChoiceMode { kSingle, kSeveral };

// What the list shows and how the user may answer.
struct ChooseListInput {
  // Numbered from 1; each is shown cut to `width` characters. Callers pass at most 255 (the
  // entry key list passes 100), and no more than fit on the screen in `columns` columns.
  std::vector<std::string> items;
  int columns = 1;
  int width = 1;  // characters per item cell
  ChoiceMode mode = ChoiceMode::kSingle;
  // Item numbers that start selected (several choice only; a single choice has no selection).
  std::vector<int> selected;
  bool nextPage = false;  // PgDn may ask for the next page
  // The first number: negative when there is no previous page; otherwise PgUp may ask for the
  // previous page when it is above 1. Shown on the frame with `lastNumber` (0 when not used).
  int firstNumber = 0;
  int lastNumber = 0;
  int cursor = 1;  // the item the cursor starts on
  // A list laid out for the screen's size ends when the size changes, so that its caller lays
  // it out again (kResized).
  bool endOnResize = false;
  // Moves the window from its place at row 3, column 2 by this many rows and columns: a list
  // opened over a window centred on a larger screen keeps its place beside that window.
  int rowShift = 0;
  int columnShift = 0;
};

struct ChooseListResult {
  enum class Kind {
    kChosen,        // Enter, Space in single mode, a click on an item or "[ok]"
    kEscape,        // Esc or the close button
    kPreviousPage,  // PgUp or "[PgUp]" while a previous page exists
    kNextPage,      // PgDn or "[PgDn]" while a next page exists
    kResized        // the screen's size changed (only with endOnResize)
  };
  Kind kind = Kind::kEscape;
  // For kChosen: the selected item numbers in ascending order. A single choice gives exactly the
  // cursor item (none only for an empty list); several choices may give none. For kResized: the
  // cursor item.
  std::vector<int> chosen;
};

// Shows the help page of a topic; may be empty, F1 then does nothing.
using ChooseListHelp = std::function<void(const std::string& topic)>;

// What the list needs from the running program.
struct ChooseListContext {
  screen::Screen& screen;
  screen::Keyboard& keyboard;
  const config::Colours& colours;
  const int& shadowKind;  // read at each list, since it is settled after the colours are known
  ChooseListHelp showHelp;
};

// Opens the list window, lets the user choose and closes the window again.
ChooseListResult ChooseList(const ChooseListInput& input, const ChooseListContext& context);

// Where a cursor that stepped off the items lands: `cursor` is the item number after the step
// (possibly 0 or below, or beyond `count`). Movement wraps around the grid of `columns` columns:
// off the top of a column to its bottom, off the bottom to its top, and a step onto an empty cell
// of the last row on to the top of that column.
int WrapCursor(int cursor, int count, int columns);

// The help topic of a list of this kind; empty when there is none.
std::string ChooseListHelpTopic(const ChooseListInput& input);

// The text on the top right of the frame for the first and last numbers; empty when nothing is
// shown there.
std::string ChooseListPageLabel(const ChooseListInput& input);

// The first entry a list of entries shows: the current one when the list is sticky and an entry
// is current (`currentNumber` above 0), otherwise entry 1.
int FirstListedEntry(bool stickyList, int currentNumber);

}  // namespace quarto::ui

#include "ui/widgets/choose_list.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "common/fold.h"
#include "common/text.h"
#include "common/unicode.h"
#include "common/utf8.h"
#include "screen/frame_glyphs.h"
#include "screen/key_codes.h"

namespace quarto::ui {

namespace {

using config::ColourRole;
namespace keys = screen::keys;
namespace button = screen::button;

// The frame stands at row 3, column 2 unless the caller moves it; the first item one row lower
// and two columns further in.
constexpr int kFrameRow = 3;
constexpr int kFrameColumn = 2;
// Larger lists come close to the screen's edges, where a shadow would not fit.
constexpr int kShadowMaxRows = 15;
constexpr int kShadowMaxWidth = 66;

constexpr std::string_view kAllLabel = "[all]";

// The characters the frame labels are made of, so that a click finds the whole label and
// nothing beside it (the double lines between labels are not in it).
bool InLabelSet(char32_t c) {
  return c == '[' || c == ']' || (c >= 'a' && c <= 'z') || c == 'D' || c == 'P' || c == 'U' ||
         c == screen::glyph::kCloseSquare;
}

enum class Action {
  kNone,
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPreviousPage,
  kNextPage,
  kHelp,
  kSpace,
  kEnter,
  kEsc,
  kSelectAll,
  kClear,
  kFind,  // the cursor to the next item that begins with the key
  kClickItem,
  kResized
};

struct ExtendedKey {
  std::uint8_t second;
  Action action;
};

// Alt+A selects all, Alt+E (erase) and Alt+C (clear) clear the selection.
constexpr ExtendedKey kExtendedKeys[] = {
    {keys::scan::kUp, Action::kUp},
    {keys::scan::kDown, Action::kDown},
    {keys::scan::kLeft, Action::kLeft},
    {keys::scan::kRight, Action::kRight},
    {keys::scan::kHome, Action::kHome},
    {keys::scan::kEnd, Action::kEnd},
    {keys::scan::kPgUp, Action::kPreviousPage},
    {keys::scan::kPgDn, Action::kNextPage},
    {keys::scan::kF1, Action::kHelp},
    {keys::kAltScanCodes['A' - 'A'], Action::kSelectAll},
    {keys::kAltScanCodes['E' - 'A'], Action::kClear},
    {keys::kAltScanCodes['C' - 'A'], Action::kClear},
};

Action ExtendedKeyAction(std::uint8_t second) {
  for (const ExtendedKey& key : kExtendedKeys) {
    if (key.second == second) return key.action;
  }
  return Action::kNone;
}

Action PlainKeyAction(std::uint8_t key) {
  if (key == keys::kEnter) return Action::kEnter;
  if (key == keys::kEsc) return Action::kEsc;
  if (key == keys::kSpace) return Action::kSpace;
  if (key == keys::Ctrl('A')) return Action::kSelectAll;
  if (key == keys::Ctrl('C') || key == keys::Ctrl('U')) return Action::kClear;
  return Action::kFind;
}

Action LabelAction(std::string_view word) {
  if (word == button::kOk) return Action::kEnter;
  if (word == button::kPageUp) return Action::kPreviousPage;
  if (word == button::kPageDown) return Action::kNextPage;
  if (word == button::kErase) return Action::kClear;
  if (word == kAllLabel) return Action::kSelectAll;
  if (word == button::kClose) return Action::kEsc;
  return Action::kNone;
}

// A typed character as items are looked up by it: compared by the folded forms, as Goto Label
// compares, so that "a", "A" and "ä" all find "Ärger", "arger" and "{\"A}rger". A character that
// folds to nothing (a brace) is compared with an item's first character as it is, in either case.
class TypedStart {
 public:
  explicit TypedStart(char32_t typed)
      : small_(text::ToLower(typed)), folded_(text::Folded(text::Utf8Of(typed))) {}

  bool Begins(std::string_view item) const {
    if (item.empty()) return false;
    if (folded_.empty()) return text::ToLower(text::DecodeUtf8At(item, 0).character) == small_;
    return text::Folded(item).starts_with(folded_);
  }

 private:
  char32_t small_;
  std::string folded_;
};

bool HasPreviousPage(const ChooseListInput& input) {
  return input.firstNumber > 1;
}

int Rows(int count, int columns) {
  return count <= 0 ? 1 : (count - 1) / columns + 1;
}

// One run of the list: its geometry, the selection and the cursor, and how they are painted.
class ListRun {
 public:
  ListRun(const ChooseListInput& input, const ChooseListContext& context)
      : input_(input),
        context_(context),
        screen_(context.screen),
        columns_(std::max(1, input.columns)),
        width_(std::max(1, input.width)),
        count_(static_cast<int>(input.items.size())),
        rows_(Rows(count_, columns_)),
        several_(input.mode == ChoiceMode::kSeveral),
        selected_(static_cast<std::size_t>(count_) + 1, false),
        plain_(context.colours.Get(ColourRole::kList, 1)),
        marked_(context.colours.Get(ColourRole::kList, 2)),
        drawnFor_(context.screen.Size()),
        cursor_(std::clamp(input.cursor, 1, std::max(1, count_))) {
    // A single choice has no selection of its own: what it answers is the cursor item.
    if (several_) {
      for (int number : input.selected) {
        if (number >= 1 && number <= count_) selected_[static_cast<std::size_t>(number)] = true;
      }
    }
  }

  ChooseListResult Run() {
    Open();
    ChooseListResult result;
    for (bool done = false; !done;) {
      const Action action = NextAction();
      done = Apply(action, result);
    }
    screen_.CloseWindow();
    return result;
  }

 private:
  int FrameRow() const { return kFrameRow + input_.rowShift; }
  int FrameColumn() const { return kFrameColumn + input_.columnShift; }
  int FirstItemRow() const { return FrameRow() + 1; }
  int FirstItemColumn() const { return FrameColumn() + 2; }
  int FrameWidth() const { return columns_ * width_ + 3; }
  int FrameHeight() const { return rows_ + 2; }
  int ItemRow(int item) const { return FirstItemRow() + (item - 1) / columns_; }
  int ItemColumn(int item) const { return FirstItemColumn() + ((item - 1) % columns_) * width_; }
  // The whole characters of an item that fit in its column's cells.
  std::string_view Shown(int item) const {
    const std::string_view text = input_.items[static_cast<std::size_t>(item - 1)];
    return text.substr(0, text::PrefixFittingCells(text, width_));
  }
  // The cells an item's colour covers: its text, and at least the first cell, so that the cursor
  // stays visible on an empty item.
  int Span(int item) const { return std::max(1, text::CellsOf(Shown(item))); }
  bool IsSelected(int item) const { return selected_[static_cast<std::size_t>(item)]; }
  bool Exists(int item) const { return item >= 1 && item <= count_; }

  void Open() {
    const bool shadow = rows_ <= kShadowMaxRows && columns_ * width_ <= kShadowMaxWidth;
    screen_.OpenWindow(screen::OneColourBox(FrameRow(), FrameColumn(), FrameHeight(), FrameWidth(),
                                            plain_, screen::FrameStyle::kDouble,
                                            shadow ? context_.shadowKind : 0));
    const std::string topRight = ChooseListPageLabel(input_);
    if (!topRight.empty()) screen_.WriteOnFrame(3, plain_, topRight);
    const bool previous = HasPreviousPage(input_);
    if (previous && input_.nextPage) {
      screen_.WriteOnFrame(4, plain_, screen::ButtonRow({button::kPageDown, button::kPageUp}));
    } else if (previous) {
      screen_.WriteOnFrame(4, plain_, button::kPageUp);
    } else if (input_.nextPage) {
      screen_.WriteOnFrame(4, plain_, button::kPageDown);
    }
    const bool mouse = context_.keyboard.MouseEnabled();
    if (mouse) {
      screen_.WriteOnFrame(1, plain_, button::kClose);
      if (several_) screen_.WriteOnFrame(6, plain_, button::kOk);
    }

    for (int item = 1; item <= count_; ++item) {
      screen_.WriteAt(ItemRow(item), ItemColumn(item), Shown(item), plain_);
      if (IsSelected(item)) Paint(item, marked_);
    }
    DrawCursor();
    if (mouse) WaitMouseRelease();
  }

  void Paint(int item, screen::Attr attr) {
    screen_.PaintArea(ItemRow(item), ItemColumn(item), 1, Span(item), attr);
  }
  void PaintFirstCell(int item, screen::Attr attr) {
    screen_.PaintArea(ItemRow(item), ItemColumn(item), 1, 1, attr);
  }

  void DrawCursor() {
    if (!Exists(cursor_)) return;
    if (several_) {
      PaintFirstCell(cursor_, screen::kInverseBrightAttr);
    } else {
      Paint(cursor_, marked_);
    }
  }
  void EraseCursor() {
    if (!Exists(cursor_)) return;
    if (several_) {
      PaintFirstCell(cursor_, IsSelected(cursor_) ? marked_ : plain_);
    } else {
      Paint(cursor_, plain_);
    }
  }
  void MoveTo(int item) {
    if (item == cursor_ || !Exists(item)) return;
    EraseCursor();
    cursor_ = item;
    DrawCursor();
  }
  // The first cell is drawn in the other colour, which keeps the cursor visible on the item.
  void Toggle(int item) {
    const bool selected = !IsSelected(item);
    selected_[static_cast<std::size_t>(item)] = selected;
    Paint(item, selected ? marked_ : plain_);
    PaintFirstCell(item, selected ? plain_ : marked_);
  }
  void SelectAll(bool selected) {
    // Only a several-choice list has a selection; a single choice just goes back to the top.
    if (several_) {
      for (int item = 1; item <= count_; ++item) {
        selected_[static_cast<std::size_t>(item)] = selected;
        Paint(item, selected ? marked_ : plain_);
      }
      DrawCursor();
    }
    MoveTo(1);
  }
  // The next item after the cursor, wrapping around, that begins with `character` (see
  // TypedStart). The cursor item itself is tried last.
  void FindFrom(char32_t character) {
    const TypedStart wanted(character);
    for (int step = 1; step <= count_; ++step) {
      const int item = (cursor_ - 1 + step) % count_ + 1;
      if (wanted.Begins(Shown(item))) {
        MoveTo(item);
        return;
      }
    }
  }
  void Step(int delta) {
    if (count_ > 0) MoveTo(WrapCursor(cursor_ + delta, count_, columns_));
  }

  Action NextAction() {
    screen::Keyboard& keyboard = context_.keyboard;
    std::uint8_t key = 0;
    if (input_.endOnResize) {
      const std::optional<std::uint8_t> unlessResized = keyboard.GetKeyUnlessResized(drawnFor_);
      if (!unlessResized) return Action::kResized;
      key = *unlessResized;
    } else {
      key = keyboard.GetKey();
    }
    if (key == keys::kMouse) {
      const Action action = ClickAction();
      WaitMouseRelease();
      return action;
    }
    if (key == keys::kExtended) return ExtendedKeyAction(keyboard.NextKeyCode());
    lastCharacter_ = key == keys::kCharacter ? keyboard.TypedCharacter() : key;
    return PlainKeyAction(key);
  }

  // What a press at the pointer means: a label on the top or bottom edge of the frame, or an item.
  Action ClickAction() {
    const int column = screen::CellOfMouseCoordinate(context_.keyboard.MouseX());
    const int row = screen::CellOfMouseCoordinate(context_.keyboard.MouseY());
    const bool onEdge = row == FrameRow() || row == FrameRow() + FrameHeight() - 1;
    if (onEdge && column >= FrameColumn() && column < FrameColumn() + FrameWidth()) {
      return LabelAction(screen::WordAt(screen_, column, row, InLabelSet).word);
    }
    if (row < FirstItemRow() || row >= FirstItemRow() + rows_ || column < FirstItemColumn() ||
        column >= FirstItemColumn() + columns_ * width_) {
      return Action::kNone;
    }
    const int item = (row - FirstItemRow()) * columns_ + (column - FirstItemColumn()) / width_ + 1;
    if (!Exists(item)) return Action::kNone;  // an empty cell after the last item
    clickedItem_ = item;
    return Action::kClickItem;
  }

  // Carries out one action; true when the list is finished and `result` holds its answer.
  bool Apply(Action action, ChooseListResult& result) {
    switch (action) {
      case Action::kUp:
        Step(-columns_);
        break;
      case Action::kDown:
        Step(columns_);
        break;
      case Action::kLeft:
        Step(-1);
        break;
      case Action::kRight:
        Step(1);
        break;
      case Action::kHome:
        MoveTo(1);
        break;
      case Action::kEnd:
        MoveTo(count_);
        break;
      case Action::kPreviousPage:
        if (!HasPreviousPage(input_)) break;
        result.kind = ChooseListResult::Kind::kPreviousPage;
        return true;
      case Action::kNextPage:
        if (!input_.nextPage) break;
        result.kind = ChooseListResult::Kind::kNextPage;
        return true;
      case Action::kHelp: {
        const std::string topic = ChooseListHelpTopic(input_);
        if (!topic.empty() && context_.showHelp) context_.showHelp(topic);
        break;
      }
      case Action::kSpace:
        if (!several_) return Accept(result);
        if (Exists(cursor_)) Toggle(cursor_);
        break;
      case Action::kEnter:
        return Accept(result);
      case Action::kEsc:
        result.kind = ChooseListResult::Kind::kEscape;
        return true;
      case Action::kSelectAll:
        SelectAll(true);
        break;
      case Action::kClear:
        SelectAll(false);
        break;
      case Action::kFind:
        FindFrom(lastCharacter_);
        break;
      case Action::kClickItem:
        MoveTo(clickedItem_);
        if (!several_) return Accept(result);
        Toggle(clickedItem_);
        break;
      case Action::kResized:
        result.kind = ChooseListResult::Kind::kResized;
        result.chosen = {cursor_};
        return true;
      case Action::kNone:
        break;
    }
    return false;
  }

  bool Accept(ChooseListResult& result) {
    result.kind = ChooseListResult::Kind::kChosen;
    result.chosen.clear();
    if (!several_) {
      if (Exists(cursor_)) result.chosen.push_back(cursor_);
      return true;
    }
    for (int item = 1; item <= count_; ++item) {
      if (IsSelected(item)) result.chosen.push_back(item);
    }
    return true;
  }

  void WaitMouseRelease() {
    if (context_.keyboard.MouseEnabled()) context_.keyboard.WaitMouseRelease();
  }

  const ChooseListInput& input_;
  const ChooseListContext& context_;
  screen::Screen& screen_;
  const int columns_;
  const int width_;
  const int count_;
  const int rows_;
  const bool several_;
  std::vector<bool> selected_;  // by item number; entry 0 unused
  const screen::Attr plain_;
  const screen::Attr marked_;
  const screen::ScreenSize drawnFor_;
  int cursor_;
  char32_t lastCharacter_ = 0;  // of the key read last
  int clickedItem_ = 0;
};

}  // namespace

ChooseListResult ChooseList(const ChooseListInput& input, const ChooseListContext& context) {
  return ListRun(input, context).Run();
}

int WrapCursor(int cursor, int count, int columns) {
  if (count <= 0) return 1;
  columns = std::max(1, columns);
  const int cells = columns * Rows(count, columns);
  if (cursor <= 0) {
    // Off the top: to the bottom of the column, or the row above when that cell is empty.
    cursor += cells;
    if (cursor > count) cursor -= columns;
  } else if (cursor > count) {
    // Off the bottom, or onto an empty cell of the last row: to the top of the column.
    if (cursor <= cells) cursor += columns;
    cursor -= cells;
  }
  // A single row that is not full has no row to fall back to: there the ends wrap to each other.
  if (cursor < 1) return count;
  if (cursor > count) return 1;
  return cursor;
}

std::string ChooseListHelpTopic(const ChooseListInput& input) {
  const bool previous = HasPreviousPage(input);
  if (input.mode == ChoiceMode::kSeveral) {
    return previous || input.nextPage ? "" : "Choose Several";
  }
  std::string topic = input.columns == 1 ? "Choose One, one column" : "Choose One, several columns";
  if (previous) topic += ", PgUp";
  if (input.nextPage) topic += ", PgDn";
  return topic;
}

std::string ChooseListPageLabel(const ChooseListInput& input) {
  if (input.mode == ChoiceMode::kSeveral) {
    return screen::ButtonRow({kAllLabel, button::kErase});
  }
  const int first = input.firstNumber;
  const int last = input.lastNumber;
  if (last > 0 && first < last)
    return "(" + std::to_string(first) + " to " + std::to_string(last) + ")";
  if (last > 0 && first == last) return "(" + std::to_string(first) + ")";
  // A negative first number only says that there is no previous page: the page is its size.
  if (HasPreviousPage(input) || input.nextPage) {
    return "(page " + std::to_string(std::abs(first)) + ")";
  }
  return "";
}

int FirstListedEntry(bool stickyList, int currentNumber) {
  return stickyList && currentNumber > 0 ? currentNumber : 1;
}

}  // namespace quarto::ui

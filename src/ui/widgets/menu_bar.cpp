#include "ui/widgets/menu_bar.h"

#include "common/text.h"
#include "common/unicode.h"
#include "screen/frame_glyphs.h"
#include "screen/key_codes.h"
#include "ui/widgets/browse_layout.h"

namespace quarto::ui {

namespace {

using config::ColourRole;
namespace keys = screen::keys;

class Bar {
 public:
  Bar(const MenuContext& context, const MenuBarDef& bar) : context_(context), bar_(bar) {}

  bool IsItem(int item) const { return item >= 1 && item <= bar_.Count(); }

  void DrawAll(int selection) const {
    context_.screen.FillArea(kMenuBarRow, 1, 1, context_.screen.Columns(), ' ', Colour(1));
    for (int item = 1; item <= bar_.Count(); ++item)
      Draw(item, false);
    if (IsItem(selection)) Draw(selection, true);
  }

  void Draw(int item, bool highlighted) const {
    const MenuBarItem& entry = bar_.items[item - 1];
    const int column = ColumnOf(entry);
    context_.screen.WriteAt(kMenuBarRow, column, entry.text, Colour(highlighted ? 2 : 1));
    if (highlighted) return;
    if (const std::optional<int> hot = HotLetterIndex(entry.text, HotKeyOf(item)))
      context_.screen.PaintArea(kMenuBarRow, column + *hot, 1, 1, Colour(3));
  }

  // The item whose text covers `column` of row 1; 0 between items.
  int ItemAt(int column) const {
    for (int item = 1; item <= bar_.Count(); ++item) {
      const MenuBarItem& entry = bar_.items[item - 1];
      if (column >= ColumnOf(entry) && column < ColumnOf(entry) + text::CellsOf(entry.text))
        return item;
    }
    return 0;
  }

  // The item a typed key chooses (letters compared upper-cased); 0 when none.
  int ItemOfKey(std::uint8_t key) const {
    const std::size_t at = bar_.hotKeys.find(text::AsciiUpper(static_cast<char>(key)));
    if (at == std::string::npos || static_cast<int>(at) >= bar_.Count()) return 0;
    return static_cast<int>(at) + 1;
  }

  // Moves the highlight from the item now selected (if any) to `item`.
  void Select(int& selection, int item) const {
    if (IsItem(selection)) Draw(selection, false);
    selection = item;
    Draw(item, true);
  }

 private:
  screen::Attr Colour(int n) const { return context_.colours.Get(ColourRole::kTopMenu, n); }
  // The items keep their share of the screen's width.
  int ColumnOf(const MenuBarItem& entry) const {
    return SpreadColumn(entry.column, context_.screen.Columns());
  }
  std::optional<char> HotKeyOf(int item) const {
    if (item > static_cast<int>(bar_.hotKeys.size())) return std::nullopt;
    return bar_.hotKeys[item - 1];
  }

  const MenuContext& context_;
  const MenuBarDef& bar_;
};

// The code of a press off row 1: the corner arrows page, the frame lines jump to the top or the
// end of the view, anything else is a plain click the caller interprets.
int CodeOfPressOffBar(const screen::Screen& screen, int column, int row) {
  const display::ViewGeometry view = display::ViewGeometryOf(screen.Size());
  const bool corner = column == 1 || column == view.frameWidth;
  if (row == view.bottomEdge && corner) return kMenuBarPgDn;
  if (row == view.topEdge && corner) return kMenuBarPgUp;
  if (row == view.topEdge && screen::IsFrameCharacter(screen.CellCharAt(column, row)))
    return kMenuBarHome;
  if (row == view.bottomEdge && screen::IsFrameCharacter(screen.CellCharAt(column, row)))
    return kMenuBarEnd;
  return kMenuBarClick;
}

// The code of an extended key that settles the bar without moving it; 0 for other keys.
int CodeOfExtendedKey(std::uint8_t second) {
  switch (second) {
    case keys::scan::kF1:
      return kMenuBarF1;
    case keys::scan::kPgDn:
      return kMenuBarPgDn;
    case keys::scan::kPgUp:
      return kMenuBarPgUp;
    case keys::scan::kHome:
      return kMenuBarHome;
    case keys::scan::kEnd:
      return kMenuBarEnd;
    default:
      return 0;
  }
}

}  // namespace

std::optional<int> HotLetterIndex(std::string_view text, std::optional<char> hotKey) {
  if (text.empty()) return std::nullopt;
  // Counted in cells: a label may hold characters of more than one byte or two cells.
  const auto cellsBefore = [text](std::size_t at) { return text::CellsOf(text.substr(0, at)); };
  if (hotKey) {
    const std::size_t exact = text.find(*hotKey);
    if (exact != std::string_view::npos) return cellsBefore(exact);
    const char wanted = text::AsciiUpper(*hotKey);
    for (std::size_t at = 0; at < text.size(); ++at) {
      if (text::IsAsciiLetter(text[at]) && text::AsciiUpper(text[at]) == wanted)
        return cellsBefore(at);
    }
  }
  const std::size_t firstNonBlank = text.find_first_not_of(' ');
  return firstNonBlank == std::string_view::npos ? 0 : cellsBefore(firstNonBlank);
}

void DrawMenuBar(const MenuContext& context, const MenuBarDef& bar, int selection) {
  Bar(context, bar).DrawAll(selection);
}

void MenuBar(const MenuContext& context, const MenuBarDef& bar, int& selection,
             std::string_view extraKeys, bool& clickFlag) {
  screen::Keyboard& keyboard = context.keyboard;
  const Bar painter(context, bar);
  const std::string altKeys = bar.hotKeys + std::string(extraKeys);
  const int count = bar.Count();
  // The caller drew the screen at this size, before the keys typed ahead (and a resize among
  // them) were flushed.
  screen::ScreenSize drawnFor = context.screen.Size();

  keyboard.FlushKeyboard();
  painter.DrawAll(selection);

  bool pendingPress = clickFlag;
  clickFlag = false;
  for (;;) {
    const bool fromPending = pendingPress;
    pendingPress = false;
    std::optional<std::uint8_t> read = keys::kMouse;
    if (!fromPending) {
      read = context.redrawAfterResize ? keyboard.GetKeyUnlessResized(drawnFor) : keyboard.GetKey();
    }
    if (!read) {
      // Keys typed meanwhile stay for the bar.
      drawnFor = context.screen.Size();
      context.redrawAfterResize();
      painter.DrawAll(selection);
      continue;
    }
    std::uint8_t key = *read;

    if (key == keys::kMouse) {
      const int column = screen::CellOfMouseCoordinate(keyboard.MouseX());
      const int row = screen::CellOfMouseCoordinate(keyboard.MouseY());
      int result = 0;
      if (row == kMenuBarRow) {
        // The clicked item itself, not the first item sharing its hot key (or one without).
        const int item = painter.ItemAt(column);
        if (item == 0) continue;
        painter.Select(selection, item);
        result = item;
      } else {
        result = CodeOfPressOffBar(context.screen, column, row);
        selection = result;
      }
      clickFlag = result == kMenuBarClick;
      // A drop-down opened by this press follows the held button; a press handed on by the
      // caller is left to that caller.
      const bool followedByDropDown = painter.IsItem(result) && bar.items[result - 1].dropDown;
      if (clickFlag || (!followedByDropDown && !fromPending)) keyboard.WaitMouseRelease();
      return;
    }

    std::uint8_t second = 0;
    if (key == keys::kExtended) {
      second = keyboard.NextKeyCode();
      screen::AltHotKey(key, second, altKeys);
      if (key != keys::kExtended && extraKeys.find(static_cast<char>(key)) != std::string::npos) {
        selection = key;
        return;
      }
    }

    if (key != keys::kExtended) {
      if (bar.commandKeys.find(static_cast<char>(key)) != std::string::npos) {
        selection = key;
        return;
      }
      if (const int item = painter.ItemOfKey(key)) {
        painter.Select(selection, item);
        return;
      }
      if (key == keys::kEsc && count > 0) {
        painter.Select(selection, count);
        return;
      }
      // With no item highlighted Enter has nothing to settle on: the selection would be read
      // as one of the fixed codes.
      if (key == keys::kEnter && painter.IsItem(selection)) return;
      continue;
    }

    const bool selected = painter.IsItem(selection);
    if (second == keys::scan::kLeft) {
      if (count > 0) painter.Select(selection, selected && selection > 1 ? selection - 1 : count);
    } else if (second == keys::scan::kRight) {
      if (count > 0) painter.Select(selection, selected && selection < count ? selection + 1 : 1);
    } else if (second == keys::scan::kDown) {
      if (selected && bar.items[selection - 1].dropDown) return;
    } else if (const int code = CodeOfExtendedKey(second)) {
      selection = code;
      return;
    }
  }
}

}  // namespace quarto::ui

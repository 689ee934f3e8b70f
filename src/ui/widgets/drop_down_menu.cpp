#include "ui/widgets/drop_down_menu.h"

#include <algorithm>
#include <optional>

#include "common/text.h"
#include "common/unicode.h"
#include "display/cell_cuts.h"
#include "screen/key_codes.h"

namespace quarto::ui {

namespace {

using config::ColourRole;
namespace keys = screen::keys;

constexpr int kTextOffset = 2;   // from the frame's column to the item text
constexpr int kArrowOffset = 4;  // the same with the arrow marker before it
constexpr std::string_view kArrow = "=>";
constexpr std::string_view kNoArrow = "  ";

constexpr int kPatternFormatWidth = 23;
constexpr int kDumpFormatMaxWidth = 30;

// Draws the items of one menu in its window and moves the highlight between them.
class MenuPainter {
 public:
  MenuPainter(const MenuContext& context, const MenuDef& menu, int row, int column, int height,
              int width)
      : context_(context),
        menu_(menu),
        row_(row),
        column_(column),
        height_(height),
        width_(width) {}

  bool IsItem(int item) const { return item >= 1 && item <= menu_.Count(); }

  // The item on the pointer's row, over the whole width of the window, frame included; 0 when
  // the pointer is elsewhere.
  int ItemAt(int x, int y) const {
    if (x < column_ || x >= column_ + width_ || y <= row_ || y > row_ + menu_.Count()) return 0;
    return y - row_;
  }

  void DrawAll() const {
    context_.screen.FillArea(row_ + 1, column_ + 1, height_ - 2, width_ - 2, ' ', Colour(1));
    for (int item = 1; item <= menu_.Count(); ++item) {
      context_.screen.WriteAt(row_ + item, TextColumn(), VisibleText(item), Colour(1));
      PaintHotLetter(item);
    }
  }

  void Draw(int item, bool highlighted) const {
    const int row = row_ + item;
    switch (menu_.highlight) {
      case HighlightStyle::kWholeWidth:
        context_.screen.PaintArea(row, column_ + 1, 1, width_ - 2, Colour(highlighted ? 2 : 1));
        break;
      case HighlightStyle::kItemText:
        context_.screen.PaintArea(row, TextColumn(), 1, VisibleLength(item),
                                  Colour(highlighted ? 2 : 1));
        break;
      case HighlightStyle::kArrow:
        context_.screen.WriteAt(row, column_ + 1, highlighted ? kArrow : kNoArrow,
                                Colour(highlighted ? 2 : 1));
        return;  // the text keeps its colours
    }
    if (!highlighted) PaintHotLetter(item);
  }

 private:
  screen::Attr Colour(int n) const { return context_.colours.Get(ColourRole::kMenu, n); }

  int TextColumn() const {
    return column_ + (menu_.highlight == HighlightStyle::kArrow ? kArrowOffset : kTextOffset);
  }
  // An item too long for its window stops before the right frame line instead of covering it.
  // The cells of the item's text that fit inside the frame, and that text.
  int VisibleLength(int item) const { return text::CellsOf(VisibleText(item)); }
  std::string_view VisibleText(int item) const {
    const int room = std::max(0, column_ + width_ - 1 - TextColumn());
    const std::string_view text = menu_.items[item - 1];
    return text.substr(0, text::PrefixFittingCells(text, room));
  }

  void PaintHotLetter(int item) const {
    std::optional<char> hotKey;
    if (item <= static_cast<int>(menu_.hotKeys.size())) hotKey = menu_.hotKeys[item - 1];
    const std::optional<int> hot = HotLetterIndex(menu_.items[item - 1], hotKey);
    if (hot && *hot < VisibleLength(item))
      context_.screen.PaintArea(row_ + item, TextColumn() + *hot, 1, 1, Colour(3));
  }

  const MenuContext& context_;
  const MenuDef& menu_;
  int row_, column_, height_, width_;
};

int PointerColumn(const screen::Keyboard& keyboard) {
  return screen::CellOfMouseCoordinate(keyboard.MouseX());
}
int PointerRow(const screen::Keyboard& keyboard) {
  return screen::CellOfMouseCoordinate(keyboard.MouseY());
}

// Follows a button held down since the press on the menu bar: the item under the pointer is
// highlighted and, when the button comes up over it, chosen. True when an item was chosen;
// otherwise the menu is back on the selection it came in with and waits for keys.
bool FollowDrag(const MenuContext& context, const MenuPainter& painter, MenuDef& menu) {
  screen::Keyboard& keyboard = context.keyboard;
  const int entrySelection = menu.selection;
  int highlighted = 0;
  const auto show = [&](int item) {
    if (item == highlighted) return;
    if (highlighted != 0) painter.Draw(highlighted, false);
    highlighted = item;
    if (item != 0) painter.Draw(item, true);
  };
  do {
    const int item = painter.ItemAt(PointerColumn(keyboard), PointerRow(keyboard));
    show(item);
    menu.selection = item != 0 ? item : menu.Count();
  } while (keyboard.MouseAnyButton());

  const int released = painter.ItemAt(PointerColumn(keyboard), PointerRow(keyboard));
  if (released != 0) {
    show(released);
    menu.selection = released;
    return true;
  }
  show(0);
  menu.selection = entrySelection;
  return false;
}

// A format menu: the fixed items before and after the configured rows, every item padded
// and cut to `width`.
MenuDef FormatMenu(const std::vector<std::string>& before, const config::MenuFormatTable& formats,
                   const std::vector<std::string>& after, std::string_view fixedHotKeysBefore,
                   std::string_view fixedHotKeysAfter, int width, HighlightStyle highlight) {
  MenuDef menu;
  menu.highlight = highlight;
  menu.selection = 1;
  menu.hotKeysEnabled = true;
  menu.hotKeys = fixedHotKeysBefore;
  for (const std::string& text : before)
    menu.items.push_back(display::FittedToCells(text, width));
  for (const config::MenuFormat& row : formats.rows) {
    menu.items.push_back(display::FittedToCells(row.label, width));
    menu.hotKeys.push_back(row.hotKey);
  }
  for (const std::string& text : after)
    menu.items.push_back(display::FittedToCells(text, width));
  menu.hotKeys += fixedHotKeysAfter;
  return menu;
}

}  // namespace

screen::FrameSpec MenuFrame(const config::Colours& colours, int shadowKind, int row, int column,
                            int height, int width) {
  const screen::Attr attr = colours.Get(ColourRole::kMenu, 1);
  return screen::OneColourBox(row, column, height, width, attr, screen::FrameStyle::kSingle,
                              shadowKind);
}

bool DropDownMenu(const MenuContext& context, MenuDef& menu, int row, int column, int height,
                  int width) {
  screen::Keyboard& keyboard = context.keyboard;
  const MenuPainter painter(context, menu, row, column, height, width);
  const int count = menu.Count();
  menu.cancelled = false;
  painter.DrawAll();
  if (count == 0) {
    menu.selection = 0;
    return false;
  }
  // A selection that names no item (the menu changed since) starts on the first one.
  if (!painter.IsItem(menu.selection)) menu.selection = 1;

  if (keyboard.MouseEnabled() && keyboard.MouseAnyButton() && FollowDrag(context, painter, menu))
    return false;

  painter.Draw(menu.selection, true);
  const auto moveTo = [&](int item) {
    if (item != menu.selection) {
      painter.Draw(menu.selection, false);
      menu.selection = item;
      painter.Draw(item, true);
    }
  };
  for (;;) {
    std::uint8_t key = keyboard.GetKey();
    if (key == keys::kMouse) {
      const int x = PointerColumn(keyboard);
      const int y = PointerRow(keyboard);
      const int item = painter.ItemAt(x, y);
      moveTo(item != 0 ? item : count);
      // A press on the bar is left for the bar to take over.
      if (y == kMenuBarRow) return true;
      menu.cancelled = item == 0;
      keyboard.WaitMouseRelease();
      return false;
    }

    std::uint8_t second = 0;
    if (key == keys::kExtended) {
      second = keyboard.NextKeyCode();
      screen::AltHotKey(key, second, menu.hotKeys);
    }
    if (key == keys::kExtended) {
      if (second == keys::scan::kUp) moveTo(menu.selection > 1 ? menu.selection - 1 : count);
      if (second == keys::scan::kDown) moveTo(menu.selection < count ? menu.selection + 1 : 1);
      if (second == keys::scan::kF1 && !menu.helpTopic.empty() && context.showHelp)
        context.showHelp(menu.helpTopic);
      continue;
    }
    if (menu.hotKeysEnabled) {
      const std::size_t at = menu.hotKeys.find(text::AsciiUpper(static_cast<char>(key)));
      if (at != std::string::npos && static_cast<int>(at) < count) {
        moveTo(static_cast<int>(at) + 1);
        return false;
      }
    }
    if (key == keys::kEsc) {
      moveTo(count);
      menu.cancelled = true;
      return false;
    }
    if (key == keys::kEnter) return false;
  }
}

MenuDef PatternFormatMenu(const config::MenuFormatTable& formats) {
  return FormatMenu({"entry Name", "entry tyPe"}, formats,
                    {"Same as last field", "Other field(s)", "Quit"}, "NP", "SOQ",
                    kPatternFormatWidth, HighlightStyle::kArrow);
}

MenuDef DumpFormatMenu(const config::MenuFormatTable& formats) {
  const std::vector<std::string> before = {"Full entries", "Labels only"};
  const std::vector<std::string> after = {"Specified fields", "Quit"};
  std::size_t longest = 0;
  for (const auto* texts : {&before, &after}) {
    for (const std::string& text : *texts)
      longest = std::max(longest, static_cast<std::size_t>(text::CellsOf(text)));
  }
  for (const config::MenuFormat& row : formats.rows)
    longest = std::max(longest, static_cast<std::size_t>(text::CellsOf(row.label)));
  const int width = std::min(static_cast<int>(longest), kDumpFormatMaxWidth);
  return FormatMenu(before, formats, after, "FO", "SQ", width, HighlightStyle::kItemText);
}

}  // namespace quarto::ui

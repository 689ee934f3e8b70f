// The entry editor, the field editor and the boxes over them on screens larger than 80 x 25, and
// resized while they wait: the windows take the screen's size, boxes stay centred, and nothing
// typed is lost.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "screen/frame_glyphs.h"
#include "screen/screen.h"
#include "store/entry.h"
#include "ui/entry_editor_fixture.h"
#include "ui/entry_editor_layout.h"

namespace quarto::ui {
namespace {

namespace glyph = screen::glyph;

// A title whose characters tell their positions apart: "0123456789012...".
std::string Digits(int length) {
  std::string value;
  for (int i = 0; i < length; ++i)
    value.push_back(static_cast<char>('0' + i % 10));
  return value;
}

const std::string kLongTitle = Digits(300);
const std::string kOneEntry = "@book{one, title={" + kLongTitle + "}}\n";

// The field choice lists every field for a type that declares none; these keys choose title.
constexpr std::string_view kChooseTitle = "F<Down><Space><Enter>";
constexpr std::string_view kTitle = "title: ";
constexpr int kTitleCells = 7;
constexpr std::string_view kNoDefaults = " No default fields defined! ";

std::string SizeText(screen::ScreenSize size) {
  return std::to_string(size.columns) + "x" + std::to_string(size.rows);
}

class EditorResizeTest : public EntryEditorFixture {
 protected:
  void StartAt(screen::ScreenSize size) {
    Open(kOneEntry);
    world.screen.Resize(size);
    world.terminal.SetSize(size);
  }

  // The screen the editor showed when it took the `n`th event of the last edit (from 0).
  const testing::PresentedScreen& SeenAtEvent(std::size_t n) const {
    const std::vector<std::size_t>& events = world.terminal.EventScreens();
    std::size_t first = 0;
    while (first < events.size() && events[first] < mark)
      ++first;
    return world.terminal.Presented().at(events.at(first + n));
  }
};

// Checks the field editor's window of `layout` on `shown`: its arrows in the corners, and the
// title's value wrapped at the window's inner width, the first row after "title: ".
void ExpectFieldWindow(const testing::PresentedScreen& shown, const EntryEditorLayout& layout,
                       std::string_view value) {
  const edit::FieldWindow& window = layout.fieldWindow;
  const int right = window.column + window.width - 1;
  const int bottom = window.row + window.height - 1;
  const int textWidth = window.width - 2;  // inside the frame
  EXPECT_EQ(shown.CellAt(window.column, window.row).character, glyph::kUpArrow);
  EXPECT_EQ(shown.CellAt(right, window.row).character, glyph::kUpArrow);
  EXPECT_EQ(shown.CellAt(window.column, bottom).character, glyph::kDownArrow);
  EXPECT_EQ(shown.CellAt(right, bottom).character, glyph::kDownArrow);
  EXPECT_EQ(shown.CellAt(right, window.row + 1).character, U'║');
  const int firstCells = textWidth - kTitleCells;
  EXPECT_EQ(shown.TextCells(window.row + 1, window.column + 1, textWidth),
            std::string(kTitle) + std::string(value.substr(0, firstCells)));
  std::string second(value.substr(firstCells, textWidth));
  second.resize(static_cast<std::size_t>(textWidth), ' ');
  EXPECT_EQ(shown.TextCells(window.row + 2, window.column + 1, textWidth), second);
}

// At each size: the editor's window reaches the last row and column (its scroll arrows stand
// there), the field editor's window fills it one cell in and wraps the value at its width, and a
// message box stays on its row, centred.
TEST_F(EditorResizeTest, EditorsAndAMessageBoxAtEachSize) {
  for (const screen::ScreenSize size : {screen::ScreenSize{.rows = 25, .columns = 80},
                                        screen::ScreenSize{.rows = 40, .columns = 120},
                                        screen::ScreenSize{.rows = 60, .columns = 200}}) {
    SCOPED_TRACE(SizeText(size));
    StartAt(size);
    const EntryEditorLayout layout = LayOutEntryEditor(size);
    store::Entry entry = world.entry;
    // Default fields (none yet: a message), the title in the field editor, then Quit.
    EXPECT_FALSE(Edit(entry, std::string("D<Enter>") + std::string(kChooseTitle) + "<Enter>Q"));

    const testing::PresentedScreen& editor = SeenAtEvent(0);
    ASSERT_EQ(editor.size, size);
    for (const int column : {1, size.columns}) {
      EXPECT_EQ(editor.CellAt(column, 2).character, glyph::kUpArrow) << column;
      EXPECT_EQ(editor.CellAt(column, size.rows).character, glyph::kDownArrow) << column;
    }

    // The message box: row 8, as wide as its text and a frame, centred.
    const testing::PresentedScreen& message = SeenAtEvent(1);
    const int boxColumn = (size.columns - static_cast<int>(kNoDefaults.size())) / 2;
    EXPECT_EQ(message.CellAt(boxColumn, 8).character, U'╔') << message.Text();
    EXPECT_EQ(message.CellAt(boxColumn + static_cast<int>(kNoDefaults.size()) + 1, 8).character,
              U'╗');
    EXPECT_EQ(message.TextCells(9, boxColumn + 1, static_cast<int>(kNoDefaults.size())),
              kNoDefaults);

    const testing::PresentedScreen* field = ScreenShowing(layout.fieldWindow.row + 1, "title: ");
    ASSERT_NE(field, nullptr);
    ExpectFieldWindow(*field, layout, kLongTitle);
  }
}

// Resizes while a value is edited: the field editor's window follows the screen, the value is
// wrapped again, and the cursor stays on its character, so that what is typed before, between and
// after the resizes lands together in the value.
TEST_F(EditorResizeTest, TheFieldEditorFollowsResizesKeepingTheCursorsCharacter) {
  StartAt({.rows = 25, .columns = 80});
  constexpr int kBefore = 150;  // characters left of the cursor
  std::string keys(kChooseTitle);
  for (int i = 0; i < kBefore; ++i)
    keys += "<Right>";
  keys += "ab<Resize 120,40>cd<Resize 200,60><Resize 60,20>ef<Resize 120,40>g<Enter>S";
  store::Entry entry = world.entry;
  EXPECT_TRUE(Edit(entry, keys));
  const std::string expected =
      kLongTitle.substr(0, kBefore) + "abcdefg" + kLongTitle.substr(kBefore);
  EXPECT_EQ(entry.Value(Field("title")), expected);

  // The screen "c" was typed on, just after the first resize: the windows at 120 x 40, the
  // value wrapped at the new width, the cursor on the character after "ab".
  const std::size_t typedC = 4 + kBefore + 3;  // F, Down, Space, Enter, the Rights, a, b, resize
  const testing::PresentedScreen& grown = SeenAtEvent(typedC);
  ASSERT_EQ(grown.size, (screen::ScreenSize{.rows = 40, .columns = 120}));
  const EntryEditorLayout layout = LayOutEntryEditor(grown.size);
  ExpectFieldWindow(grown, layout,
                    kLongTitle.substr(0, kBefore) + "ab" + kLongTitle.substr(kBefore));
  // The editor's window was drawn again behind the field editor: its arrows at the new corner.
  EXPECT_EQ(grown.CellAt(120, 40).character, glyph::kDownArrow) << grown.Text();
  const int textWidth = layout.fieldWindow.width - 2;
  const int index = kTitleCells + kBefore + 2;  // cells before the cursor, the title's included
  EXPECT_EQ(grown.cursor.row, layout.fieldWindow.row + 1 + index / textWidth);
  EXPECT_EQ(grown.cursor.column, layout.fieldWindow.column + 1 + index % textWidth);
  EXPECT_EQ(grown.CellAt(grown.cursor.column, grown.cursor.row).character,
            static_cast<char32_t>(kLongTitle[kBefore]));
}

// A question waiting over the editor is opened again centred on the screen's new size, and its
// answer still counts.
TEST_F(EditorResizeTest, AQuestionFollowsResizes) {
  StartAt({.rows = 25, .columns = 80});
  store::Entry entry = world.entry;
  EXPECT_TRUE(Edit(entry, "N<End>b<Enter>Q<Resize 120,40><Resize 200,60>y"));
  EXPECT_EQ(entry.key, "oneb");
  const std::string question = " Save oneb? ";
  // The question as the first resize, the second and the answer found it.
  for (const std::size_t event : {std::size_t{5}, std::size_t{6}, std::size_t{7}}) {
    const testing::PresentedScreen& shown = SeenAtEvent(event);
    SCOPED_TRACE(SizeText(shown.size));
    const int row = 7;  // the text's row in a box on row 6
    const std::size_t at = shown.RowText(row).find(question);
    ASSERT_NE(at, std::string::npos) << shown.Text();
    // The box is centred: as many cells left of its frame as right of it, give or take one.
    // The box's top corners on row 6.
    int left = 0;
    int right = 0;
    for (int column = 1; column <= shown.size.columns; ++column) {
      const char32_t c = shown.CellAt(column, 6).character;
      if (c == U'╔' && left == 0) left = column;
      if (c == U'╗') right = column;
    }
    ASSERT_GT(left, 0) << shown.Text();
    ASSERT_GT(right, left) << shown.Text();
    EXPECT_LE(std::abs((left - 1) - (shown.size.columns - right)), 1) << shown.Text();
  }
}

// The first column of `text` on row `row` of `shown`; 0 when the row does not show it.
int ColumnShowing(const testing::PresentedScreen& shown, int row, std::string_view text) {
  const int cells = static_cast<int>(text.size());
  for (int column = 1; column + cells - 1 <= shown.size.columns; ++column) {
    if (shown.TextCells(row, column, cells) == text) return column;
  }
  return 0;
}

// The editor's drop-downs hang under their bar items at every width: the frame's top left corner
// in the item's first column on row 2, the first item two cells further in on row 3.
TEST_F(EditorResizeTest, DropDownsHangUnderTheirBarItems) {
  world.settings.KeyPattern = "[auth][year]";  // the Name item opens a menu
  struct DropDown {
    std::string_view keys;
    std::string_view item;
    std::string_view firstItem;
  };
  for (const screen::ScreenSize size : {screen::ScreenSize{.rows = 25, .columns = 80},
                                        screen::ScreenSize{.rows = 43, .columns = 132},
                                        screen::ScreenSize{.rows = 60, .columns = 200}}) {
    for (const DropDown& menu :
         {DropDown{"N", " Name ", "Edit name"}, DropDown{"E", " Edit ", "Cut  "}}) {
      SCOPED_TRACE(SizeText(size) + std::string(menu.item));
      StartAt(size);
      store::Entry entry = world.entry;
      EXPECT_FALSE(Edit(entry, std::string(menu.keys) + "<Esc>Q"));
      const testing::PresentedScreen* open = ScreenShowing(3, menu.firstItem);
      ASSERT_NE(open, nullptr);
      const int itemColumn = ColumnShowing(*open, 1, menu.item);
      ASSERT_GT(itemColumn, 0) << open->Text();
      EXPECT_EQ(open->CellAt(itemColumn, 2).character, U'┌') << open->Text();
      EXPECT_EQ(open->TextCells(3, itemColumn + 2, static_cast<int>(menu.firstItem.size())),
                menu.firstItem)
          << open->Text();
    }
  }
}

}  // namespace
}  // namespace quarto::ui

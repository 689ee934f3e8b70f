/*
 * Runs the modal message and question boxes. Each public call builds a Box holding its text,
 * title, button block, row, width and colours. Open draws the Box in a framed window, and KeyInBox
 * waits for a key, drawing the box again centred on the new screen whenever the terminal changes
 * size. MessageBox closes on any key or press. RunChoice moves a highlight among the buttons and
 * returns the number of the button chosen. Every box first waits for held mouse buttons to come
 * up, so a press that opened it is not taken as its answer.
 */
#include "ui/widgets/dialogs.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "common/unicode.h"
#include "screen/key_codes.h"

namespace quarto::ui {

namespace {

using config::ColourRole;
namespace keys = screen::keys;

constexpr int kMessageBoxRow = 8;
constexpr int kQuestionRow = 6;
constexpr int kMessageMinWidth = 8;
constexpr int kMessageMaxWidth = 74;
constexpr int kQuestionMaxWidth = 64;

// On the entry view's bottom edge, 16 cells from the right end.
constexpr int kWaitWidth = 16;
constexpr std::string_view kWaitText = "Please wait...";

// Empty labels are dropped unless nothing has been kept yet, so the result is never empty when
// `labels` isn't: {"Ok", "", "Cancel"} gives two buttons, and {"Yes", ""} gives one.
std::vector<std::string> Labels(std::initializer_list<std::string_view> labels) {
  std::vector<std::string> result;
  for (std::string_view label : labels) {
    if (!label.empty() || result.empty()) result.emplace_back(label);
  }
  return result;
}

// The pieces of `text` on the lines of a box `width` cells wide: as many whole characters as
// fill each line, without regard to words.
std::vector<std::string_view> TextRows(std::string_view text, int width) {
  std::vector<std::string_view> rows;
  while (!text.empty()) {
    // At least one character a line, should one be wider than the box.
    std::size_t length = text::PrefixFittingCells(text, width);
    // A character wider than the box fits no prefix; without taking one whole cluster the loop
    // would never advance.
    if (length == 0) length = text::ClusterAt(text, 0).length;
    rows.push_back(text.substr(0, length));
    text.remove_prefix(length);
  }
  // Empty text still yields one empty row, so TextLines is at least 1 and Height at least 6 plus
  // gapRows.
  if (rows.empty()) rows.emplace_back();
  return rows;
}

}  // namespace

// Height, ButtonsRow and the drawing all use this count, so `textWidth` must be set before any of
// them.
int Dialogs::Box::TextLines() const {
  return static_cast<int>(TextRows(text, textWidth).size());
}

Dialogs::Dialogs(screen::Screen& screen, screen::Keyboard& keyboard, screen::Terminal& terminal,
                 const config::Colours& colours, const int& shadowKind)
    : screen_(screen),
      keyboard_(keyboard),
      terminal_(terminal),
      colours_(colours),
      shadowKind_(shadowKind) {}

void Dialogs::ShowMessage(std::string_view text) {
  MessageBox(text, colours_.Get(ColourRole::kMessage, 1), colours_.Get(ColourRole::kMessage, 2));
}

void Dialogs::ShowError(std::string_view text) {
  MessageBox(text, colours_.Get(ColourRole::kError, 1), colours_.Get(ColourRole::kError, 2));
}

void Dialogs::MessageBox(std::string_view text, screen::Attr boxAttr, screen::Attr buttonAttr) {
  WaitMouseRelease();
  Box box{.text = std::string(text), .title = {}, .buttons = ButtonBlock({"Ok"})};
  box.row = kMessageBoxRow;
  // A 3-cell text gets the minimum width of 8; a 100-cell text gets 74 and wraps onto two lines.
  box.textWidth = std::clamp(text::CellsOf(text), kMessageMinWidth, kMessageMaxWidth);
  // A message of a single line starts at the left edge instead of being centred.
  box.centreOneLine = false;
  box.attr = boxAttr;
  box.selectedAttr = buttonAttr;
  Open(box);
  // The only button is marked from the start.
  Highlight(box, 1, buttonAttr);

  keyboard_.FlushKeyboard();
  // Any key or any press closes the box.
  if (KeyInBox(box, 1) == keys::kExtended) keyboard_.NextKeyCode();
  screen_.CloseWindow();
  WaitMouseRelease();
}

bool Dialogs::AskButtons(std::string_view text, std::string_view title, std::string_view label1,
                         std::string_view label2) {
  WaitMouseRelease();
  const Box box = ChoiceBox(text, title, Labels({label1, label2}), 0);
  // Only this path passes kHotKeys, so typing a label's first letter picks that button here.
  return RunChoice(box, Letters::kHotKeys) == 1;
}

bool Dialogs::AskYesNo(std::string_view text) {
  return AskButtons(text, "", "Yes", "No");
}

int Dialogs::AskThree(std::string_view text, std::string_view label1, std::string_view label2,
                      std::string_view label3) {
  WaitMouseRelease();
  const Box box = ChoiceBox(text, "", Labels({label1, label2, label3}), 0);
  return RunChoice(box, Letters::kNone);
}

int Dialogs::AskFour(std::string_view text, std::string_view label1, std::string_view label2,
                     std::string_view label3, std::string_view label4) {
  WaitMouseRelease();
  // AskFour leaves one empty row between the text and the buttons.
  const Box box = ChoiceBox(text, "", Labels({label1, label2, label3, label4}), 1);
  return RunChoice(box, Letters::kNone);
}

void Dialogs::ShowScreen() {
  terminal_.Present(screen_);
}

void Dialogs::PleaseWait(bool on, std::string& saved) {
  const int row = screen_.Rows();
  // On 80 columns this is 80 - 16 + 1 = 65, so the notice covers columns 65 to 80 of the last row.
  const int column = screen_.Columns() - kWaitWidth + 1;
  if (on) {
    saved = screen_.TextAt(row, column, kWaitWidth);
    screen_.WriteAt(row, column, kWaitText, screen::kInverseBrightAttr);
    // Shown at once, since no key read follows to put the screen out.
    terminal_.Present(screen_);
  } else if (!saved.empty()) {
    // The covered text comes back in the entry colour; because `saved` is then cleared, a second
    // off does nothing.
    screen_.WriteAt(row, column, saved, colours_.Get(ColourRole::kEntry, 1));
    saved.clear();
  }
}

Dialogs::Box Dialogs::ChoiceBox(std::string_view text, std::string_view title,
                                const std::vector<std::string>& labels, int gapRows) const {
  Box box{.text = std::string(text), .title = std::string(title), .buttons = ButtonBlock(labels)};
  box.row = kQuestionRow;
  // For a 100-cell text, a button block 20 wide and a 5-cell title: max(64, 22, 7) = 64.
  box.textWidth = std::max({std::min(text::CellsOf(text), kQuestionMaxWidth),
                            box.buttons.Width() + 2, text::CellsOf(title) + 2});
  box.gapRows = gapRows;
  box.attr = colours_.Get(ColourRole::kMessage, 1);
  box.selectedAttr = colours_.Get(ColourRole::kMessage, 2);
  return box;
}

void Dialogs::Open(Box& box) {
  // Recorded before drawing: Column and ButtonsColumn are computed from it, and KeyInBox compares
  // the screen against it to notice a resize.
  box.drawnFor = screen_.Size();
  screen_.OpenWindow(screen::OneColourBox(box.row, box.Column(), box.Height(), box.textWidth + 2,
                                          box.attr, screen::FrameStyle::kDouble, shadowKind_,
                                          true));
  if (!box.title.empty()) screen_.WriteOnFrame(2, box.attr, box.title);
  const std::vector<std::string_view> rows = TextRows(box.text, box.textWidth);
  if (rows.size() == 1 && box.centreOneLine) {
    screen_.WriteCentred(1, box.text);
  } else {
    for (std::size_t line = 0; line < rows.size(); ++line) {
      screen_.WriteInWindow(static_cast<int>(line) + 1, 1, rows[line]);
    }
  }
  // The button block is three lines tall, all written in the box colour.
  for (int line = 0; line < 3; ++line) {
    screen_.WriteAt(box.ButtonsRow() + line, box.ButtonsColumn(), box.buttons.Line(line), box.attr);
  }
}

void Dialogs::Highlight(const Box& box, int button, screen::Attr attr) {
  // The inner cells: the blank, the label and the blank of the middle line.
  screen_.PaintArea(box.ButtonsRow() + 1, box.ButtonsColumn() + box.buttons.Offset(button) + 1, 1,
                    box.buttons.ButtonWidth(button) - 2, attr);
}

int Dialogs::ButtonUnderPointer(const Box& box) const {
  // Pointer coordinates are 8 per cell: x from 0 to 7 is column 1.
  const int column = keyboard_.MouseX() / 8 + 1;
  const int row = keyboard_.MouseY() / 8 + 1;
  // A click outside the block's three rows gives 0, which RunChoice treats as no choice and keeps
  // waiting.
  if (row < box.ButtonsRow() || row > box.ButtonsRow() + 2) return 0;
  return box.buttons.ButtonAt(column - box.ButtonsColumn());
}

std::uint8_t Dialogs::KeyInBox(Box& box, int highlighted) {
  for (;;) {
    // No key means the size changed; the box is drawn again for the new size with the same button
    // marked.
    if (const std::optional<std::uint8_t> key = keyboard_.GetKeyUnlessResized(box.drawnFor)) {
      return *key;
    }
    screen_.CloseWindow();
    Open(box);
    Highlight(box, highlighted, box.selectedAttr);
  }
}

// Taken by value because Open updates `drawnFor` on each redraw.
int Dialogs::RunChoice(Box box, Letters letters) {
  Open(box);
  int selected = 1;
  Highlight(box, selected, box.selectedAttr);
  const auto select = [&](int button) {
    Highlight(box, selected, box.attr);
    selected = button;
    Highlight(box, selected, box.selectedAttr);
  };

  keyboard_.FlushKeyboard();
  int chosen = 0;
  while (chosen == 0) {
    const std::uint8_t key = KeyInBox(box, selected);
    if (key == keys::kMouse) {
      chosen = ButtonUnderPointer(box);
    } else if (key == keys::kExtended) {
      const std::uint8_t second = keyboard_.NextKeyCode();
      // Left and Right stop at the end buttons; they don't wrap.
      if (second == keys::scan::kLeft && selected > 1) select(selected - 1);
      if (second == keys::scan::kRight && selected < box.buttons.Count()) select(selected + 1);
    } else if (key == keys::kEnter) {
      chosen = selected;
    } else if (letters == Letters::kHotKeys) {
      // The first button whose label starts with the typed letter, case-insensitively, is chosen:
      // 'y' picks "Yes". Other keys are ignored.
      const char typed = text::AsciiUpper(static_cast<char>(key));
      for (int button = 1; button <= box.buttons.Count() && chosen == 0; ++button) {
        const std::string& label = box.buttons.Label(button);
        if (!label.empty() && text::AsciiUpper(label[0]) == typed) chosen = button;
      }
    }
  }
  screen_.CloseWindow();
  WaitMouseRelease();
  return chosen;
}

void Dialogs::WaitMouseRelease() {
  if (keyboard_.MouseEnabled()) keyboard_.WaitMouseRelease();
}

}  // namespace quarto::ui

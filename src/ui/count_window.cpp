#include "ui/count_window.h"

#include <string>

#include "common/unicode.h"
#include "display/cell_cuts.h"
#include "screen/screen.h"

namespace quarto::ui {

namespace {

constexpr int kRow = 10;
constexpr int kHeight = 3;
constexpr int kWidth = 26;
// Counts below this all reach the terminal; beyond it every this-many-th, so that a pass over a
// huge file is not slowed by the terminal.
constexpr int kShownEvery = 100;

screen::Attr BoxAttr(const BrowseContext& context) {
  return context.colours.Get(config::ColourRole::kDialog, 1);
}

// "1 entry", "12 entries"; blanks after it wipe out the longer text it replaces.
std::string CountText(int count, int cells) {
  return display::PaddedToCells(std::to_string(count) + (count == 1 ? " entry" : " entries"),
                                cells);
}

}  // namespace

int CountWindowColumn(int screenColumns) {
  return (screenColumns - kWidth) / 2;
}

CountWindow::CountWindow(const BrowseContext& context, const std::string& label)
    : context_(context), label_(label) {
  Open();
  context_.dialogs.ShowScreen();
}

void CountWindow::Open() {
  drawnFor_ = context_.screen.Size();
  column_ = CountWindowColumn(context_.screen.Columns());
  numberColumn_ = column_ + 2 + text::CellsOf(label_) + 1;
  context_.screen.OpenWindow(screen::OneColourBox(kRow, column_, kHeight, kWidth, BoxAttr(context_),
                                                  screen::FrameStyle::kDouble,
                                                  context_.shadowKind));
  context_.screen.WriteAt(kRow + 1, column_ + 2, label_ + " " + CountText(count_, 0),
                          BoxAttr(context_));
}

void CountWindow::FollowResize() {
  context_.keyboard.KeyWaiting();
  if (context_.screen.Size() == drawnFor_) return;
  context_.screen.CloseWindow();
  if (context_.backdrop != nullptr) context_.backdrop->Draw();
  Open();
}

CountWindow::~CountWindow() {
  context_.screen.CloseWindow();
}

void CountWindow::Show(int count) {
  count_ = count;
  const bool shown = count < kShownEvery || count % kShownEvery == 0;
  // The terminal is asked about a resize as often as it is shown the count.
  if (shown) FollowResize();
  // Up to the last column before the frame.
  const int cells = column_ + kWidth - 1 - numberColumn_;
  context_.screen.WriteAt(kRow + 1, numberColumn_, CountText(count, cells), BoxAttr(context_));
  if (shown) context_.dialogs.ShowScreen();
}

}  // namespace quarto::ui

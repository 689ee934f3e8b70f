// The entry view's frame, title and clearing.
#include "ui/widgets/view_frame.h"

#include <string>

#include "screen/frame_glyphs.h"
#include "ui/widgets/menu_bar.h"

namespace quarto::ui {

namespace {

namespace glyph = screen::glyph;

constexpr int kTitleColumn = 3;
constexpr int kTitleWidth = 31;  // columns 3-33, the longest title with room to spare

screen::Attr ViewAttr(const ViewFrameContext& context) {
  return context.colours.Get(config::ColourRole::kEntry, 1);
}

}  // namespace

void DrawViewFrame(const ViewFrameContext& context) {
  const screen::Attr attr = ViewAttr(context);
  context.screen.DrawFrame(
      screen::OneColourBox(kViewTopFrameRow, 1, kViewBottomFrameRow - kViewTopFrameRow + 1,
                           screen::kMinColumns, attr, screen::FrameStyle::kDouble));
  DrawViewTitle(context);
  if (context.keyboard.MouseEnabled()) {
    for (const int column : {1, screen::kMinColumns}) {
      context.screen.PutCell(kViewTopFrameRow, column, glyph::kUpArrow, attr);
      context.screen.PutCell(kViewBottomFrameRow, column, glyph::kDownArrow, attr);
    }
  }
}

void DrawViewTitle(const ViewFrameContext& context) {
  const screen::Attr attr = ViewAttr(context);
  context.screen.FillArea(kViewBottomFrameRow, kTitleColumn, 1, kTitleWidth,
                          glyph::kDoubleHorizontal, attr);
  context.screen.WriteAt(kViewBottomFrameRow, kTitleColumn, display::FrameFileLabel(context.label),
                         attr);
}

void ClearView(const ViewFrameContext& context) {
  const screen::Attr attr = ViewAttr(context);
  constexpr int kInnerWidth = screen::kMinColumns - 2;
  context.screen.FillArea(kViewTopFrameRow, 2, kViewBottomFrameRow - kViewTopFrameRow, kInnerWidth,
                          ' ', attr);
  for (const int row : {kViewTopFrameRow, kViewBottomFrameRow}) {
    context.screen.FillArea(row, 2, 1, kInnerWidth, glyph::kDoubleHorizontal, attr);
  }
  DrawViewTitle(context);
}

}  // namespace quarto::ui

// The entry view's frame, title and clearing.
#include "ui/widgets/view_frame.h"

#include <string>

#include "screen/frame_glyphs.h"
#include "ui/widgets/browse_layout.h"

namespace quarto::ui {

namespace {

namespace glyph = screen::glyph;

screen::Attr ViewAttr(const ViewFrameContext& context) {
  return context.colours.Get(config::ColourRole::kEntry, 1);
}

}  // namespace

void DrawViewFrame(const ViewFrameContext& context) {
  const screen::Attr attr = ViewAttr(context);
  // The layout is worked out from the current screen size on every call, so the frame follows a
  // resize.
  const Rect frame = LayOutBrowse(context.screen.Size()).viewFrame;
  context.screen.DrawFrame(screen::OneColourBox(frame.row, frame.column, frame.height, frame.width,
                                                attr, screen::FrameStyle::kDouble));
  DrawViewTitle(context);
  if (context.keyboard.MouseEnabled()) {
    // Overwrites the four corners of the frame with the scroll arrows: up arrows along the top
    // edge, down arrows along the bottom.
    for (const int column : {frame.column, frame.LastColumn()}) {
      context.screen.PutCell(frame.row, column, glyph::kUpArrow, attr);
      context.screen.PutCell(frame.LastRow(), column, glyph::kDownArrow, attr);
    }
  }
}

void DrawViewTitle(const ViewFrameContext& context) {
  const screen::Attr attr = ViewAttr(context);
  const Rect title = LayOutBrowse(context.screen.Size()).title;
  // The title's room is first filled with frame line, so a shorter label leaves no remnant of a
  // longer one.
  context.screen.FillArea(title.row, title.column, 1, title.width, glyph::kDoubleHorizontal, attr);
  context.screen.WriteAt(title.row, title.column, display::FrameFileLabel(context.label), attr);
}

void ClearView(const ViewFrameContext& context) {
  const screen::Attr attr = ViewAttr(context);
  const Rect frame = LayOutBrowse(context.screen.Size()).viewFrame;
  const int innerWidth = frame.width - 2;
  // Blanks every row from the top frame row down to the one above the bottom row, between the side
  // lines. The loop after it then puts back the frame line on both edges, leaving the corners as
  // they were.
  context.screen.FillArea(frame.row, frame.column + 1, frame.height - 1, innerWidth, ' ', attr);
  for (const int row : {frame.row, frame.LastRow()}) {
    context.screen.FillArea(row, frame.column + 1, 1, innerWidth, glyph::kDoubleHorizontal, attr);
  }
  DrawViewTitle(context);
}

}  // namespace quarto::ui

#include "ui/widgets/browse_layout.h"

namespace quarto::ui {

namespace {

// The file's name on the bottom edge: columns 3 to 33 at any width, the longest name with room
// to spare.
constexpr int kTitleColumn = 3;
constexpr int kTitleWidth = 31;

}  // namespace

BrowseLayout LayOutBrowse(screen::ScreenSize size) {
  size = screen::FittingScreenSize(size);
  BrowseLayout layout;
  layout.view = display::ViewGeometryOf(size);
  const display::ViewGeometry& view = layout.view;
  layout.menuBar = {.row = 1, .column = 1, .height = 1, .width = size.columns};
  layout.viewFrame = {.row = view.topEdge,
                      .column = 1,
                      .height = view.bottomEdge - view.topEdge + 1,
                      .width = view.frameWidth};
  layout.title = {
      .row = view.bottomEdge, .column = kTitleColumn, .height = 1, .width = kTitleWidth};
  layout.textArea = {.row = view.FirstTextRow(),
                     .column = 2,
                     .height = view.TextRows(),
                     .width = view.LineWidth()};
  return layout;
}

}  // namespace quarto::ui

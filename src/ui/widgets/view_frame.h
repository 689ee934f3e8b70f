// The entry view's frame from screen row 2 to the last row: drawn when browsing starts and after a
// resize, its title naming the open file, and the view emptied when no entry is current.
#pragma once

#include "config/colours.h"
#include "display/entry_display.h"
#include "screen/keyboard.h"
#include "screen/screen.h"

namespace quarto::ui {

// What the frame is drawn on and with, and what its bottom edge tells about the open file.
struct ViewFrameContext {
  screen::Screen& screen;
  const screen::Keyboard& keyboard;  // the scroll arrows stand in the corners with the mouse only
  const config::Colours& colours;
  display::FrameLabel label;
};

// The double frame over the view in `entry` colour 1 with an empty interior, the title, and
// the scroll arrows in its corners when the mouse is enabled.
void DrawViewFrame(const ViewFrameContext& context);

// Rewrites the title's room on the bottom edge as frame line, then the title in it.
void DrawViewTitle(const ViewFrameContext& context);

// Empties the view and restores both frame lines (taking the key, numbers and type with them),
// then writes the title again: the file is still open when no entry of it is shown.
void ClearView(const ViewFrameContext& context);

}  // namespace quarto::ui

// The entry view's frame on screen rows 2-25: drawn once when browsing starts, its title naming
// the open file, and the view emptied when no entry is current.
#pragma once

#include "config/colours.h"
#include "display/entry_display.h"
#include "screen/keyboard.h"
#include "screen/screen.h"

namespace quarto::ui {

// The view's interior holds this many display lines (rows 3-24).
inline constexpr int kViewLines = 22;

// What the frame is drawn on and with, and what its bottom edge tells about the open file.
struct ViewFrameContext {
  screen::Screen& screen;
  const screen::Keyboard& keyboard;  // the scroll arrows stand in the corners with the mouse only
  const config::Colours& colours;
  display::FrameLabel label;
};

// The double frame over rows 2-25 in `entry` colour 1 with an empty interior, the title, and
// the scroll arrows in its corners when the mouse is enabled.
void DrawViewFrame(const ViewFrameContext& context);

// Rewrites the bottom edge from column 3 to 33 as frame line, then the title from column 3.
void DrawViewTitle(const ViewFrameContext& context);

// Empties the view and restores both frame lines (taking the key, numbers and type with them),
// then writes the title again: the file is still open when no entry of it is shown.
void ClearView(const ViewFrameContext& context);

}  // namespace quarto::ui

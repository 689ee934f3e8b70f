// What lies behind the windows that take the screen's size (the entry lists). The owner of the
// whole screen (the browse loop) says how to draw it while it runs, so that a window laid out
// again after a resize stands on the screen drawn at the new size, not on what was left of it at
// the old one.
#pragma once

#include <functional>
#include <utility>

namespace quarto::ui {

class ScreenBackdrop {
 public:
  // Draws the screen behind the window; nothing while no owner says how.
  void Draw() const {
    if (draw_) draw_();
  }
  // Empty: no owner.
  void SetDrawing(std::function<void()> draw) { draw_ = std::move(draw); }

 private:
  std::function<void()> draw_;
};

}  // namespace quarto::ui

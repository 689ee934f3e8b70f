// Shows each step of an exploding window on the terminal, 2 ms apart, so a box visibly grows
// from its centre.
#pragma once

#include "screen/clock.h"
#include "screen/screen.h"
#include "screen/terminal.h"

namespace quarto::screen {

class ExplodePresenter : public ExplodeObserver {
 public:
  static constexpr int kStepMilliseconds = 2;

  ExplodePresenter(Terminal& terminal, Clock& clock) : terminal_(terminal), clock_(clock) {}
  void ExplodeStep(const Screen& screen) override {
    terminal_.Present(screen);
    clock_.Sleep(kStepMilliseconds);
  }

 private:
  Terminal& terminal_;
  Clock& clock_;
};

}  // namespace quarto::screen

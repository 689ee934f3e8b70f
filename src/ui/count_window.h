// The small box that counts entries while a long command (an import, a dump) goes through a
// file: "Imported 12 entries", "Written 12 entries". The count reaches the terminal as it grows,
// although no key is awaited meanwhile, and so does a resize of the terminal: the box is centred
// again on the screen drawn anew at its new size.
#pragma once

#include <string>

#include "ui/browse_context.h"

namespace quarto::ui {

// The box's left edge: centred on a screen `screenColumns` wide (column 27 on 80).
int CountWindowColumn(int screenColumns);

class CountWindow {
 public:
  // Opens the box with `label` followed by "0 entries".
  CountWindow(const BrowseContext& context, const std::string& label);
  ~CountWindow();
  CountWindow(const CountWindow&) = delete;
  CountWindow& operator=(const CountWindow&) = delete;

  void Show(int count);

 private:
  void Open();
  // Takes the input that arrived meanwhile (keys stay for later); after a resize the box is
  // opened again, centred on the screen drawn anew behind it.
  void FollowResize();

  const BrowseContext& context_;
  std::string label_;
  int column_ = 0;
  int numberColumn_ = 0;
  int count_ = 0;
  screen::ScreenSize drawnFor_;
};

}  // namespace quarto::ui

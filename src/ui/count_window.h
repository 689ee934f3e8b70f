// The small box that counts entries while a long command (an import, a dump) goes through a
// file: "Imported 12 entries", "Written 12 entries". The count reaches the terminal as it grows,
// although no key is awaited meanwhile.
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
  const BrowseContext& context_;
  int column_;
  int numberColumn_;
};

}  // namespace quarto::ui

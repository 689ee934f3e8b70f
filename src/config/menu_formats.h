// The field combinations offered in the pattern and dump menus ("patternformats",
// "dumpformats"): each row names fields, a label and a hot key.
#pragma once

#include <string>
#include <vector>

namespace quarto::config {

struct MenuFormat {
  std::vector<int> fields;  // field numbers; 0 stands for the entry's key ("entry_name")
  std::string label;
  char hotKey = 0;
};

struct MenuFormatTable {
  static constexpr int kMaxRows = 6;
  std::vector<MenuFormat> rows;
  std::string hotKeys;  // the rows' hot keys in order, as written

  void Clear() {
    rows.clear();
    hotKeys.clear();
  }
};

}  // namespace quarto::config

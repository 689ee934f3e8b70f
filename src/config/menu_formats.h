// The field combinations offered in the pattern and dump menus ("patternformats",
// "dumpformats"): each row names fields, a label and a hot key.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quarto::config {

// How a dump joins the keys of the entries it writes into one line: `open`, the keys with
// `separator` between them, `close` ("\\cite{" "," "}" gives \cite{a,b,c}).
struct KeyJoin {
  std::string open;
  std::string separator;
  std::string close;

  bool operator==(const KeyJoin&) const = default;
};

struct MenuFormat {
  std::vector<int> fields;  // field numbers; 0 stands for the entry's key ("entry_name")
  std::string label;
  char hotKey = 0;
  // A dump format may join the keys into one line instead of writing entries.
  std::optional<KeyJoin> join = std::nullopt;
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

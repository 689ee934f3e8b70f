// The sort settings: whether files are kept sorted, the collation and up to three criteria
// (entry name, a key field, a pattern) with a direction each. The configuration's "sort"
// section gives the defaults; a file's own sort environment overrides them while it is open.
#pragma once

#include <array>
#include <string>

namespace quarto::search {

struct SortParameters {
  std::string keyField;     // name of the key-field criterion; empty = none
  std::string patternFile;  // pattern file of the pattern criterion; empty = none
  bool nameAscending = true;
  bool keyAscending = true;
  bool patternFirst = true;
  int collation = 1;      // 0 ASCII, 1 mixed case
  int mode = 0;           // 0 off, 1 on (sorted files expected), 2 auto
  int addToNewFiles = 0;  // 0 never, 1 every new file, 2 new files that are sorted
  // The criteria by precedence: 0 empty, 1 name, 2 key, 3 pattern.
  std::array<int, 3> sortTypeOrder{};
};

}  // namespace quarto::search

// Sort parameters as one line of text for test failures, so a failure shows all that differs.
#pragma once

#include <sstream>
#include <string>

#include "search/sort_parameters.h"

namespace quarto::search {

inline std::string Describe(const SortParameters& p) {
  std::ostringstream out;
  out << "keyField=" << p.keyField << " patternFile=" << p.patternFile
      << " nameAscending=" << p.nameAscending << " keyAscending=" << p.keyAscending
      << " patternFirst=" << p.patternFirst << " collation=" << p.collation << " mode=" << p.mode
      << " addToNewFiles=" << p.addToNewFiles << " order=" << p.sortTypeOrder[0]
      << p.sortTypeOrder[1] << p.sortTypeOrder[2];
  return out.str();
}

}  // namespace quarto::search

#include "display/cell_cuts.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace quarto::display {
namespace {

TEST(CellCutsTest, TailKeepsWholeCharactersThatFit) {
  struct TailCase {
    std::string_view text;
    int cells;
    std::string_view tail;
  };
  const std::vector<TailCase> cases = {
      {"refs.bib", 4, ".bib"},
      {"refs.bib", 20, "refs.bib"},
      {"refs.bib", 0, ""},
      {"M\u00FCller.bib", 7, "ler.bib"},
      {"M\u00FCller.bib", 9, "\u00FCller.bib"},
      // A wide character that would need one cell more is left out, never halved.
      {"\u4E2D\u6587.bib", 5, ".bib"},
      {"\u4E2D\u6587.bib", 7, "\u6587.bib"},
      {"\u4E2D\u6587.bib", 8, "\u4E2D\u6587.bib"},
      // A letter keeps its combining mark.
      {"xe\u0301", 1, "e\u0301"},
      // A byte that is not UTF-8 takes one cell of its own.
      {"a\xFF"
       "b",
       2,
       "\xFF"
       "b"},
  };
  for (const TailCase& c : cases) {
    EXPECT_EQ(TailFittingCells(c.text, c.cells), c.tail) << c.text << " in " << c.cells;
  }
}

}  // namespace
}  // namespace quarto::display

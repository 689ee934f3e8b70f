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

TEST(CellCutsTest, PaddingAndFittingCountCellsNotBytes) {
  struct PadCase {
    std::string_view text;
    int cells;
    std::string_view padded;  // PaddedToCells
    std::string_view fitted;  // FittedToCells
  };
  const std::vector<PadCase> cases = {
      {"Key", 5, "Key  ", "Key  "},
      {"M\u00FCller", 8, "M\u00FCller  ", "M\u00FCller  "},
      {"\u4E2D\u6587", 5, "\u4E2D\u6587 ", "\u4E2D\u6587 "},
      // Too long: padding keeps it whole, fitting cuts whole characters and fills the gap.
      {"\u4E2D\u6587", 3, "\u4E2D\u6587", "\u4E2D "},
      {"e\u0301tude", 2, "e\u0301tude", "e\u0301t"},
      {"", 2, "  ", "  "},
  };
  for (const PadCase& c : cases) {
    EXPECT_EQ(PaddedToCells(c.text, c.cells), c.padded) << c.text << " in " << c.cells;
    EXPECT_EQ(FittedToCells(c.text, c.cells), c.fitted) << c.text << " in " << c.cells;
  }
}

}  // namespace
}  // namespace quarto::display

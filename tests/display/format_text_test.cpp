// Text of a display format beyond ASCII: compiled from a configuration section and drawn in the
// entry view, it shows as its characters, and no byte of it is taken for a code of the format.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/section_fixture.h"
#include "display/entry_display.h"
#include "display/entry_view_fixture.h"
#include "display/show_format_compiler.h"
#include "screen/screen.h"

namespace quarto::display {
namespace {

using namespace display_testing;

class FormatTextTest : public EntryViewFixture {
 protected:
  // Compiles `source` as the body of a "showformat" section and draws the entry with it.
  void CompileAndDraw(const std::string& source) {
    quarto::testing::SectionFixture cfg(source + "\n}\n");
    CompileShowFormat(cfg.File(), fields_, types_, showFormat_);
    display_.DrawEntry(entry_, {}, {});
  }

  // What the view shows on `row`: screen columns 2-79 as text, trailing blanks cut.
  std::string Shown(int row) const {
    std::string text = screen_.TextAt(row, 2, 78);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
};

TEST_F(FormatTextTest, CharactersBeyondAsciiShowAsThemselvesWhereverTheyStand) {
  struct Case {
    std::string source;
    std::vector<std::string> rows;  // view rows from 3
  };
  const std::string x77(77, 'x');
  const std::vector<Case> cases = {
      {"R\u00E9sum\u00E9: <title>", {"R\u00E9sum\u00E9: The TeXbook"}},
      // Lead bytes from 0xC9 up are the format's group ends as codes: here they are text.
      {"\u2192 <author>\\cr{}\u0280\u02BC\u00FF", {"\u2192 Knuth", "\u0280\u02BC\u00FF"}},
      {"\\bf{\u2192}<title>", {"\u2192The TeXbook"}},
      // A group skipped for a missing field steps over its characters, whatever their bytes.
      {"\\if{note}{\u02BC <note>}\\else{\u00C9}after", {"\u00C9after"}},
      {"\\if{author}{\u4E2D\u6587 <author>}", {"\u4E2D\u6587 Knuth"}},
      // A mark joins the letter before it, also across a compiled-away brace.
      {"Cafe\u0301 {e}\u0301!", {"Caf\u00E9 \u00E9!"}},
      // A wide character that would cross the line's end starts the next line.
      {x77 + "\u4E2Dy", {x77, "\u4E2Dy"}},
      // A byte that is not UTF-8 shows as itself (the placeholder) and ends nothing.
      {"box\xC9 <author>", {"box\xC9 Knuth"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    CompileAndDraw(c.source);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(Shown(3 + static_cast<int>(i)), c.rows[i]) << "row " << 3 + i;
    }
    EXPECT_EQ(Shown(3 + static_cast<int>(c.rows.size())), "");
  }
}

}  // namespace
}  // namespace quarto::display

#include "store/label_match.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "common/utf8.h"
#include "store/scanner_fixture.h"

namespace quarto::store {
namespace {

struct LabelCase {
  std::string header;
  std::string label;
  bool matches;
};

TEST(HeaderMatchesLabelTest, ComparesFoldedForms) {
  const std::string godel = "@article{G{\\\"o}del31, title = {On formally undecidable}";
  const std::vector<LabelCase> cases = {
      {godel, "<g\u00f6del", true},     // the label's accent is the command's
      {godel, "<GODEL", true},          // plain letters, other case
      {godel, "<g\u00f6del31>", true},  // the whole key: braces hold what they enclose
      {godel, "del31>", true},          // the end of the key
      {godel, "<g\u00f6del3>", false},  // not the whole key
      {godel, "<godal", false},         // another letter
      {godel, "g\u00d6del31", true},    // anywhere on the line
      {godel, "undecidable}", true},    // past the key, a brace in the label
      {"@misc{M\u00fcller2020,", "<muller2020>", true},
      {"@misc{Go\u0308del,", "<G\u00f6DEL>", true},  // decomposed in the file
      {"@misc{Stra\u00dfe,", "<strasse>", true},
      {"@misc{\u4e2d\u6587,", "<\u4e2d\u6587>", true},  // kept as it is
      {"@misc{\u4e2d\u6587,", "<\u4e2d>", false},
      {"@misc(Paren\\'et, x)", "<parenet>", true},  // in parentheses the same
      {"@misc{k}", "<k>", true},                    // the entry's closer ends the key
      {"@misc{a{b,", "<ab>", true},                 // an open group ends at the comma
      // A label that folds to nothing is looked for as it is.
      {"@misc{k, x={}}", "{", true},
      {"@misc(k, x=1)", "{", false},
  };
  for (const LabelCase& c : cases) {
    EXPECT_EQ(HeaderMatchesLabel(c.header, c.label), c.matches) << c.header << " / " << c.label;
  }
  // The key the reader and the update read stays the key up to the first closer.
  EXPECT_EQ(HeaderKeyText(godel), "G{\\\"o");
}

class GotoLabelTest : public ScannerFixture {};

TEST_F(GotoLabelTest, FindsAnAccentCommandByItsLetter) {
  UseFile("@misc{Adams, note = {x}}\n@article{G{\\\"o}del31,\n  title = {T}\n}\n");
  EXPECT_TRUE(scanner.LocateEntry(entry, 0, true, "<g\u00f6del", everyEntry));
  EXPECT_EQ(entry.number, 2u);
}

TEST_F(GotoLabelTest, DecodesTheHeaderOfAnEightBitFileFirst) {
  // The Latin-1 byte makes the file an 8-bit one; its header is read as "Gödel32".
  UseFile(
      "@misc{Adams, note = {x}}\n@misc{G\xF6"
      "del32, note = {y}}\n");
  ASSERT_EQ(files.File(1).encoding, text::Encoding::kCp1252);
  for (const char* label : {"<g\u00f6del32>", "<godel", "<GÖDEL"}) {
    scanner.RewindFiles(entry);
    EXPECT_TRUE(scanner.LocateEntry(entry, 0, true, label, everyEntry)) << label;
    EXPECT_EQ(entry.number, 2u) << label;
  }
}

}  // namespace
}  // namespace quarto::store

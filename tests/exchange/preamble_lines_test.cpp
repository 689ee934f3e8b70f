// The text before a file's first entry, as a dump or an import into a new file copies it.
#include "exchange/preamble_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "store/writer.h"
#include "support/temp_dir.h"

namespace quarto::exchange {
namespace {

TEST(CopyPreambleLinesTest, CopiesTheLinesBeforeTheFirstEntryWithoutTheSortEnvironment) {
  const std::string longLine(300, 'x');
  const struct {
    const char* name;
    std::string file;
    std::int32_t firstEntryLine;
    std::string expected;
  } cases[] = {
      {"no sort environment", "% a\n@string{s = {S}}\n@book{b}\n", 3, "% a\n@string{s = {S}}\n"},
      {"sort environment with nested braces, any case and blanks",
       "% a\n \\Sort {\n  mode = {on}, field = {year}\n}\n% b\n@book{b}\n", 6, "% a\n% b\n"},
      {"opening after line five is kept", "1\n2\n3\n4\n5\n\\sort{\n}\n@book{b}\n", 8,
       "1\n2\n3\n4\n5\n\\sort{\n}\n"},
      {"only the opening itself counts", "\\sort{mode={on}\n}\n@book{b}\n", 3,
       "\\sort{mode={on}\n}\n"},
      {"a long line stays whole", longLine + "\n@book{b}\n", 2, longLine + "\n"},
      {"first entry on line 1", "@book{b}\n", 1, ""},
  };
  // One directory serves every case; each case writes its own text to import.bib before copying.
  testing::TempDir dir;
  for (const auto& c : cases) {
    const std::string path = dir.Write("import.bib", c.file);
    store::StringSink sink;
    EXPECT_TRUE(CopyPreambleLines(path, c.firstEntryLine - 1, /*skipSortEnvironment=*/true, sink))
        << c.name;
    EXPECT_EQ(sink.Text(), c.expected) << c.name;
  }
}

TEST(CopyPreambleLinesTest, WritesTheSinksLineEndAndNothingOfAMissingFile) {
  testing::TempDir dir;
  const std::string path = dir.Write("import.bib", "% a\r\n% b\n@book{b}\n");
  store::StringSink sink("\r\n");
  EXPECT_TRUE(CopyPreambleLines(path, 2, /*skipSortEnvironment=*/true, sink));
  // Each copied line ends with the sink's line end rather than its own, so "% b\n" comes out as "%
  // b\r\n".
  EXPECT_EQ(sink.Text(), "% a\r\n% b\r\n");

  store::StringSink none;
  // A missing file counts as success, and nothing is written.
  EXPECT_TRUE(CopyPreambleLines((dir.Path() / "missing.bib").string(), 2, true, none));
  EXPECT_EQ(none.Text(), "");
}

}  // namespace
}  // namespace quarto::exchange

/*
 * Checks the usage text that WriteUsage writes. With true as the second argument it begins with
 * escape codes and wraps each heading in them; with false it holds no escape byte and begins with
 * the program's banner line.
 */
#include "config/usage.h"

#include <gtest/gtest.h>

#include <sstream>

namespace quarto::config {
namespace {

TEST(UsageTest, TerminalGetsAClearedScreenAndBoldHeadings) {
  std::ostringstream out;
  WriteUsage(out, true);
  const std::string text = out.str();
  // rfind from position 0 returns 0 only when the text begins with the sequence, so this checks a
  // prefix and nothing more.
  EXPECT_EQ(text.rfind("\x1b[H\x1b[2J", 0), 0u);
  EXPECT_NE(text.find("\x1b[1mUsage:\x1b[0m  Quarto [options] bibfile#1 bibfile#2 ... bibfile#8\n"),
            std::string::npos);
  EXPECT_NE(text.find("\x1b[1mOptions:\x1b[0m\n"), std::string::npos);
}

TEST(UsageTest, PipeGetsThePlainLines) {
  std::ostringstream out;
  WriteUsage(out, false);
  EXPECT_EQ(out.str().find('\x1b'), std::string::npos);
  EXPECT_EQ(
      out.str().rfind(
          "Quarto  - An interactive BibTeX database manager, version 1.4e\n\nUsage:  Quarto", 0),
      0u);
  EXPECT_NE(out.str().find("/readonly     - Forbid bibliography file editing. Equivalent to "
                           "\"/a ''\".\n/debug "),
            std::string::npos);
}

}  // namespace
}  // namespace quarto::config

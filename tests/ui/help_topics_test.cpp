// The shipped help file has a page for every topic a screen asks for on F1, and each page fits
// the box its header asks for.
#include "ui/help_topics.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/unicode.h"
#include "ui/widgets/help_viewer.h"

namespace quarto::ui {
namespace {

std::string ShippedHelpFile() {
  return std::string(QUARTO_SHIPPED_DATA_DIR) + "/quarto.hlp";
}

TEST(HelpTopicsTest, EveryTopicAScreenAsksForHasAPage) {
  for (const std::string& topic : help_topic::All()) {
    HelpPage page;
    EXPECT_EQ(ReadHelpPage(ShippedHelpFile(), topic, page), HelpLookup::kFound) << topic;
  }
}

// A page's header gives its width (at most 74) and height (at most 22); its text has exactly
// that many lines, none wider than the width, so that nothing is cut off or borrowed from the
// next page.
TEST(HelpTopicsTest, EveryPageFitsItsBox) {
  std::ifstream in(ShippedHelpFile());
  ASSERT_TRUE(in);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  int pages = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty() || lines[i].front() != '[' || lines[i].back() != ']') continue;
    ++pages;
    const std::string& topic = lines[i];
    ASSERT_LT(i + 2, lines.size()) << topic;
    int width = 0;
    int height = 0;
    ASSERT_EQ(std::sscanf(lines[i + 1].c_str(), "%d %d", &width, &height), 2) << topic;
    EXPECT_GE(width, kHelpMinWidth) << topic;
    EXPECT_LE(width, kHelpMaxWidth) << topic;
    EXPECT_GE(height, kHelpMinHeight) << topic;
    EXPECT_LE(height, kHelpMaxHeight) << topic;
    ASSERT_LE(i + 2 + static_cast<std::size_t>(height), lines.size() - 1) << topic;
    for (int row = 1; row <= height; ++row) {
      const std::string& text = lines[i + 2 + static_cast<std::size_t>(row)];
      EXPECT_LE(text::CellsOf(text), width) << topic << " line " << row << ": " << text;
      EXPECT_FALSE(!text.empty() && text.front() == '[' && text.back() == ']')
          << topic << " runs into the next page at line " << row;
    }
    i += 2 + static_cast<std::size_t>(height);
  }
  EXPECT_GE(pages, static_cast<int>(help_topic::All().size()));
}

}  // namespace
}  // namespace quarto::ui

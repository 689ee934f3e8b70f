/*
 * Checks the ASCII text helpers: case changes that pass non-ASCII bytes through, trimming blanks
 * or a given character, dropping blanks, tabs to blanks, and splitting with or without empty
 * pieces.
 */
#include "common/text.h"

#include <gtest/gtest.h>

namespace quarto::text {
namespace {

TEST(TextTest, CaseChangesTouchOnlyAsciiLetters) {
  EXPECT_EQ(Lower("AbC\xC4\xE4 1"), "abc\xC4\xE4 1");
  EXPECT_EQ(Upper("aBc\xE4{z}"), "ABC\xE4{Z}");
}

TEST(TextTest, TrimAndBlanks) {
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(TrimLeft(",,a,", ','), "a,");
  // The tab stays: only spaces are dropped.
  EXPECT_EQ(RemoveBlanks(" a \tb "), "a\tb");
  EXPECT_EQ(TabsToBlanks("a\tb"), "a b");
}

TEST(TextTest, SplitKeepsOrSkipsEmptyPieces) {
  EXPECT_EQ(Split("a;;b", ";", false), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(Split(";a; b;", "; ", true), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(Split("", ";", true).empty());
}

}  // namespace
}  // namespace quarto::text

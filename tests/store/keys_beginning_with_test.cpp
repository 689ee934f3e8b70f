#include "store/keys_beginning_with.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "support/browse_world.h"

namespace quarto::store {
namespace {

// Keys that begin like "godel1931" in any letter case or spelling of the accent, and texts that
// only hold it elsewhere: in the middle of a key, in a field, in a comment.
const std::string kFile =
    "@article{Godel1931, title={One}}\n"
    "% godel1931b is only mentioned here\n"
    "@book{xgodel1931, title={godel1931c}}\n"
    "@misc{G{\\\"o}del1931a,\n  title={Two}}\n"
    "@misc{godel1932, title={Three}}\n"
    "@book{GÖDEL1931D, title={Four}}\n";

TEST(FoldedKeysBeginningWithTest, FindsEveryKeyThatBeginsWithThePrefix) {
  const struct {
    std::string_view prefix;
    std::set<std::string, std::less<>> keys;
  } cases[] = {
      {"godel1931", {"godel1931", "godel1931a", "godel1931d"}},
      {"godel193", {"godel1931", "godel1931a", "godel1932", "godel1931d"}},
      {"gödel1931a", {"godel1931a"}},
      {"xgodel", {"xgodel1931"}},
      {"turing", {}},
  };
  for (const auto& c : cases) {
    testing::BrowseWorld world;
    world.UseFile(kFile);
    // The search starts from anywhere: here the fourth entry.
    world.StandAt(4);
    EXPECT_EQ(FoldedKeysBeginningWith(world.scanner, world.entry, c.prefix), c.keys) << c.prefix;
    EXPECT_EQ(world.entry.position, 0u) << c.prefix;
  }
}

}  // namespace
}  // namespace quarto::store

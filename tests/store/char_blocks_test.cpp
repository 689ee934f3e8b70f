// The masks of a block of 64 characters must say of every character what looking at it alone
// says, the SSE2 and the portable way alike, and which characters an odd run of backslashes
// escapes, for runs that go on from the block before too.
#include "store/char_blocks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace quarto::store {
namespace {

bool Bit(std::uint64_t mask, std::size_t k) {
  return ((mask >> k) & 1) != 0;
}

// Whether an odd run of backslashes stands right before `at`, counted back to the text's start.
bool OddRunBefore(const std::string& text, std::size_t at) {
  std::size_t run = 0;
  while (run < at && text[at - run - 1] == '\\')
    ++run;
  return run % 2 == 1;
}

// Random text of the characters the masks tell apart, long runs of backslashes among them.
std::string RandomText(std::mt19937& random, std::size_t size) {
  const std::string alphabet = "\\\\\\\\\n{}\"ab \t\xC3\xBC@";
  std::string text;
  for (std::size_t i = 0; i < size; ++i)
    text += alphabet[random() % alphabet.size()];
  return text;
}

template <LinePass kHow>
void ExpectMasksTellEveryCharacter(const std::string& text) {
  CharBlocks<kHow> blocks(text);
  for (std::size_t base = 0; base < text.size(); base += kCharBlock) {
    const CharBlockBits bits = blocks.At(base);
    const std::uint64_t escaped = blocks.Escaped();
    for (std::size_t k = 0; k < kCharBlock; ++k) {
      const std::size_t at = base + k;
      const char c = at < text.size() ? text[at] : '\0';
      SCOPED_TRACE(::testing::Message()
                   << "character " << at << " (" << int(c) << ") of " << text.size());
      ASSERT_EQ(Bit(bits.stops, k), c == '\n' || c == '{' || c == '}');
      ASSERT_EQ(Bit(bits.quotes, k), c == '"');
      ASSERT_EQ(Bit(bits.backslashes, k), c == '\\');
      // A backslash inside a run is paired, not escaped: only what follows a run counts.
      if (at < text.size() && c != '\\') {
        ASSERT_EQ(Bit(escaped, k), OddRunBefore(text, at));
      }
    }
  }
}

TEST(CharBlocksTest, MasksTellEveryCharacterBothWays) {
  std::mt19937 random(64);
  for (int n = 0; n < 300; ++n) {
    const std::string text = RandomText(random, 1 + random() % 400);
    ExpectMasksTellEveryCharacter<LinePass::kPortable>(text);
    ExpectMasksTellEveryCharacter<LinePass::kSse2>(text);
  }
}

// Runs that end exactly at a block's edge or go on over it, where a carry is easily lost.
TEST(CharBlocksTest, RunsOfBackslashesAcrossBlocks) {
  for (std::size_t before = 0; before < 70; ++before) {
    for (std::size_t run = 1; run < 140; run += 7) {
      const std::string text = std::string(before, 'a') + std::string(run, '\\') + "{}\"x";
      ExpectMasksTellEveryCharacter<LinePass::kSse2>(text);
    }
  }
}

}  // namespace
}  // namespace quarto::store

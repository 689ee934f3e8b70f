#include "search/packed_texts.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace quarto::search {
namespace {

constexpr std::size_t kBlock = PackedTexts::kBlockBytes;

// Texts that fill blocks unevenly: short ones, empty ones, ones that do not fit in what is left
// of a block, and ones longer than a block.
std::vector<std::string> Texts() {
  std::vector<std::string> texts;
  for (int i = 0; i < 40; ++i) {
    const std::size_t length = i % 7 == 3 ? 0 : (i % 5 == 1 ? kBlock / 3 : 10 + i);
    texts.emplace_back(length, static_cast<char>('a' + i % 26));
  }
  texts.insert(texts.begin() + 12, std::string(kBlock + 5, 'L'));
  texts.insert(texts.begin() + 30, std::string(2 * kBlock, 'M'));
  return texts;
}

// Repacking keeps exactly the texts chosen, each readable where its reference now points,
// whatever was dropped around it; adding after a repack goes on after the texts kept.
TEST(PackedTextsTest, RepackKeepsTheChosenTexts) {
  const struct {
    const char* name;
    bool (*keep)(std::size_t index);
  } cases[] = {
      {"all", [](std::size_t) { return true; }},
      {"none", [](std::size_t) { return false; }},
      {"every other", [](std::size_t i) { return i % 2 == 0; }},
      {"the long ones and their neighbours", [](std::size_t i) { return i >= 11 && i <= 31; }},
      {"the last only", [](std::size_t i) { return i == 41; }},
      {"the first only", [](std::size_t i) { return i == 0; }},
  };
  const std::vector<std::string> texts = Texts();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PackedTexts packed;
    std::vector<PackedTexts::Ref> refs;
    for (const std::string& text : texts)
      refs.push_back(packed.Add(text));
    for (std::size_t i = 0; i < texts.size(); ++i)
      ASSERT_EQ(packed.Get(refs[i]), texts[i]) << i;
    const std::size_t bytesBefore = packed.Bytes();

    std::vector<PackedTexts::Ref> kept;
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (!c.keep(i)) continue;
      kept.push_back(refs[i]);
      expected.push_back(texts[i]);
    }
    packed.Repack(kept);
    for (std::size_t i = 0; i < kept.size(); ++i)
      EXPECT_EQ(packed.Get(kept[i]), expected[i]) << i;
    EXPECT_LE(packed.Bytes(), bytesBefore);

    const PackedTexts::Ref added = packed.Add("after");
    EXPECT_EQ(packed.Get(added), "after");
    for (std::size_t i = 0; i < kept.size(); ++i)
      EXPECT_EQ(packed.Get(kept[i]), expected[i]) << i;
  }
}

// Dropping most texts gives their blocks back.
TEST(PackedTextsTest, RepackGivesEmptiedBlocksBack) {
  PackedTexts packed;
  std::vector<PackedTexts::Ref> refs;
  for (int i = 0; i < 1000; ++i)
    refs.push_back(packed.Add(std::string(1000, 'x')));
  EXPECT_GE(packed.Bytes(), 1000u * 1000u);
  std::vector<PackedTexts::Ref> kept = {refs[10], refs[999]};
  packed.Repack(kept);
  EXPECT_LT(packed.Bytes(), 2 * kBlock);
  EXPECT_EQ(packed.Get(kept[1]), std::string(1000, 'x'));
}

}  // namespace
}  // namespace quarto::search

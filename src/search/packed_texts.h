// Many short texts packed one after the other in large blocks instead of one allocation each:
// they cost little more than their bytes. Texts stay in the order they were added; Repack keeps
// some of them, packs those down from the start and gives the blocks left over back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace quarto::search {

class PackedTexts {
 public:
  // Where a text is kept.
  struct Ref {
    std::uint32_t block = 0;
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
  };

  // A block holds this many bytes, or one text that is longer.
  static constexpr std::size_t kBlockBytes = 256 * 1024;

  Ref Add(std::string_view text);
  std::string_view Get(Ref ref) const {
    return {blocks_[ref.block].bytes.get() + ref.offset, ref.length};
  }

  // Keeps only the texts of `kept`, which name texts of this store in the order they were added,
  // and changes each to where its text is now.
  void Repack(std::span<Ref> kept);

  void Clear() { blocks_.clear(); }
  // The memory the blocks hold.
  std::size_t Bytes() const;

 private:
  struct Block {
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0;
    std::size_t used = 0;
  };

  std::vector<Block> blocks_;
};

}  // namespace quarto::search

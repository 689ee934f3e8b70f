#include "search/packed_texts.h"

#include <algorithm>
#include <cstring>

namespace quarto::search {

PackedTexts::Ref PackedTexts::Add(std::string_view text) {
  if (blocks_.empty() || blocks_.back().capacity - blocks_.back().used < text.size()) {
    const std::size_t capacity = std::max(kBlockBytes, text.size());
    // Left uninitialised: a page costs memory only once a text is written to it.
    blocks_.push_back({std::make_unique_for_overwrite<char[]>(capacity), capacity, 0});
  }
  Block& block = blocks_.back();
  if (!text.empty()) std::memcpy(block.bytes.get() + block.used, text.data(), text.size());
  const Ref ref{static_cast<std::uint32_t>(blocks_.size() - 1),
                static_cast<std::uint32_t>(block.used), static_cast<std::uint32_t>(text.size())};
  block.used += text.size();
  return ref;
}

void PackedTexts::Repack(std::span<Ref> kept) {
  // Writing never overtakes reading: a kept text moves to the place where the one before it
  // ended, or to a later block, never past the place it stands at.
  std::size_t block = 0;
  std::size_t used = 0;
  for (Ref& ref : kept) {
    while (blocks_[block].capacity - used < ref.length) {
      ++block;
      used = 0;
    }
    if (ref.length > 0) {
      std::memmove(blocks_[block].bytes.get() + used, blocks_[ref.block].bytes.get() + ref.offset,
                   ref.length);
    }
    ref = {static_cast<std::uint32_t>(block), static_cast<std::uint32_t>(used), ref.length};
    used += ref.length;
  }
  if (kept.empty()) {
    blocks_.clear();
    return;
  }
  blocks_[block].used = used;
  blocks_.resize(block + 1);
}

std::size_t PackedTexts::Bytes() const {
  std::size_t bytes = blocks_.capacity() * sizeof(Block);
  for (const Block& block : blocks_)
    bytes += block.capacity;
  return bytes;
}

}  // namespace quarto::search

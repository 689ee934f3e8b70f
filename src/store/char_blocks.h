// Looks at text 64 characters at a time: each block of 64 becomes a few 64-bit masks, one bit
// per character, for the characters a scan of BibTeX stops at (line feeds, braces, quotes) and
// for the backslashes that may escape them. A scan then walks only the bits it cares about instead
// of every character. With SSE2 a block takes four loads and a few compares; the portable way looks
// at the characters one by one and gives the same masks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "store/line_pass.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quarto::store {

inline constexpr std::size_t kCharBlock = 64;

// The characters of one block, bit k standing for its k-th character.
struct CharBlockBits {
  std::uint64_t stops = 0;  // LF, "{" and "}"
  std::uint64_t quotes = 0;
  std::uint64_t backslashes = 0;
};

namespace char_blocks_detail {

enum : std::uint8_t { kStop = 1, kQuote = 2, kBackslash = 4 };

inline constexpr std::array<std::uint8_t, 256> kClasses = [] {
  std::array<std::uint8_t, 256> classes{};
  for (const char c : {'\n', '{', '}'})
    classes[static_cast<unsigned char>(c)] = kStop;
  classes['"'] = kQuote;
  classes['\\'] = kBackslash;
  return classes;
}();

inline CharBlockBits ClassifyOneByOne(const char* block) {
  CharBlockBits bits;
  for (std::size_t k = 0; k < kCharBlock; ++k) {
    const std::uint64_t c = kClasses[static_cast<unsigned char>(block[k])];
    bits.stops |= (c & kStop) << k;
    bits.quotes |= ((c & kQuote) >> 1) << k;
    bits.backslashes |= ((c & kBackslash) >> 2) << k;
  }
  return bits;
}

#if defined(__SSE2__)
inline CharBlockBits ClassifySse2(const char* block) {
  const __m128i lineFeed = _mm_set1_epi8('\n');
  const __m128i open = _mm_set1_epi8('{');
  const __m128i close = _mm_set1_epi8('}');
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  CharBlockBits bits;
  for (std::size_t part = 0; part < kCharBlock / 16; ++part) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
    const auto mask = [part](__m128i matches) {
      return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(matches))} << (16 * part);
    };
    bits.stops |= mask(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, lineFeed), _mm_cmpeq_epi8(chunk, open)),
                     _mm_cmpeq_epi8(chunk, close)));
    bits.quotes |= mask(_mm_cmpeq_epi8(chunk, quote));
    bits.backslashes |= mask(_mm_cmpeq_epi8(chunk, backslash));
  }
  return bits;
}
#endif

}  // namespace char_blocks_detail

// The masks of the 64 characters at `block`, the SSE2 way or one by one.
template <LinePass kHow>
CharBlockBits ClassifyCharBlock(const char* block) {
#if defined(__SSE2__)
  if constexpr (kHow == LinePass::kSse2) return char_blocks_detail::ClassifySse2(block);
#endif
  return char_blocks_detail::ClassifyOneByOne(block);
}

// The characters of a block that an odd run of backslashes stands right before, from the
// backslashes of the block and whether its first character is escaped so: each run escapes the
// character after it when it is odd. (A run is split into its starts on even and on odd bits;
// adding a run's start to the run carries past its end, landing on even or odd bits as the
// run's length is even or odd.)
inline std::uint64_t EscapedChars(std::uint64_t backslashes, bool firstEscaped) {
  constexpr std::uint64_t kEven = 0x5555555555555555ULL;
  const std::uint64_t first = firstEscaped ? 1 : 0;
  backslashes &= ~first;
  const std::uint64_t afterBackslash = (backslashes << 1) | first;
  const std::uint64_t oddStarts = backslashes & ~kEven & ~afterBackslash;
  const std::uint64_t evenStarts = backslashes & kEven & ~afterBackslash;
  // Ends of the runs that start on an odd bit, and of those that start on an even one.
  const std::uint64_t fromOdd = (oddStarts + backslashes) & ~backslashes;
  const std::uint64_t fromEven = (evenStarts + backslashes) & ~backslashes;
  // A run that starts on an odd bit is odd when it ends on an even one, and the other way round.
  return first | (fromOdd & kEven) | (fromEven & ~kEven);
}

// The masks of a text's blocks, each block (from the text's start) classified once however often
// it is asked for; a scan asks for them going forward. The last block is made whole with
// characters of no class.
template <LinePass kHow>
class CharBlocks {
 public:
  explicit CharBlocks(std::string_view text) : text_(text) {}

  std::string_view Text() const { return text_; }

  // The masks of the block that begins at `base`, a multiple of 64 below the text's size.
  const CharBlockBits& At(std::size_t base) {
    if (base == loaded_) return bits_;
    loaded_ = base;
    if (base + kCharBlock <= text_.size()) {
      bits_ = ClassifyCharBlock<kHow>(text_.data() + base);
    } else {
      std::array<char, kCharBlock> last{};
      text_.copy(last.data(), text_.size() - base, base);
      bits_ = ClassifyCharBlock<kHow>(last.data());
    }
    escaped_ = EscapedChars(bits_.backslashes, EscapedAt(base));
    return bits_;
  }
  // The characters of the block last asked for that are escaped by a backslash.
  std::uint64_t Escaped() const { return escaped_; }

 private:
  // Whether an odd run of backslashes stands right before `at`.
  bool EscapedAt(std::size_t at) const {
    std::size_t run = 0;
    while (run < at && text_[at - run - 1] == '\\') {
      ++run;
    }
    return run % 2 == 1;
  }

  std::string_view text_;
  std::size_t loaded_ = std::string_view::npos;
  CharBlockBits bits_;
  std::uint64_t escaped_ = 0;
};

}  // namespace quarto::store

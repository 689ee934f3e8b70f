#include "store/value_scan.h"

#include <algorithm>
#include <array>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quarto::store {

namespace {

constexpr char kBlank = ' ';
constexpr char kQuote = '"';

// Inside a group only these characters can change the depth, so a tight loop passes over the
// text between them (most of a long abstract, say) before the full test runs.
constexpr std::array<bool, 256> kGroupStops = [] {
  std::array<bool, 256> stops{};
  for (const unsigned char c : {'\\', '{', '}', kQuote}) {
    stops[c] = true;
  }
  return stops;
}();

constexpr std::size_t kWindow = 64;
constexpr std::size_t kNoWindow = std::string_view::npos;

// One bit for each of the sixteen characters at `text` that is a group stop.
unsigned GroupStopsIn16(const char* text) {
#if defined(__SSE2__)
  const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
  const __m128i braces = _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('{')),
                                      _mm_cmpeq_epi8(chunk, _mm_set1_epi8('}')));
  const __m128i others = _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\\')),
                                      _mm_cmpeq_epi8(chunk, _mm_set1_epi8(kQuote)));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(braces, others)));
#else
  unsigned bits = 0;
  for (std::size_t k = 0; k < 16; ++k) {
    if (kGroupStops[static_cast<unsigned char>(text[k])]) bits |= 1U << k;
  }
  return bits;
#endif
}

// One bit for each group stop among the characters from `start` to `start` + 64, none past
// `size`; never reads a character outside the piece. Inside a group, stops (accents, nested
// braces) come every few characters: one look at 64 of them serves every stop among them.
std::uint64_t GroupStopsFrom(const char* text, std::size_t start, std::size_t size) {
  std::uint64_t bits = 0;
  const std::size_t end = std::min(size, start + kWindow);
  std::size_t j = start;
  for (; j + 16 <= end; j += 16) {
    bits |= std::uint64_t{GroupStopsIn16(text + j)} << (j - start);
  }
  if (j < end) {
    const std::size_t left = end - j;
    std::uint64_t tail = 0;
    if (end >= 16) {
      // The sixteen that end where the window ends, all inside the piece.
      tail = GroupStopsIn16(text + end - 16) >> (16 - left);
    } else {
      for (std::size_t k = 0; k < left; ++k) {
        if (kGroupStops[static_cast<unsigned char>(text[j + k])]) tail |= std::uint64_t{1} << k;
      }
    }
    bits |= tail << (j - start);
  }
  return bits;
}

}  // namespace

std::size_t ScanValuePiece(std::string_view rest, ValueScan& scan) {
  const char* text = rest.data();
  const std::size_t size = rest.size();
  // The stops among the 64 characters from windowStart on.
  std::size_t windowStart = kNoWindow;
  std::uint64_t window = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (scan.depth > 0) {
      // Inside a group only a stop can change anything: go on to the next one.
      for (;;) {
        if (windowStart == kNoWindow || i >= windowStart + kWindow) {
          windowStart = i;
          window = GroupStopsFrom(text, i, size);
        }
        const std::uint64_t ahead = window & (~std::uint64_t{0} << (i - windowStart));
        if (ahead != 0) {
          i = windowStart + static_cast<std::size_t>(__builtin_ctzll(ahead));
          break;
        }
        i = windowStart + kWindow;
        if (i >= size) break;
      }
      if (i >= size) break;
    }
    const char c = rest[i];
    if (c == '\\' && i + 1 < rest.size() && IsEscapedByBackslash(rest[i + 1])) {
      if (scan.depth == 0) scan.bare = true;
      ++i;
      continue;
    }
    if (scan.depth == 0) {
      if (c == '{' || c == kQuote) {
        scan.depth = 1;
        scan.delimited = true;
        scan.closer = c == '{' ? '}' : kQuote;
      } else if (c == ',') {
        scan.ended = true;
        return i;
      } else if (c == ')' || c == '}') {
        // The entry's own closer: the value and the entry end together.
        scan.depth = -1;
        scan.ended = true;
        return i;
      } else if (c != kBlank) {
        scan.bare = true;
      }
    } else if (c == '{') {
      ++scan.depth;
    } else if (scan.depth == 1 && c == scan.closer) {
      scan.depth = 0;
    } else if (c == '}') {
      --scan.depth;
    }
  }
  return std::string::npos;
}

}  // namespace quarto::store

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

// Inside a group only braces can change the depth, and a double quote when it closes the group;
// a backslash matters only for the brace or quote right after its run. So a tight loop passes
// over the text between them (most of a long abstract, say) before the full test runs.
template <bool kQuotes>
constexpr std::array<bool, 256> kGroupStops = [] {
  std::array<bool, 256> stops{};
  stops['{'] = true;
  stops['}'] = true;
  if (kQuotes) stops[kQuote] = true;
  return stops;
}();

constexpr std::size_t kWindow = 64;

// One bit for each of the sixteen characters at `text` that is a group stop.
template <bool kQuotes>
unsigned GroupStopsIn16(const char* text) {
#if defined(__SSE2__)
  const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
  __m128i stops = _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('{')),
                               _mm_cmpeq_epi8(chunk, _mm_set1_epi8('}')));
  if (kQuotes) stops = _mm_or_si128(stops, _mm_cmpeq_epi8(chunk, _mm_set1_epi8(kQuote)));
  return static_cast<unsigned>(_mm_movemask_epi8(stops));
#else
  unsigned bits = 0;
  for (std::size_t k = 0; k < 16; ++k) {
    if (kGroupStops<kQuotes>[static_cast<unsigned char>(text[k])]) bits |= 1U << k;
  }
  return bits;
#endif
}

// One bit for each group stop among the characters from `start` to `start` + 64, none past
// `size`; never reads a character outside the piece. Inside a group, stops (accents, nested
// braces) come every few characters: one look at 64 of them serves every stop among them.
template <bool kQuotes>
std::uint64_t GroupStopsFrom(const char* text, std::size_t start, std::size_t size) {
  std::uint64_t bits = 0;
  const std::size_t end = std::min(size, start + kWindow);
  std::size_t j = start;
  for (; j + 16 <= end; j += 16) {
    bits |= std::uint64_t{GroupStopsIn16<kQuotes>(text + j)} << (j - start);
  }
  if (j < end) {
    const std::size_t left = end - j;
    std::uint64_t tail = 0;
    if (end >= 16) {
      // The sixteen that end where the window ends, all inside the piece.
      tail = GroupStopsIn16<kQuotes>(text + end - 16) >> (16 - left);
    } else {
      for (std::size_t k = 0; k < left; ++k) {
        if (kGroupStops<kQuotes>[static_cast<unsigned char>(text[j + k])]) {
          tail |= std::uint64_t{1} << k;
        }
      }
    }
    bits |= tail << (j - start);
  }
  return bits;
}

// Whether the character at `at` is escaped. Backslashes pair from the start of the piece on, so
// in a run of them each escapes the next: the character after the run is escaped when the run
// is odd.
bool EscapedAt(const char* text, std::size_t at) {
  std::size_t run = 0;
  while (run < at && text[at - run - 1] == '\\') {
    ++run;
  }
  return run % 2 == 1;
}

// Passes over the inside of the open group of `scan` from `from` on. Returns the position just
// after the character that closed it (the depth is then 0), or `size` when it stays open.
template <bool kQuotes>
std::size_t PassGroup(const char* text, std::size_t from, std::size_t size, ValueScan& scan) {
  for (std::size_t base = from; base < size; base += kWindow) {
    for (std::uint64_t stops = GroupStopsFrom<kQuotes>(text, base, size); stops != 0;
         stops &= stops - 1) {
      const std::size_t at = base + static_cast<std::size_t>(__builtin_ctzll(stops));
      if (EscapedAt(text, at)) continue;
      const char c = text[at];
      if (c == '{') {
        ++scan.depth;
      } else if (c == '}' || scan.depth == 1) {
        // A "}" closes one level, whichever delimiter opened the group; a quote only the
        // group it opened.
        if (--scan.depth == 0) return at + 1;
      }
    }
  }
  return size;
}

// Characters BibTeX does not allow in a field's name.
constexpr std::array<bool, 256> kEndsName = [] {
  std::array<bool, 256> ends{};
  for (const char c : {kBlank, '\t', '"', '#', '%', '\'', '(', ')', ',', '=', '{', '}'}) {
    ends[static_cast<unsigned char>(c)] = true;
  }
  return ends;
}();

// Kept out of the value scan's loop, which meets a name after a blank only now and then.
[[gnu::noinline]] bool AtFieldName(std::string_view rest, std::size_t at) {
  return StartsWithFieldName(rest.substr(at));
}

}  // namespace

std::size_t FieldNameEquals(std::string_view rest) {
  // Most fields have their "=" on the line: found at once, then the name before it is checked.
  const std::size_t equals = rest.find('=');
  if (equals == std::string_view::npos) return equals;
  std::size_t nameEnd = equals;
  while (nameEnd > 0 && (rest[nameEnd - 1] == kBlank || rest[nameEnd - 1] == '\t'))
    --nameEnd;
  if (nameEnd == 0) return std::string_view::npos;
  for (std::size_t i = 0; i < nameEnd; ++i) {
    if (kEndsName[static_cast<unsigned char>(rest[i])]) return std::string_view::npos;
  }
  return equals;
}

std::size_t ScanUnparsedPiece(std::string_view rest, UnparsedScan& scan, char entryCloser) {
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    if (c == '\\' && i + 1 < rest.size() && IsEscapedByBackslash(rest[i + 1])) {
      ++i;
    } else if (c == '{') {
      ++scan.depth;
    } else if (scan.depth == 0 &&
               (c == entryCloser || (entryCloser == 0 && (c == '}' || c == ')')))) {
      return i;
    } else if (c == '}' && scan.depth > 0) {
      --scan.depth;
    }
  }
  return std::string::npos;
}

std::size_t ScanValuePiece(std::string_view rest, ValueScan& scan) {
  const char* text = rest.data();
  const std::size_t size = rest.size();
  std::size_t i = 0;
  while (i < size) {
    if (scan.depth > 0) {
      i = scan.closer == kQuote ? PassGroup<true>(text, i, size, scan)
                                : PassGroup<false>(text, i, size, scan);
      continue;
    }
    const char c = text[i];
    if (c == '\\' && i + 1 < size && IsEscapedByBackslash(text[i + 1])) {
      scan.bare = true;
      i += 2;
      continue;
    }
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
      // A name and "=" where the value could go on: the next field, its comma forgotten. (The
      // end finder looks at lines with their tabs, the reader with blanks in their place.)
      if ((scan.bare || scan.delimited) &&
          (i == 0 || text[i - 1] == kBlank || text[i - 1] == '\t') && AtFieldName(rest, i)) {
        scan.atField = true;
        scan.ended = true;
        return i;
      }
      scan.bare = true;
    }
    ++i;
  }
  return std::string::npos;
}

}  // namespace quarto::store

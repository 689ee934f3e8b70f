#include "store/line_pass.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "store/char_blocks.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quarto::store {

namespace {

constexpr char kQuote = '"';

bool IsBlankOrTab(char c) {
  return c == ' ' || c == '\t';
}

// The first character from `at` on that is neither a blank nor a tab; the text's size when none
// is. Runs of blanks are short (an indent, the blanks around "="): sixteen are looked at at once.
template <LinePass kHow>
std::size_t SkipBlanks(std::string_view text, std::size_t at) {
#if defined(__SSE2__)
  if constexpr (kHow == LinePass::kSse2) {
    for (; at + 16 <= text.size(); at += 16) {
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
      const __m128i blanks = _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(' ')),
                                          _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\t')));
      const unsigned others = ~static_cast<unsigned>(_mm_movemask_epi8(blanks)) & 0xFFFFU;
      if (others != 0) return at + static_cast<std::size_t>(__builtin_ctz(others));
    }
  }
#endif
  while (at < text.size() && IsBlankOrTab(text[at]))
    ++at;
  return at;
}

template <LinePass kHow>
bool BeginsWithAt(std::string_view text, std::size_t lineStart) {
  const std::size_t first = SkipBlanks<kHow>(text, lineStart);
  return first < text.size() && text[first] == '@';
}

// Counts the line that begins at `lineStart` and ends with the LF at `lf`, when a character
// follows it; false otherwise.
bool TakeLine(std::string_view text, std::size_t lineStart, std::size_t lf, LinesPassed& passed) {
  if (lf + 1 >= text.size()) return false;
  passed.bytes = lf + 1;
  ++passed.lines;
  passed.lastLineStart = lineStart;
  return true;
}

// What a brace does to the depth of a group.
constexpr std::array<std::int8_t, 256> kDepthChange = [] {
  std::array<std::int8_t, 256> change{};
  change['{'] = 1;
  change['}'] = -1;
  return change;
}();

// Where a walk through an open group ended: at the character that closed it, on the line that
// begins at `lineStart`, or before a line it may not take (one that begins with "@", the last
// line of the text), with the group still open.
struct GroupWalk {
  bool closed = false;
  std::size_t at = 0;
  std::size_t lineStart = 0;
};

// Walks an open group at `depth` from `from`, on the line that begins at `lineStart`, until it
// closes: every line it goes on over is taken into `taken`, with the depth it leaves in
// `depthAtLine`. Only the LFs, braces (and the quotes of a quoted group) are looked at, 64
// characters at a time; each brace is counted without a branch on what it is, as braces come
// every few characters in real values.
template <LinePass kHow, bool kQuoted>
GroupWalk WalkGroup(CharBlocks<kHow>& blocks, std::size_t from, std::size_t lineStart, int depth,
                    LinesPassed& taken, int& depthAtLine) {
  const std::string_view text = blocks.Text();
  for (std::size_t base = from & ~(kCharBlock - 1); base < text.size(); base += kCharBlock) {
    const CharBlockBits& bits = blocks.At(base);
    std::uint64_t stops = kQuoted ? bits.stops | bits.quotes : bits.stops;
    if (base < from) stops &= ~std::uint64_t{0} << (from - base);
    // An LF ends its line even after a backslash; a brace or quote there is text.
    const std::uint64_t escaped = blocks.Escaped();
    for (; stops != 0; stops &= stops - 1) {
      const std::size_t at = base + static_cast<std::size_t>(__builtin_ctzll(stops));
      const char c = text[at];
      if (c == '\n') {
        if (!TakeLine(text, lineStart, at, taken)) return {false, at, lineStart};
        depthAtLine = depth;
        lineStart = at + 1;
        if (BeginsWithAt<kHow>(text, lineStart)) return {false, at, lineStart};
        continue;
      }
      if ((escaped & stops & -stops) != 0) [[unlikely]]
        continue;
      // A "}" closes one level whichever delimiter opened the group, a quote only its own.
      depth += kDepthChange[static_cast<unsigned char>(c)];
      if (kQuoted) depth -= static_cast<int>(c == kQuote && depth == 1);
      if (depth == 0) return {true, at, lineStart};
    }
  }
  return {false, text.size(), lineStart};
}

template <LinePass kHow>
GroupWalk WalkGroup(CharBlocks<kHow>& blocks, std::size_t from, std::size_t lineStart, int depth,
                    bool quoted, LinesPassed& taken, int& depthAtLine) {
  return quoted ? WalkGroup<kHow, true>(blocks, from, lineStart, depth, taken, depthAtLine)
                : WalkGroup<kHow, false>(blocks, from, lineStart, depth, taken, depthAtLine);
}

// Where the LF ending a line stands when `at` is at it or at a CR just before it; npos otherwise.
std::size_t LineEndAt(std::string_view text, std::size_t at) {
  if (at < text.size() && text[at] == '\r') ++at;
  return at < text.size() && text[at] == '\n' ? at : std::string_view::npos;
}

// Characters that end a field's name.
constexpr std::array<bool, 256> kEndsName = [] {
  std::array<bool, 256> ends{};
  for (const char c : {' ', '\t', '\n', '"', '#', '%', '\'', '(', ')', ',', '=', '{', '}'}) {
    ends[static_cast<unsigned char>(c)] = true;
  }
  return ends;
}();

// Characters that end a bare value (a number, a macro's name) where it is taken whole.
constexpr std::array<bool, 256> kEndsWord = [] {
  std::array<bool, 256> ends{};
  for (const char c : {' ', '\t', '\n', '\r', '"', '#', '%', '\\', '(', ')', ',', '=', '{', '}'}) {
    ends[static_cast<unsigned char>(c)] = true;
  }
  return ends;
}();

// Takes the lines of one field whose name begins at `name` on the line that begins at
// `lineStart`: its value one group, closed on this line or a later one (none of them beginning
// with "@"), or one bare word, followed by its comma and the end of the line, and its name one
// that `passName` (when given) lets pass. False, with `passed` as it was, when they are not such.
template <LinePass kHow>
bool TakeFieldLines(CharBlocks<kHow>& blocks, std::size_t lineStart, std::size_t name,
                    const FieldNameTest* passName, LinesPassed& passed) {
  const std::string_view text = blocks.Text();
  if (name >= text.size() || text[name] == '@') return false;
  std::size_t at = name;
  while (at < text.size() && !kEndsName[static_cast<unsigned char>(text[at])])
    ++at;
  if (at == name) return false;
  if (passName != nullptr && !(*passName)(text.substr(name, at - name))) return false;
  at = SkipBlanks<kHow>(text, at);
  if (at >= text.size() || text[at] != '=') return false;
  at = SkipBlanks<kHow>(text, at + 1);
  if (at >= text.size()) return false;
  LinesPassed taken = passed;
  if (text[at] == '{' || text[at] == kQuote) {
    int depthAtLine = 0;
    const GroupWalk walk =
        WalkGroup(blocks, at + 1, lineStart, 1, text[at] == kQuote, taken, depthAtLine);
    if (!walk.closed) return false;
    at = walk.at + 1;
    lineStart = walk.lineStart;
  } else {
    const std::size_t word = at;
    while (at < text.size() && !kEndsWord[static_cast<unsigned char>(text[at])])
      ++at;
    if (at == word) return false;
  }
  at = SkipBlanks<kHow>(text, at);
  if (at >= text.size() || text[at] != ',') return false;
  const std::size_t lf = LineEndAt(text, SkipBlanks<kHow>(text, at + 1));
  if (lf == std::string_view::npos || !TakeLine(text, lineStart, lf, taken)) return false;
  passed = taken;
  return true;
}

template <LinePass kHow>
LinesPassed StreamGroupLines(std::string_view text, int& depth, bool quoted) {
  LinesPassed passed;
  if (BeginsWithAt<kHow>(text, 0)) return passed;
  CharBlocks<kHow> blocks(text);
  WalkGroup(blocks, 0, 0, depth, quoted, passed, depth);
  return passed;
}

template <LinePass kHow>
LinesPassed StreamFieldLines(std::string_view text, const FieldNameTest* passName) {
  LinesPassed passed;
  CharBlocks<kHow> blocks(text);
  for (;;) {
    const std::size_t lineStart = passed.bytes;
    const std::size_t first = SkipBlanks<kHow>(text, lineStart);
    const std::size_t lf = LineEndAt(text, first);
    const bool taken = lf != std::string_view::npos
                           ? TakeLine(text, lineStart, lf, passed)
                           : TakeFieldLines(blocks, lineStart, first, passName, passed);
    if (!taken) break;
  }
  return passed;
}

// The LFs of `text`: sixteen characters a compare with SSE2, counted in bytes that are summed
// before they can overflow.
template <LinePass kHow>
std::int32_t CountLineFeeds(std::string_view text) {
  std::size_t at = 0;
  std::int64_t count = 0;
#if defined(__SSE2__)
  if constexpr (kHow == LinePass::kSse2) {
    constexpr std::size_t kMostBeforeOverflow = 255 * 16;
    const __m128i lineFeed = _mm_set1_epi8('\n');
    while (at + 16 <= text.size()) {
      const std::size_t end = std::min(text.size(), at + kMostBeforeOverflow);
      __m128i counts = _mm_setzero_si128();
      for (; at + 16 <= end; at += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(chunk, lineFeed));
      }
      // Two sums of eight counts, each below 2 048.
      const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
      count += _mm_extract_epi16(sums, 0) + _mm_extract_epi16(sums, 4);
    }
  }
#endif
  count += std::count(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), '\n');
  return static_cast<std::int32_t>(count);
}

// The whole lines of `text`, which ends with an LF (or is empty).
template <LinePass kHow>
LinesPassed WholeLines(std::string_view text) {
  LinesPassed passed;
  if (text.empty()) return passed;
  passed.bytes = text.size();
  passed.lines = CountLineFeeds<kHow>(text);
  const std::size_t lineFeedBefore = text.substr(0, text.size() - 1).rfind('\n');
  passed.lastLineStart = lineFeedBefore == std::string_view::npos ? 0 : lineFeedBefore + 1;
  return passed;
}

}  // namespace

std::size_t NextHeaderLineStart(std::string_view text, LinePass how, const HeaderTest& isHeader) {
  if (how == LinePass::kLineByLine) return std::string_view::npos;
  for (std::size_t from = 0; from < text.size();) {
    const void* found = std::memchr(text.data() + from, '@', text.size() - from);
    if (found == nullptr) break;
    const auto at = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    std::size_t lineStart = at;
    while (lineStart > 0 && IsBlankOrTab(text[lineStart - 1]))
      --lineStart;
    if (lineStart > 0 && text[lineStart - 1] != '\n') break;
    const std::size_t lineFeed = text.find('\n', at);
    if (lineFeed == std::string_view::npos) break;
    std::string_view fromAt = text.substr(at, lineFeed - at);
    if (fromAt.ends_with('\r')) fromAt.remove_suffix(1);
    if (isHeader(fromAt)) return lineStart;
    from = at + 1;
  }
  return std::string_view::npos;
}

LinesPassed PassGroupLines(std::string_view text, int& depth, bool quoted, LinePass how) {
  switch (how) {
    case LinePass::kLineByLine:
      return {};
    case LinePass::kPortable:
      return StreamGroupLines<LinePass::kPortable>(text, depth, quoted);
    case LinePass::kSse2:
      return StreamGroupLines<LinePass::kSse2>(text, depth, quoted);
  }
  return {};
}

LinesPassed PassFieldLines(std::string_view text, LinePass how, const FieldNameTest* passName) {
  switch (how) {
    case LinePass::kLineByLine:
      return {};
    case LinePass::kPortable:
      return StreamFieldLines<LinePass::kPortable>(text, passName);
    case LinePass::kSse2:
      return StreamFieldLines<LinePass::kSse2>(text, passName);
  }
  return {};
}

LinesPassed WholeLinesOf(std::string_view text, LinePass how) {
  return how == LinePass::kSse2 ? WholeLines<LinePass::kSse2>(text)
                                : WholeLines<LinePass::kPortable>(text);
}

LinesToHeader PassToNextHeader(std::string_view text, LinePass how, const HeaderTest& isHeader) {
  const std::size_t header = NextHeaderLineStart(text, how, isHeader);
  if (header == std::string_view::npos) return {};
  return {true, WholeLinesOf(text.substr(0, header), how)};
}

LinesPassed PassLinesWithoutAt(std::string_view text, LinePass how) {
  LinesPassed passed;
  if (how == LinePass::kLineByLine) return passed;
  std::size_t lineStart = 0;
  for (;;) {
    const std::size_t first = SkipBlanks<LinePass::kPortable>(text, lineStart);
    if (first >= text.size() || text[first] == '@') break;
    const void* lf = std::memchr(text.data() + first, '\n', text.size() - first);
    if (lf == nullptr) break;
    const auto lfAt = static_cast<std::size_t>(static_cast<const char*>(lf) - text.data());
    if (!TakeLine(text, lineStart, lfAt, passed)) break;
    lineStart = lfAt + 1;
  }
  return passed;
}

}  // namespace quarto::store

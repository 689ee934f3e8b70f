#include "store/line_pass.h"

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quarto::store {

namespace {

constexpr char kQuote = '"';
constexpr std::size_t kBlock = 16;

bool IsBlankOrTab(char c) {
  return c == ' ' || c == '\t';
}

// The characters a group pass stops at, without and with the quote.
template <bool kQuotes>
constexpr std::array<bool, 256> kStops = [] {
  std::array<bool, 256> stops{};
  stops['{'] = true;
  stops['}'] = true;
  stops['\n'] = true;
  if (kQuotes) stops[kQuote] = true;
  return stops;
}();

// One bit for each of the `count` characters at `text` that is a stop.
template <bool kQuotes>
unsigned StopsOneByOne(const char* text, std::size_t count) {
  unsigned bits = 0;
  for (std::size_t k = 0; k < count; ++k) {
    if (kStops<kQuotes>[static_cast<unsigned char>(text[k])]) bits |= 1U << k;
  }
  return bits;
}

// The same for sixteen characters.
template <LinePass kHow, bool kQuotes>
unsigned StopsIn16(const char* text) {
#if defined(__SSE2__)
  if constexpr (kHow == LinePass::kSse2) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
    __m128i stops = _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('{')),
                                 _mm_cmpeq_epi8(chunk, _mm_set1_epi8('}')));
    stops = _mm_or_si128(stops, _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\n')));
    if (kQuotes) stops = _mm_or_si128(stops, _mm_cmpeq_epi8(chunk, _mm_set1_epi8(kQuote)));
    return static_cast<unsigned>(_mm_movemask_epi8(stops));
  }
#endif
  return StopsOneByOne<kQuotes>(text, kBlock);
}

// Whether the character at `at` is escaped: an odd run of backslashes stands before it on its
// line. (The line-by-line scan counts the run within the line's text without its leading blanks;
// a blank ends the run either way.)
bool EscapedAt(const char* text, std::size_t lineStart, std::size_t at) {
  std::size_t run = 0;
  while (at - run > lineStart && text[at - run - 1] == '\\') {
    ++run;
  }
  return run % 2 == 1;
}

enum class GroupStop { kLineEnd, kClosed, kTextEnd };

struct GroupWalk {
  GroupStop stop = GroupStop::kTextEnd;
  std::size_t at = 0;
};

// Counts the braces of an open group from `from` on until the line ends or the group closes.
template <LinePass kHow, bool kQuotes>
GroupWalk WalkGroup(std::string_view text, std::size_t from, std::size_t lineStart, int& depth) {
  const char* data = text.data();
  const std::size_t size = text.size();
  for (std::size_t base = from; base < size; base += kBlock) {
    unsigned stops = base + kBlock <= size ? StopsIn16<kHow, kQuotes>(data + base)
                                           : StopsOneByOne<kQuotes>(data + base, size - base);
    for (; stops != 0; stops &= stops - 1) {
      const std::size_t at = base + static_cast<std::size_t>(__builtin_ctz(stops));
      const char c = data[at];
      if (c == '\n') return {GroupStop::kLineEnd, at};
      if (EscapedAt(data, lineStart, at)) continue;
      if (c == '{') {
        ++depth;
      } else if (c == '}' || depth == 1) {
        // A "}" closes one level whichever delimiter opened the group, a quote only its own.
        if (--depth == 0) return {GroupStop::kClosed, at};
      }
    }
  }
  return {GroupStop::kTextEnd, size};
}

std::size_t SkipBlanks(std::string_view text, std::size_t at) {
  while (at < text.size() && IsBlankOrTab(text[at]))
    ++at;
  return at;
}

bool BeginsWithAt(std::string_view text, std::size_t lineStart) {
  const std::size_t first = SkipBlanks(text, lineStart);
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

// The group pass as one walk over the text: a line is taken at its LF, with the depth it leaves.
template <LinePass kHow, bool kQuotes>
LinesPassed StreamGroupLines(std::string_view text, int& depth) {
  LinesPassed passed;
  if (BeginsWithAt(text, 0)) return passed;
  const char* data = text.data();
  const std::size_t size = text.size();
  std::size_t lineStart = 0;
  int walking = depth;
  for (std::size_t base = 0; base < size; base += kBlock) {
    unsigned stops = base + kBlock <= size ? StopsIn16<kHow, kQuotes>(data + base)
                                           : StopsOneByOne<kQuotes>(data + base, size - base);
    for (; stops != 0; stops &= stops - 1) {
      const std::size_t at = base + static_cast<std::size_t>(__builtin_ctz(stops));
      const char c = data[at];
      if (c == '\n') {
        if (!TakeLine(text, lineStart, at, passed)) return passed;
        depth = walking;
        lineStart = at + 1;
        if (BeginsWithAt(text, lineStart)) return passed;
      } else if (!EscapedAt(data, lineStart, at)) {
        if (c == '{') {
          ++walking;
        } else if ((c == '}' || walking == 1) && --walking == 0) {
          return passed;
        }
      }
    }
  }
  return passed;
}

template <bool kQuotes>
GroupWalk WalkGroup(std::string_view text, std::size_t from, std::size_t lineStart, int& depth,
                    LinePass how) {
  return how == LinePass::kSse2
             ? WalkGroup<LinePass::kSse2, kQuotes>(text, from, lineStart, depth)
             : WalkGroup<LinePass::kPortable, kQuotes>(text, from, lineStart, depth);
}

GroupWalk WalkGroup(std::string_view text, std::size_t from, std::size_t lineStart, int& depth,
                    bool quoted, LinePass how) {
  return quoted ? WalkGroup<true>(text, from, lineStart, depth, how)
                : WalkGroup<false>(text, from, lineStart, depth, how);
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

// Takes the lines of one field that begins the line at `lineStart`: its value one group, closed
// on this line or a later one (none of them beginning with "@"), or one bare word, followed by
// its comma and the end of the line. False, with `passed` as it was, when they are not such.
bool TakeFieldLines(std::string_view text, std::size_t lineStart, LinePass how,
                    LinesPassed& passed) {
  constexpr std::size_t kNone = std::string_view::npos;
  const std::size_t name = SkipBlanks(text, lineStart);
  if (name >= text.size() || text[name] == '@') return false;
  std::size_t at = name;
  while (at < text.size() && !kEndsName[static_cast<unsigned char>(text[at])])
    ++at;
  if (at == name) return false;
  at = SkipBlanks(text, at);
  if (at >= text.size() || text[at] != '=') return false;
  at = SkipBlanks(text, at + 1);
  if (at >= text.size()) return false;
  LinesPassed taken = passed;
  if (text[at] == '{' || text[at] == kQuote) {
    const bool quoted = text[at] == kQuote;
    int depth = 1;
    GroupWalk walk = WalkGroup(text, at + 1, lineStart, depth, quoted, how);
    while (walk.stop == GroupStop::kLineEnd) {
      if (!TakeLine(text, lineStart, walk.at, taken)) return false;
      lineStart = walk.at + 1;
      if (BeginsWithAt(text, lineStart)) return false;
      walk = WalkGroup(text, lineStart, lineStart, depth, quoted, how);
    }
    if (walk.stop != GroupStop::kClosed) return false;
    at = walk.at + 1;
  } else {
    const std::size_t word = at;
    while (at < text.size() && !kEndsWord[static_cast<unsigned char>(text[at])])
      ++at;
    if (at == word) return false;
  }
  at = SkipBlanks(text, at);
  if (at >= text.size() || text[at] != ',') return false;
  const std::size_t lf = LineEndAt(text, SkipBlanks(text, at + 1));
  if (lf == kNone || !TakeLine(text, lineStart, lf, taken)) return false;
  passed = taken;
  return true;
}

}  // namespace

LinesPassed PassGroupLines(std::string_view text, int& depth, bool quoted, LinePass how) {
  switch (how) {
    case LinePass::kLineByLine:
      return {};
    case LinePass::kPortable:
      return quoted ? StreamGroupLines<LinePass::kPortable, true>(text, depth)
                    : StreamGroupLines<LinePass::kPortable, false>(text, depth);
    case LinePass::kSse2:
      return quoted ? StreamGroupLines<LinePass::kSse2, true>(text, depth)
                    : StreamGroupLines<LinePass::kSse2, false>(text, depth);
  }
  return {};
}

LinesPassed PassFieldLines(std::string_view text, LinePass how) {
  LinesPassed passed;
  if (how == LinePass::kLineByLine) return passed;
  for (;;) {
    const std::size_t lineStart = passed.bytes;
    const std::size_t lf = LineEndAt(text, SkipBlanks(text, lineStart));
    const bool taken = lf != std::string_view::npos ? TakeLine(text, lineStart, lf, passed)
                                                    : TakeFieldLines(text, lineStart, how, passed);
    if (!taken) break;
  }
  return passed;
}

LinesPassed PassLinesWithoutAt(std::string_view text, LinePass how) {
  LinesPassed passed;
  if (how == LinePass::kLineByLine) return passed;
  std::size_t lineStart = 0;
  for (;;) {
    const std::size_t first = SkipBlanks(text, lineStart);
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

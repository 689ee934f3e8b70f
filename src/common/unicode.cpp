/*
 * Character classes, terminal cell widths, grapheme clusters, decomposition and composition, built
 * on utf8proc. A code point utf8proc calls invalid is never passed to its lookups: it counts as
 * unassigned, one cell wide, and keeps its case. `ClusterAt` is the core: it joins characters with
 * utf8proc's stateful grapheme break test, sums their cells and caps them at `kMostClusterCells`.
 * `CellsOf`, `PrefixFittingCells`, `PrefixOfClusters`, `Clusters` and `PreviousClusterStart` all
 * step through the text with it, with a shortcut for ASCII bytes whose boundary needs no decoding.
 */
#include "common/unicode.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>

#include "common/utf8.h"

namespace quarto::text {
namespace {

utf8proc_int32_t AsCodePoint(char32_t character) {
  return static_cast<utf8proc_int32_t>(character);
}

bool IsValidCodePoint(char32_t character) {
  return utf8proc_codepoint_valid(AsCodePoint(character));
}

// Invalid code points are reported as unassigned (Cn) instead of being looked up.
utf8proc_category_t CategoryOf(char32_t character) {
  return IsValidCodePoint(character) ? utf8proc_category(AsCodePoint(character))
                                     : UTF8PROC_CATEGORY_CN;
}

// The cells a character adds to the cluster it continues. The line feed of a carriage return +
// line feed adds none: the pair shows as one glyph.
int CellsAdded(char32_t character) {
  return character == U'\n' ? 0 : CellWidth(character);
}

bool IsAsciiBoundary(std::string_view text, std::size_t position) {
  // Two ASCII bytes always have a cluster boundary between them, except carriage return + line
  // feed.
  const auto here = static_cast<unsigned char>(text[position]);
  // A byte ≥ 0x80 starts a multi-byte sequence, so its boundary needs a full decode.
  if (here >= 0x80) return false;
  if (position + 1 == text.size()) return true;
  const auto next = static_cast<unsigned char>(text[position + 1]);
  // For "\r\n" this gives false, so `ClusterAt` decodes the pair and keeps it together as one
  // cluster of one cell, since `CellsAdded` counts the line feed as zero.
  return next < 0x80 && !(here == '\r' && next == '\n');
}

}  // namespace

int CellWidth(char32_t character) {
  // Every ASCII character, control characters included, takes one cell.
  if (character < 0x80) return 1;
  if (!IsValidCodePoint(character)) return 1;
  const utf8proc_property_t* property = utf8proc_get_property(AsCodePoint(character));
  const int width = utf8proc_charwidth(AsCodePoint(character));
  // Nonspacing (Mn) and enclosing (Me) marks add nothing; spacing marks (Mc) fall through to the
  // width below.
  switch (property->category) {
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_ME:
      return 0;
    case UTF8PROC_CATEGORY_CF:
      // Joiners, zero-width spaces, tags and the like show nothing; the soft hyphen and the signs
      // that stand before the digits they span (U+0600) show.
      return width > 0 || property->boundclass == UTF8PROC_BOUNDCLASS_PREPEND ? 1 : 0;
    default:
      break;
  }
  // Conjoining Hangul vowels and final consonants complete the syllable their initial consonant
  // opened, in its two cells.
  if (property->boundclass == UTF8PROC_BOUNDCLASS_V ||
      property->boundclass == UTF8PROC_BOUNDCLASS_T)
    return 0;
  // Any width other than 2, zero included, counts as one cell, so every character reaching here
  // shows in at least one.
  return width == 2 ? 2 : 1;
}

bool IsLetter(char32_t character) {
  // OR-ing 0x20 maps 'A'–'Z' onto 'a'–'z', so one range test covers both cases; '@' becomes 0x60
  // and '[' becomes '{', both outside it.
  if (character < 0x80) return (character | 0x20) >= 'a' && (character | 0x20) <= 'z';
  switch (CategoryOf(character)) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
      return true;
    default:
      return false;
  }
}

// Letters, the three kinds of marks and the three kinds of numbers count; punctuation, connectors
// such as '_' and symbols do not.
bool IsWordCharacter(char32_t character) {
  if (IsLetter(character)) return true;
  switch (CategoryOf(character)) {
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_MC:
    case UTF8PROC_CATEGORY_ME:
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO:
      return true;
    default:
      return false;
  }
}

bool IsBlank(char32_t character) {
  // The ≥ 0x80 check keeps the other ASCII controls out; beyond ASCII any space separator (Zs),
  // such as the no-break space, counts.
  return character == U' ' || character == U'\t' ||
         (character >= 0x80 && CategoryOf(character) == UTF8PROC_CATEGORY_ZS);
}

char32_t ToUpper(char32_t character) {
  if (!IsValidCodePoint(character)) return character;
  return static_cast<char32_t>(utf8proc_toupper(AsCodePoint(character)));
}

char32_t ToLower(char32_t character) {
  if (!IsValidCodePoint(character)) return character;
  return static_cast<char32_t>(utf8proc_tolower(AsCodePoint(character)));
}

char32_t ToTitle(char32_t character) {
  if (!IsValidCodePoint(character)) return character;
  return static_cast<char32_t>(utf8proc_totitle(AsCodePoint(character)));
}

// Decomposes with compatibility mappings and strips the marks, case folding only for kFolded: 'Ǿ'
// gives 'Ø' plus a stripped acute, so "Ø", or "ø" when folded.
void AppendDecomposedFolded(char32_t character, std::string& out, LetterCase letterCase) {
  if (!IsValidCodePoint(character)) {
    AppendUtf8(out, character);
    return;
  }
  // The longest decomposition in Unicode has 18 characters.
  std::array<utf8proc_int32_t, 32> buffer{};
  int boundClass = UTF8PROC_BOUNDCLASS_START;
  const int caseFold = letterCase == LetterCase::kFolded ? UTF8PROC_CASEFOLD : 0;
  const auto options = static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT |
                                                      UTF8PROC_STRIPMARK | caseFold);
  const utf8proc_ssize_t count =
      utf8proc_decompose_char(AsCodePoint(character), buffer.data(),
                              static_cast<utf8proc_ssize_t>(buffer.size()), options, &boundClass);
  // A negative count is an error, and a count above the buffer size is the length utf8proc would
  // have needed; either way the character is appended as it was.
  if (count < 0 || count > static_cast<utf8proc_ssize_t>(buffer.size())) {
    AppendUtf8(out, character);
    return;
  }
  for (utf8proc_ssize_t i = 0; i < count; ++i)
    AppendUtf8(out, static_cast<char32_t>(buffer[static_cast<std::size_t>(i)]));
}

std::optional<char32_t> ComposedCharacter(std::string_view cluster) {
  if (cluster.empty()) return std::nullopt;
  const Utf8Unit first = DecodeUtf8At(cluster, 0);
  if (!first.valid) return std::nullopt;
  // A lone character is its own composition, without calling utf8proc.
  if (first.length == cluster.size()) return first.character;
  // Malformed bytes are refused here, since `ComposedCharacters` would fall back to decoding them
  // raw.
  if (!IsValidUtf8(cluster)) return std::nullopt;
  const std::u32string characters = ComposedCharacters(cluster);
  // "e" with U+0301 composes to 'é' and is returned; a base and mark with no precomposed form stay
  // two characters and give nothing.
  if (characters.size() != 1) return std::nullopt;
  return characters.front();
}

int CellsOfCluster(std::u32string_view characters) {
  if (characters.empty()) return 0;
  // The first character takes at least one cell even when zero-width (a lone combining mark); the
  // rest add what `CellsAdded` gives.
  int cells = std::max(CellWidth(characters.front()), 1);
  for (const char32_t character : characters.substr(1))
    cells += CellsAdded(character);
  return std::min(cells, kMostClusterCells);
}

Cluster ClusterAt(std::string_view text, std::size_t position) {
  // An ASCII byte with a boundary after it is a one-byte cluster of one cell, with no decoding.
  if (IsAsciiBoundary(text, position)) return {position, 1, 1, true};
  const Utf8Unit first = DecodeUtf8At(text, position);
  // A malformed byte is a cluster of its own, one byte and one cell, flagged invalid.
  if (!first.valid) return {position, 1, 1, false};
  // Terminals give each character of a cluster its own cells; see CellsOfCluster.
  int cells = std::max(CellWidth(first.character), 1);
  // Carries utf8proc's break state from pair to pair, which sequences such as pairs of regional
  // indicators need.
  utf8proc_int32_t state = 0;
  char32_t previous = first.character;
  std::size_t end = position + first.length;
  while (end < text.size()) {
    const Utf8Unit next = DecodeUtf8At(text, end);
    // A malformed byte ends the cluster and starts the next one.
    if (!next.valid) break;
    if (utf8proc_grapheme_break_stateful(AsCodePoint(previous), AsCodePoint(next.character),
                                         &state)) {
      break;
    }
    cells += CellsAdded(next.character);
    previous = next.character;
    end += next.length;
  }
  return {position, end - position, std::min(cells, kMostClusterCells), true};
}

std::size_t PreviousClusterStart(std::string_view text, std::size_t position) {
  // When the two bytes before `position` are ASCII boundaries, the cluster ending there is the
  // single byte at `position - 1`.
  if (position >= 2 && IsAsciiBoundary(text, position - 2) && IsAsciiBoundary(text, position - 1)) {
    return position - 1;
  }
  // Cluster boundaries depend on what comes before, so walk from the start of the text.
  std::size_t start = 0;
  // Returns the start of the cluster holding byte `position - 1`, or 0 for position 0; each call
  // costs a walk from the text's start.
  for (std::size_t at = 0; at < position;) {
    start = at;
    at = ClusterAt(text, at).end();
  }
  return start;
}

std::vector<Cluster> Clusters(std::string_view text) {
  std::vector<Cluster> clusters;
  for (std::size_t at = 0; at < text.size();) {
    clusters.push_back(ClusterAt(text, at));
    at = clusters.back().end();
  }
  return clusters;
}

std::u32string ComposedCharacters(std::string_view cluster) {
  std::u32string characters;
  utf8proc_uint8_t* composed = nullptr;
  const utf8proc_ssize_t length =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(cluster.data()),
                   static_cast<utf8proc_ssize_t>(cluster.size()), &composed,
                   static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  // utf8proc_map allocates with malloc; the owner frees the result on every path.
  const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owner(composed, &std::free);
  // Not well-formed after all: the characters as they are.
  const std::string_view text = length < 0
                                    ? cluster
                                    : std::string_view(reinterpret_cast<const char*>(composed),
                                                       static_cast<std::size_t>(length));
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Unit unit = DecodeUtf8At(text, at);
    characters.push_back(unit.character);
    at += unit.length;
  }
  return characters;
}

int CellsOf(std::string_view text) {
  // Pure ASCII without a carriage return is one cell per byte; a carriage return may join a line
  // feed, so it takes the slow path.
  if (IsAscii(text) && text.find('\r') == std::string_view::npos) {
    return static_cast<int>(text.size());
  }
  int cells = 0;
  for (std::size_t at = 0; at < text.size();) {
    const Cluster cluster = ClusterAt(text, at);
    cells += cluster.cells;
    at = cluster.end();
  }
  return cells;
}

std::size_t PrefixFittingCells(std::string_view text, int cells) {
  std::size_t at = 0;
  int used = 0;
  while (at < text.size()) {
    const Cluster cluster = ClusterAt(text, at);
    // Stops before a cluster that would pass `cells`, so a wide character is never split: 3 cells
    // of "a漢漢" take "a" and one "漢", 4 bytes.
    if (used + cluster.cells > cells) break;
    used += cluster.cells;
    at = cluster.end();
  }
  return at;
}

std::size_t PrefixOfClusters(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  // Stops at `count` clusters, or earlier when the text ends.
  for (std::size_t taken = 0; taken < count && at < text.size(); ++taken) {
    at = ClusterAt(text, at).end();
  }
  return at;
}

}  // namespace quarto::text

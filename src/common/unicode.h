// Character properties by Unicode rules: cell widths on a terminal, letter classes, case mapping
// and grapheme clusters (a base character with the marks that join it, which the display and the
// editors treat as one). Text is UTF-8 that may hold invalid bytes; each such byte is a cluster of
// its own, one cell wide.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarto::text {

// Terminal cells a character takes, as terminals count them: 2 for East Asian wide and
// full-width characters; 0 for marks, joiners and other invisible format characters, and for the
// vowels and final consonants of conjoining Hangul, all of which attach to the character before;
// 1 for the rest (control characters included: the screen shows them as glyphs).
int CellWidth(char32_t character);

bool IsLetter(char32_t character);
// Letters, marks and digits of every script: what a word is made of.
bool IsWordCharacter(char32_t character);
// The blank, the tab and the other space separators (no-break space, ideographic space, ...).
bool IsBlank(char32_t character);

char32_t ToUpper(char32_t character);
char32_t ToLower(char32_t character);
// The form that starts a capitalised word (differs from upper case for a few digraphs: ǆ → ǅ).
char32_t ToTitle(char32_t character);

// Whether folding for matching turns every letter into its small form or keeps the case it has.
enum class LetterCase { kFolded, kKept };

// Appends the form of a character that matching compares: its compatibility decomposition with
// the marks removed and, unless `letterCase` keeps it, the case folded ("Ö" → "o", "ﬁ" → "fi",
// "ẞ" → "ss"; kept: "Ö" → "O", "ẞ" stays), in UTF-8. Letters that have no decomposition stay
// themselves ("ø", "ł"). Allocates nothing but what `out` grows.
void AppendDecomposedFolded(char32_t character, std::string& out,
                            LetterCase letterCase = LetterCase::kFolded);

// The one character a cluster composes to ("e" + U+0301 → "é"), or nothing when its composed
// form is more than one character or it is not UTF-8.
std::optional<char32_t> ComposedCharacter(std::string_view cluster);
// The characters of one well-formed cluster in composed form (NFC): "e" + U+0301 gives "é",
// a base whose mark has no composed form keeps the mark after it.
std::u32string ComposedCharacters(std::string_view cluster);

// One grapheme cluster of a text: its bytes and the cells it takes, which is what a terminal
// gives its characters one by one (a Thai consonant with its spacing vowel: 2; a family of three
// emoji joined by zero-width joiners: 6).
struct Cluster {
  std::size_t start = 0;
  std::size_t length = 0;
  int cells = 1;
  bool valid = true;  // false for one byte that is not well-formed UTF-8

  std::size_t end() const { return start + length; }
};

// The most cells a cluster takes, so that one always fits in a field: the characters of a longer
// one (a chain of emoji joined without end) are left off the screen, never off the text.
inline constexpr int kMostClusterCells = 16;

// The cells a cluster made of these characters takes: each character its width, except the first,
// which takes at least one (a mark with nothing before it stands on a blank); kMostClusterCells
// at most.
int CellsOfCluster(std::u32string_view characters);

// The cluster that begins at `position` (< text.size()).
Cluster ClusterAt(std::string_view text, std::size_t position);
// Where the cluster that ends at `position` (> 0, a cluster boundary) begins.
std::size_t PreviousClusterStart(std::string_view text, std::size_t position);
std::vector<Cluster> Clusters(std::string_view text);

// The cells the whole text takes.
int CellsOf(std::string_view text);
// The length in bytes of the longest run of whole clusters from the start that fits in `cells`.
std::size_t PrefixFittingCells(std::string_view text, int cells);
// The length in bytes of the first `count` clusters (all of the text when it has fewer).
std::size_t PrefixOfClusters(std::string_view text, std::size_t count);

}  // namespace quarto::text

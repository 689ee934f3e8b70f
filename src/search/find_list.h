// The list behind find as you type: the entries whose key, authors, editors, title or year hold
// every word typed, compared folded (case and accents ignored, TeX accents read as their
// characters). Entries are offered one by one as a scan passes them; an entry whose key is the
// text typed stands before the others. Text that extends the text before only narrows the list
// already found, so the scan goes on from where it was instead of starting again.
// A match keeps only where it is and its folded texts, packed with the others'; the texts a
// line of the list shows are read again when the line is drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/packed_texts.h"

namespace quarto::search {

// The texts of an entry as its fields give them.
struct FindFields {
  std::string_view key{};
  std::string_view authors{};
  std::string_view editors{};
  std::string_view title{};
  std::string_view year{};
};

// Appends what the words are looked for in: the folded key, then a line feed and the folded
// authors, editors, title and year, each after a line feed.
void AppendFindFolded(const FindFields& fields, std::string& out);

// What a line of the list shows of an entry.
struct FoundTexts {
  std::string key;
  std::string firstAuthor;  // of the editors when there are no authors
  std::string year;
  std::string title;  // cut (without halving a character)
};

// The texts shown for `fields`, the title cut to `titleBytes` at most.
FoundTexts ShownTexts(const FindFields& fields, std::size_t titleBytes = 200);

// The first name of an "and"-separated name list, blanks trimmed; braces keep a name's "and".
std::string_view FirstName(std::string_view names);

// The words of a typed text, folded; none for blank text.
std::vector<std::string> FindWords(std::string_view typed);

// True when every word occurs in `folded`.
bool HoldsEveryWord(std::string_view folded, const std::vector<std::string>& words);

// Where a found entry is: its number (as the active pattern counts) and its position.
struct FoundPlace {
  std::uint32_t number = 0;
  std::uint32_t position = 0;
  friend bool operator==(const FoundPlace&, const FoundPlace&) = default;
};

class FindList {
 public:
  // Takes the text typed now. True when the list was narrowed and the scan may go on; false
  // when the list was emptied and the scan must start again from the first entry.
  bool SetText(std::string_view typed);

  // An entry the scan passed, with its texts folded by AppendFindFolded: kept when it holds
  // every word. Gives the index it was listed at; nothing when it was not kept (or nothing is
  // typed).
  std::optional<std::size_t> Offer(FoundPlace place, std::string_view folded);

  std::size_t Count() const { return matches_.size(); }
  // The match listed at `index`: those whose key is the text first, then the others in the order
  // they were offered.
  FoundPlace At(std::size_t index) const { return matches_[Stored(index)].place; }
  std::string_view FoldedAt(std::size_t index) const;

  const std::vector<std::string>& Words() const { return words_; }
  bool Empty() const { return words_.empty(); }
  // The memory the matches hold.
  std::size_t Bytes() const;

 private:
  struct Match {
    FoundPlace place;
    PackedTexts::Ref folded;
  };

  // Where the match listed at `index` is stored: matches are stored in the order offered.
  std::size_t Stored(std::size_t index) const;
  bool IsExactKey(std::string_view folded) const;
  void Clear();

  std::string foldedText_;
  std::vector<std::string> words_;
  std::vector<Match> matches_;
  PackedTexts texts_;
  // The stored indexes of the matches whose key is the text, ascending: listed first.
  std::vector<std::size_t> exact_;
};

}  // namespace quarto::search

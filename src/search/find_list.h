// The list behind find as you type: the entries whose key, authors, editors, title or year hold
// every word typed, compared folded (case and accents ignored, TeX accents read as their
// characters). Entries are offered one by one as a scan passes them; an entry whose key is the
// text typed stands before the others. Text that extends the text before only narrows the list
// already found, so the scan goes on from where it was instead of starting again.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quarto::search {

// What a found entry keeps: where it is, its folded texts for matching, and the texts of its
// line in the list, all in one string. No entry is kept whole.
class FoundEntry {
 public:
  FoundEntry() = default;
  // The texts one after the other; `ends` tells where each of the first four ends.
  FoundEntry(std::uint32_t number, std::uint32_t position, std::string texts,
             const std::array<std::uint32_t, 4>& ends);

  std::uint32_t number = 0;
  std::uint32_t position = 0;

  // The folded key, then a line feed and the folded authors, editors, title and year.
  std::string_view Folded() const { return Part(0); }
  std::string_view Key() const { return Part(1); }
  std::string_view FirstAuthor() const { return Part(2); }
  std::string_view Year() const { return Part(3); }
  std::string_view Title() const { return Part(4); }

 private:
  std::string_view Part(std::size_t index) const;

  std::string texts_;
  std::array<std::uint32_t, 4> ends_{};
};

// The texts of an entry as its fields give them.
struct FindFields {
  std::string_view key{};
  std::string_view authors{};
  std::string_view editors{};
  std::string_view title{};
  std::string_view year{};
};

// The folded texts of `fields` and the texts shown, the title cut to `titleBytes` at most
// (without halving a character).
FoundEntry MakeFoundEntry(std::uint32_t number, std::uint32_t position, const FindFields& fields,
                          std::size_t titleBytes = 200);

// The first name of an "and"-separated name list, blanks trimmed; braces keep a name's "and".
std::string_view FirstName(std::string_view names);

// The words of a typed text, folded; none for blank text.
std::vector<std::string> FindWords(std::string_view typed);

// True when every word occurs in the entry's folded texts.
bool HoldsEveryWord(const FoundEntry& entry, const std::vector<std::string>& words);

class FindList {
 public:
  // Takes the text typed now. True when the list was narrowed and the scan may go on; false
  // when the list was emptied and the scan must start again from the first entry.
  bool SetText(std::string_view typed);

  // An entry the scan passed: kept when it holds every word. False when nothing is typed.
  bool Offer(FoundEntry entry);

  const std::vector<FoundEntry>& Matches() const { return matches_; }
  const std::vector<std::string>& Words() const { return words_; }
  bool Empty() const { return words_.empty(); }

 private:
  bool IsExactKey(const FoundEntry& entry) const;

  std::string foldedText_;
  std::vector<std::string> words_;
  std::vector<FoundEntry> matches_;
  std::size_t exactCount_ = 0;  // matches whose key is the text, at the front
};

}  // namespace quarto::search

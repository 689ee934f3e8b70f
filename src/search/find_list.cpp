/*
 * Keeps the list of entries that match a typed find text. Each entry's fields are folded into one
 * text (key first, one field per line), and it matches when that text holds every typed word. An
 * entry whose key equals the only typed word is shown ahead of the rest. Matches are stored in the
 * order offered; `exact_` holds the stored places of the exact ones, and `Stored` turns a shown
 * place into a stored one. When the typed text only grows, `SetText` narrows the list it has;
 * otherwise the list is emptied and the entries must be offered again.
 */
#include "search/find_list.h"

#include <algorithm>
#include <utility>

#include "common/fold.h"
#include "common/text.h"

namespace quarto::search {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The longest start of `text` of at most `bytes` bytes that ends between two characters.
std::string_view CutAtCharacter(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t end = bytes;
  // A byte of the form 10xxxxxx continues a character, so the cut moves back to its lead byte. For
  // example, with bytes 3 and "abé" ('é' in bytes 2 to 3), byte 3 continues 'é', so only "ab" is
  // kept.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
    --end;
  return text.substr(0, end);
}

}  // namespace

std::string_view FirstName(std::string_view names) {
  int depth = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const char c = names[i];
    if (c == '{') ++depth;
    if (c == '}' && depth > 0) --depth;
    // "and" counts only at brace depth 0, with a blank on each side, so "Anderson" or "{Smith and
    // Jones}" is never split.
    if (depth != 0 || !IsBlank(c) || i + 4 >= names.size()) continue;
    const bool isAnd = text::AsciiLower(names[i + 1]) == 'a' &&
                       text::AsciiLower(names[i + 2]) == 'n' &&
                       text::AsciiLower(names[i + 3]) == 'd' && IsBlank(names[i + 4]);
    if (isAnd) return text::Trim(names.substr(0, i));
  }
  return text::Trim(names);
}

void AppendFindFolded(const FindFields& fields, std::string& out) {
  // The key must be the first line, because IsExactKey compares only the text before the first
  // '\n'.
  text::AppendFolded(text::Trim(fields.key), out);
  for (const std::string_view part : {fields.authors, fields.editors, fields.title, fields.year}) {
    out += '\n';
    text::AppendFolded(text::Trim(part), out);
  }
}

FoundTexts ShownTexts(const FindFields& fields, std::size_t titleBytes) {
  return {.key = std::string(text::Trim(fields.key)),
          .firstAuthor =
              std::string(FirstName(fields.authors.empty() ? fields.editors : fields.authors)),
          .year = std::string(text::Trim(fields.year)),
          .title = std::string(CutAtCharacter(text::Trim(fields.title), titleBytes))};
}

std::vector<std::string> FindWords(std::string_view typed) {
  const std::string folded = text::Folded(typed);
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < folded.size()) {
    while (at < folded.size() && IsBlank(folded[at]))
      ++at;
    std::size_t end = at;
    while (end < folded.size() && !IsBlank(folded[end]))
      ++end;
    if (end > at) words.emplace_back(folded.substr(at, end - at));
    at = end;
  }
  return words;
}

bool HoldsEveryWord(std::string_view folded, const std::vector<std::string>& words) {
  return std::ranges::all_of(
      words, [folded](const std::string& word) { return folded.find(word) != std::string::npos; });
}

std::string_view FindList::FoldedAt(std::size_t index) const {
  return texts_.Get(matches_[Stored(index)].folded);
}

std::size_t FindList::Stored(std::size_t index) const {
  // Shown order puts the exact matches first, then the rest. For example, with exact_ {1,3}, shown
  // place 3 starts as 1, passes exact 1 to become 2, and stops at exact 3, giving stored 2.
  if (index < exact_.size()) return exact_[index];
  // The others in stored order, the exact ones (ascending) passed over.
  std::size_t stored = index - exact_.size();
  for (const std::size_t exact : exact_) {
    if (exact > stored) break;
    ++stored;
  }
  return stored;
}

bool FindList::IsExactKey(std::string_view folded) const {
  if (words_.size() != 1) return false;
  return folded.substr(0, folded.find('\n')) == words_.front();
}

void FindList::Clear() {
  matches_.clear();
  texts_.Clear();
  exact_.clear();
}

bool FindList::SetText(std::string_view typed) {
  std::vector<std::string> words = FindWords(typed);
  std::string foldedText = text::Folded(typed);
  // Every entry that holds the longer text's words held the shorter text's words: the list
  // found so far has them all, and the scan may go on.
  const bool narrows = !words_.empty() && foldedText.starts_with(foldedText_);
  foldedText_ = std::move(foldedText);
  words_ = std::move(words);
  if (!narrows || words_.empty()) {
    Clear();
    // False tells the caller the list is empty and every entry must be offered again.
    return false;
  }
  std::erase_if(matches_, [this](const Match& match) {
    return !HoldsEveryWord(texts_.Get(match.folded), words_);
  });
  std::vector<PackedTexts::Ref> kept;
  kept.reserve(matches_.size());
  for (const Match& match : matches_)
    kept.push_back(match.folded);
  // Repack compacts the text store to the kept texts, so each match takes its new reference in the
  // loop that follows.
  texts_.Repack(kept);
  for (std::size_t i = 0; i < matches_.size(); ++i)
    matches_[i].folded = kept[i];
  // An exact key stands first; the matches keep their order otherwise.
  exact_.clear();
  for (std::size_t i = 0; i < matches_.size(); ++i) {
    if (IsExactKey(texts_.Get(matches_[i].folded))) exact_.push_back(i);
  }
  return true;
}

std::optional<std::size_t> FindList::Offer(FoundPlace place, std::string_view folded) {
  if (words_.empty() || !HoldsEveryWord(folded, words_)) return std::nullopt;
  matches_.push_back({place, texts_.Add(folded)});
  if (!IsExactKey(folded)) return matches_.size() - 1;
  exact_.push_back(matches_.size() - 1);
  // An exact match goes to the end of the exact group, so every match shown after it moves down
  // one place.
  return exact_.size() - 1;
}

std::size_t FindList::Bytes() const {
  // Counts capacities rather than sizes, so the figure includes memory reserved but not yet used.
  return matches_.capacity() * sizeof(Match) + texts_.Bytes() +
         exact_.capacity() * sizeof(std::size_t);
}

}  // namespace quarto::search

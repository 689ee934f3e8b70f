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
    if (depth != 0 || !IsBlank(c) || i + 4 >= names.size()) continue;
    const bool isAnd = text::AsciiLower(names[i + 1]) == 'a' &&
                       text::AsciiLower(names[i + 2]) == 'n' &&
                       text::AsciiLower(names[i + 3]) == 'd' && IsBlank(names[i + 4]);
    if (isAnd) return text::Trim(names.substr(0, i));
  }
  return text::Trim(names);
}

FoundEntry::FoundEntry(std::uint32_t number, std::uint32_t position, std::string texts,
                       const std::array<std::uint32_t, 4>& ends)
    : number(number), position(position), texts_(std::move(texts)), ends_(ends) {}

std::string_view FoundEntry::Part(std::size_t index) const {
  const std::string_view texts = texts_;
  const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
  const std::size_t end = index < ends_.size() ? ends_[index] : texts.size();
  return texts.substr(begin, end - begin);
}

FoundEntry MakeFoundEntry(std::uint32_t number, std::uint32_t position, const FindFields& fields,
                          std::size_t titleBytes) {
  std::string texts;
  text::AppendFolded(text::Trim(fields.key), texts);
  for (const std::string_view part : {fields.authors, fields.editors, fields.title, fields.year}) {
    texts += '\n';
    text::AppendFolded(text::Trim(part), texts);
  }
  std::array<std::uint32_t, 4> ends{};
  const auto end = [&texts] { return static_cast<std::uint32_t>(texts.size()); };
  ends[0] = end();
  texts += text::Trim(fields.key);
  ends[1] = end();
  texts += FirstName(fields.authors.empty() ? fields.editors : fields.authors);
  ends[2] = end();
  texts += text::Trim(fields.year);
  ends[3] = end();
  texts += CutAtCharacter(text::Trim(fields.title), titleBytes);
  texts.shrink_to_fit();
  return {number, position, std::move(texts), ends};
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

bool HoldsEveryWord(const FoundEntry& entry, const std::vector<std::string>& words) {
  return std::ranges::all_of(words, [&entry](const std::string& word) {
    return entry.Folded().find(word) != std::string::npos;
  });
}

bool FindList::IsExactKey(const FoundEntry& entry) const {
  if (words_.size() != 1) return false;
  const std::string_view folded = entry.Folded();
  return folded.substr(0, folded.find('\n')) == words_.front();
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
    matches_.clear();
    exactCount_ = 0;
    return false;
  }
  std::erase_if(matches_,
                [this](const FoundEntry& entry) { return !HoldsEveryWord(entry, words_); });
  // An exact key stays first; entries keep their order otherwise.
  const auto exactEnd =
      std::stable_partition(matches_.begin(), matches_.end(),
                            [this](const FoundEntry& entry) { return IsExactKey(entry); });
  exactCount_ = static_cast<std::size_t>(exactEnd - matches_.begin());
  return true;
}

bool FindList::Offer(FoundEntry entry) {
  if (words_.empty() || !HoldsEveryWord(entry, words_)) return false;
  if (IsExactKey(entry)) {
    matches_.insert(matches_.begin() + static_cast<std::ptrdiff_t>(exactCount_), std::move(entry));
    ++exactCount_;
  } else {
    matches_.push_back(std::move(entry));
  }
  return true;
}

}  // namespace quarto::search

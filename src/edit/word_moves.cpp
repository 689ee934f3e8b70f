#include "edit/word_moves.h"

#include "common/utf8.h"

namespace quarto::edit {

namespace {

// Whether the cluster at a 1-based position is a blank; false outside the text.
class BlankTest {
 public:
  BlankTest(std::string_view text, std::span<const text::Cluster> clusters)
      : text_(text), clusters_(clusters) {}
  bool operator()(int position) const {
    if (position < 1 || position > Length()) return false;
    const text::Cluster& cluster = clusters_[static_cast<std::size_t>(position - 1)];
    return cluster.valid && text::IsBlank(text::DecodeUtf8At(text_, cluster.start).character);
  }
  int Length() const { return static_cast<int>(clusters_.size()); }

 private:
  std::string_view text_;
  std::span<const text::Cluster> clusters_;
};

}  // namespace

int WordRight(std::string_view text, std::span<const text::Cluster> clusters, int pos) {
  const BlankTest blank(text, clusters);
  const int length = blank.Length();
  while (pos <= length && !blank(pos))
    ++pos;
  while (pos <= length && blank(pos))
    ++pos;
  return pos;
}

int WordLeft(std::string_view text, std::span<const text::Cluster> clusters, int pos) {
  const BlankTest blank(text, clusters);
  const int length = blank.Length();
  // At the start of a word (or between words) the word to reach is the previous one.
  if (pos == 1 || blank(pos) || blank(pos - 1)) {
    while (pos > 1 && !blank(pos))
      --pos;
    while (pos > 1 && blank(pos))
      --pos;
  }
  // Outside the text counts as no blank.
  while (!blank(pos) && pos > 1)
    --pos;
  while (blank(pos) && pos < length)
    ++pos;
  return pos;
}

void DeleteWordAt(std::string& text, std::span<const text::Cluster> clusters, int pos) {
  const BlankTest blank(text, clusters);
  if (pos < 1 || pos > blank.Length()) return;
  // The word's first character goes even if it is a blank; the blank that ends it stays.
  int end = pos + 1;
  while (end <= blank.Length() && !blank(end))
    ++end;
  const std::size_t first = clusters[static_cast<std::size_t>(pos - 1)].start;
  const std::size_t last =
      end <= blank.Length() ? clusters[static_cast<std::size_t>(end - 1)].start : text.size();
  text.erase(first, last - first);
}

}  // namespace quarto::edit

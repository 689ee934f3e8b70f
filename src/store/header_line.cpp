/*
 * Tests whether a line is an entry header. The text between the "@" and the first "{" (else the
 * first "(") is taken as the type, with blanks and tabs dropped and letters lowered, and the type
 * table decides.
 */
#include "store/header_line.h"

#include <algorithm>
#include <string>

#include "common/text.h"

namespace quarto::store {

namespace {

bool IsLineBlank(char c) {
  return c == text::kBlank || c == text::kTab;
}

}  // namespace

bool IsEntryHeader(std::string_view fromAt, const EntryTypeTable& types) {
  std::size_t open = fromAt.find('{');
  if (open == std::string_view::npos) open = fromAt.find('(');
  // There is no header without a delimiter or without an "@" at the front.
  if (open == std::string_view::npos || fromAt.empty() || fromAt.front() != '@') return false;
  const std::string_view written = fromAt.substr(1, open - 1);
  // The usual type needs no copy: written in lower case without blanks.
  const bool plain = std::none_of(written.begin(), written.end(), [](char c) {
    return IsLineBlank(c) || text::AsciiLower(c) != c;
  });
  // A copy is built only when a blank or capital must change: "@ Article{" is looked up as
  // "article".
  if (plain) return types.OpensEntry(written);
  std::string type;
  for (const char c : written) {
    if (!IsLineBlank(c)) type.push_back(text::AsciiLower(c));
  }
  return types.OpensEntry(type);
}

bool BeginsWithEntryHeader(std::string_view line, const EntryTypeTable* types) {
  if (types == nullptr) return false;
  std::size_t first = 0;
  // Blanks and tabs may stand before the "@".
  while (first < line.size() && IsLineBlank(line[first]))
    ++first;
  return first < line.size() && line[first] == '@' && IsEntryHeader(line.substr(first), *types);
}

}  // namespace quarto::store

#include "store/value_scan.h"

#include <array>

namespace quarto::store {

namespace {

constexpr char kBlank = ' ';
constexpr char kQuote = '"';

// Inside a group only these characters can change the depth, so a tight loop passes over the
// text between them (most of a long abstract, say) before the full test runs.
constexpr std::array<bool, 256> kGroupStops = [] {
  std::array<bool, 256> stops{};
  for (const unsigned char c : {'\\', '{', '}', kQuote}) {
    stops[c] = true;
  }
  return stops;
}();

}  // namespace

std::size_t ScanValuePiece(std::string_view rest, ValueScan& scan) {
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (scan.depth > 0) {
      while (i < rest.size() && !kGroupStops[static_cast<unsigned char>(rest[i])]) {
        ++i;
      }
      if (i == rest.size()) break;
    }
    const char c = rest[i];
    if (c == '\\' && i + 1 < rest.size() && IsEscapedByBackslash(rest[i + 1])) {
      if (scan.depth == 0) scan.bare = true;
      ++i;
      continue;
    }
    if (scan.depth == 0) {
      if (c == '{' || c == kQuote) {
        scan.depth = 1;
        scan.delimited = true;
        scan.closer = c == '{' ? '}' : kQuote;
      } else if (c == ',') {
        scan.ended = true;
        return i;
      } else if (c == ')' || c == '}') {
        // The entry's own closer: the value and the entry end together.
        scan.depth = -1;
        scan.ended = true;
        return i;
      } else if (c != kBlank) {
        scan.bare = true;
      }
    } else if (c == '{') {
      ++scan.depth;
    } else if (scan.depth == 1 && c == scan.closer) {
      scan.depth = 0;
    } else if (c == '}') {
      --scan.depth;
    }
  }
  return std::string::npos;
}

}  // namespace quarto::store

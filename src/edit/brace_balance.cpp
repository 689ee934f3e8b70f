#include "edit/brace_balance.h"

#include <algorithm>
#include <cstddef>

namespace quarto::edit {

namespace {

// Stand-ins for escaped characters, so that they are not counted; no BibTeX text holds these
// control characters.
constexpr char kEscapedOpen = 1;
constexpr char kEscapedClose = 2;
constexpr char kEscapedQuote = 3;

constexpr std::size_t kLongestLine = 255;

// The stand-in for the character after a backslash, or 0 when the pair is not an escape that
// matters here.
char StandInFor(char escaped, bool withQuote) {
  if (escaped == '{') return kEscapedOpen;
  if (escaped == '}') return kEscapedClose;
  if (escaped == '"' && withQuote) return kEscapedQuote;
  return 0;
}

// Each escape pair of a brace or quote becomes one stand-in character.
std::string CollapseEscapes(std::string_view text) {
  std::string copy;
  copy.reserve(text.size());
  std::size_t from = 0;
  store::ForEachBraceOrQuote(text, [&](std::size_t at, bool escaped) {
    if (!escaped) return;
    copy.append(text.substr(from, at - 1 - from));
    copy.push_back(StandInFor(text[at], true));
    from = at + 1;
  });
  copy.append(text.substr(from));
  return copy;
}

// An entry must close each "{" or opening quote in order; a "}" at depth 0 is ignored.
bool EntryBalanced(std::string_view copy) {
  int depth = 0;
  char closing = '}';
  for (char c : copy) {
    if (depth == 0) {
      if (c == '{' || c == '"') {
        depth = 1;
        closing = c == '{' ? '}' : '"';
      }
    } else if (c == '{') {
      ++depth;
    } else if ((c == closing && depth == 1) || c == '}') {
      --depth;
    }
  }
  return depth == 0;
}

// Replaces each pair (from, from) by (to1, to2), left to right; the length does not change.
void ReplacePairs(std::string& text, char from, char to1, char to2) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == from && text[i + 1] == from) {
      text[i] = to1;
      text[i + 1] = to2;
      ++i;
    }
  }
}

std::ptrdiff_t BraceDifference(std::string_view text) {
  return std::count(text.begin(), text.end(), '{') - std::count(text.begin(), text.end(), '}');
}

}  // namespace

LineBalance CheckLineBalance(std::string_view text) {
  const std::string copy = CollapseEscapes(text);
  if (copy.empty() || copy.front() != '@') {
    const auto opens = std::count(copy.begin(), copy.end(), '{');
    const auto closes = std::count(copy.begin(), copy.end(), '}');
    return {.balanced = opens == closes, .hasQuote = copy.find('"') != std::string::npos};
  }
  return {.balanced = EntryBalanced(copy), .hasQuote = false};
}

void RepairLineBraces(std::string& text) {
  // Escaped braces become two stand-ins each, so that the length stays and they come back.
  store::ForEachBraceOrQuote(text, [&text](std::size_t at, bool isEscaped) {
    const char standIn = isEscaped ? StandInFor(text[at], false) : 0;
    if (standIn != 0) {
      text[at - 1] = standIn;
      text[at] = standIn;
    }
  });

  // The difference is counted again after every step: stripping a run may remove more braces
  // than were surplus, and the missing ones are then added back.
  for (auto diff = BraceDifference(text); diff != 0; diff = BraceDifference(text)) {
    if (text.size() < kLongestLine) {
      if (diff < 0) {
        text.insert(text.begin(), '{');
      } else {
        text.push_back('}');
      }
    } else if (diff < 0) {
      // No room to add: the surplus closing run at the end goes instead, or else the last
      // closing brace wherever it stands, so that every turn makes progress.
      const std::size_t runStart = text.find_last_not_of('}') + 1;
      if (runStart < text.size()) {
        text.erase(runStart);
      } else {
        text.erase(text.rfind('}'), 1);
      }
    } else {
      const std::size_t runEnd = std::min(text.find_first_not_of('{'), text.size());
      if (runEnd > 0) {
        text.erase(0, runEnd);
      } else {
        text.erase(text.find('{'), 1);
      }
    }
  }

  ReplacePairs(text, kEscapedOpen, '\\', '{');
  ReplacePairs(text, kEscapedClose, '\\', '}');
}

}  // namespace quarto::edit

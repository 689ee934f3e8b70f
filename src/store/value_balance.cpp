#include "store/value_balance.h"

#include <algorithm>
#include <vector>

namespace quarto::store {

namespace {

bool IsEntryText(std::string_view value) {
  return !value.empty() && value.front() == '@';
}

// The walk over an entry text: the depth of what is open and the character that closes the
// outermost part ("}" or a double quote).
struct EntryDepth {
  int depth = 0;
  char closing = '}';
};

enum class EntryStep { kOther, kOverClose, kCloseInsideQuote };

// One unescaped character of an entry text. A "}" that would close more than was opened, and a
// "}" directly inside a quoted part, are reported instead of being counted: the test and the
// repair treat them differently.
EntryStep StepEntry(EntryDepth& state, char c) {
  if (state.depth == 0) {
    if (c == '{' || c == '"') {
      state.depth = 1;
      state.closing = c == '{' ? '}' : '"';
    } else if (c == '}') {
      return EntryStep::kOverClose;
    }
  } else if (c == '{') {
    ++state.depth;
  } else if (state.depth == 1) {
    if (c == state.closing) {
      state.depth = 0;
    } else if (c == '}') {
      return EntryStep::kCloseInsideQuote;
    }
  } else if (c == '}') {
    --state.depth;
  }
  return EntryStep::kOther;
}

// True when every brace, escaped or not, closes an earlier one and all are closed: BibTeX's
// reading, where a backslash escapes nothing.
bool BibTeXBalanced(std::string_view value) {
  int depth = 0;
  for (const char c : value) {
    if (c == '{') ++depth;
    if (c == '}' && --depth < 0) return false;
  }
  return depth == 0;
}

// Appends closing characters; after a backslash that pairs with nothing a blank goes first, so
// that the first of them is not taken for an escaped one.
void AppendClosing(std::string& value, std::string_view closing) {
  if (closing.empty()) return;
  const std::size_t lastOther = value.find_last_not_of('\\');
  const std::size_t backslashes =
      value.size() - (lastOther == std::string::npos ? 0 : lastOther + 1);
  if (backslashes % 2 == 1) value.push_back(' ');
  value.append(closing);
}

// Escaped braces pair among themselves, as BibTeX counts them: an escaped "}" that closes no
// escaped "{" goes, and an escaped "{" left open gets its "\}" at the end (or goes, in an entry
// text). The unescaped braces are the reader's, repaired apart.
void RepairEscapedBraces(std::string& value) {
  std::vector<std::size_t> dropped;  // positions of the backslash of each pair that goes
  std::vector<std::size_t> open;
  ForEachBraceOrQuote(value, [&](std::size_t at, bool escaped) {
    if (!escaped || value[at] == '"') return;
    if (value[at] == '{') {
      open.push_back(at - 1);
    } else if (open.empty()) {
      dropped.push_back(at - 1);
    } else {
      open.pop_back();
    }
  });
  const bool entryText = IsEntryText(value);
  if (entryText) dropped.insert(dropped.end(), open.begin(), open.end());
  std::sort(dropped.begin(), dropped.end());
  for (auto at = dropped.rbegin(); at != dropped.rend(); ++at)
    value.erase(*at, 2);
  if (!entryText) {
    std::string closing;
    for (std::size_t n = 0; n < open.size(); ++n)
      closing += "\\}";
    AppendClosing(value, closing);
  }
}

// The reader's braces of a value: a "}" that closes nothing is dropped, open ones are closed at
// the end.
void RepairValueBraces(std::string& value) {
  std::string repaired;
  repaired.reserve(value.size() + 8);
  int depth = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '\\' && i + 1 < value.size()) {
      repaired.push_back(c);
      repaired.push_back(value[++i]);
      continue;
    }
    if (c == '}' && depth == 0) continue;
    if (c == '{') ++depth;
    if (c == '}') --depth;
    repaired.push_back(c);
  }
  AppendClosing(repaired, std::string(static_cast<std::size_t>(depth), '}'));
  value = std::move(repaired);
}

// The reader's braces and quotes of an entry text, closed in order.
void RepairEntryText(std::string& value) {
  std::string repaired = "@";
  repaired.reserve(value.size() + 8);
  EntryDepth state;
  for (std::size_t i = 1; i < value.size(); ++i) {
    const char c = value[i];
    repaired.push_back(c);
    if (c == '\\') {
      if (i + 1 < value.size()) repaired.push_back(value[++i]);
      continue;
    }
    switch (StepEntry(state, c)) {
      case EntryStep::kOverClose:
        repaired.pop_back();
        break;
      case EntryStep::kCloseInsideQuote:
        repaired.back() = '"';
        state.depth = 0;
        break;
      case EntryStep::kOther:
        break;
    }
  }
  if (state.depth > 0) {
    AppendClosing(repaired,
                  std::string(static_cast<std::size_t>(state.depth - 1), '}') + state.closing);
  }
  value = std::move(repaired);
}

}  // namespace

bool QuoteEndsQuotedValue(std::string_view text) {
  int depth = 0;
  bool ends = false;
  ForEachBraceOrQuote(text, [&](std::size_t at, bool escaped) {
    if (text[at] == '{') ++depth;
    if (text[at] == '}') --depth;
    if (text[at] == '"' && (!escaped || depth <= 0)) ends = true;
  });
  return ends;
}

ValueBalance CheckFieldBalance(std::string_view value) {
  if (value.empty()) return {.balanced = true, .hasQuote = false};
  bool inOrder = true;
  if (IsEntryText(value)) {
    EntryDepth state;
    ForEachBraceOrQuote(value.substr(1), [&](std::size_t at, bool escaped) {
      if (!escaped && inOrder && StepEntry(state, value[at + 1]) != EntryStep::kOther) {
        inOrder = false;
      }
    });
    return {.balanced = inOrder && state.depth == 0 && BibTeXBalanced(value), .hasQuote = false};
  }

  ValueBalance result{.balanced = false, .hasQuote = false};
  int depth = 0;
  ForEachBraceOrQuote(value, [&](std::size_t at, bool escaped) {
    if (escaped || !inOrder) return;
    if (value[at] == '{') ++depth;
    if (value[at] == '}' && --depth < 0) inOrder = false;
    if (value[at] == '"' && inOrder) result.hasQuote = true;
  });
  result.balanced = inOrder && depth == 0 && BibTeXBalanced(value);
  return result;
}

void RepairFieldBraces(std::string& value) {
  if (value.empty()) return;
  RepairEscapedBraces(value);
  if (IsEntryText(value)) {
    RepairEntryText(value);
  } else {
    RepairValueBraces(value);
  }
}

}  // namespace quarto::store

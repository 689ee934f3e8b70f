#include "edit/field_balance.h"

namespace quarto::edit {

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

}  // namespace

LineBalance CheckFieldBalance(std::string_view value) {
  if (value.empty()) return {.balanced = true, .hasQuote = false};
  if (IsEntryText(value)) {
    EntryDepth state;
    for (std::size_t i = 1; i < value.size(); ++i) {
      if (value[i] == '\\') {
        ++i;  // the escaped character does not count
        continue;
      }
      if (StepEntry(state, value[i]) != EntryStep::kOther) return {.balanced = false};
    }
    return {.balanced = state.depth == 0, .hasQuote = false};
  }

  LineBalance result{.balanced = false, .hasQuote = value.front() == '"'};
  int depth = value.front() == '{' ? 1 : value.front() == '}' ? -1 : 0;
  for (std::size_t i = 1; i < value.size() && depth >= 0; ++i) {
    if (value[i - 1] == '\\') continue;
    if (value[i] == '{') ++depth;
    if (value[i] == '}') --depth;
    if (value[i] == '"') result.hasQuote = true;
  }
  result.balanced = depth == 0;
  return result;
}

void RepairFieldBraces(std::string& value) {
  if (value.empty()) return;
  std::string repaired;
  repaired.reserve(value.size() + 8);

  if (!IsEntryText(value)) {
    const std::size_t first = value.find_first_not_of('}');
    if (first == std::string::npos) {
      value.clear();
      return;
    }
    repaired.push_back(value[first]);
    int depth = value[first] == '{' ? 1 : 0;
    for (std::size_t i = first + 1; i < value.size(); ++i) {
      const char c = value[i];
      // Only "}" is ever dropped, so the character before this one is the last one kept.
      const bool escaped = repaired.back() == '\\';
      if (!escaped && c == '{') ++depth;
      if (!escaped && c == '}' && --depth < 0) {
        depth = 0;
        continue;
      }
      repaired.push_back(c);
    }
    repaired.append(static_cast<std::size_t>(depth), '}');
    value = std::move(repaired);
    return;
  }

  repaired.push_back('@');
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
    repaired.append(static_cast<std::size_t>(state.depth - 1), '}');
    repaired.push_back(state.closing);
  }
  value = std::move(repaired);
}

}  // namespace quarto::edit

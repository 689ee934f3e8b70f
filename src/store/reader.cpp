#include "store/reader.h"

#include <algorithm>
#include <utility>

#include "common/text.h"

namespace quarto::store {

namespace {

constexpr char kBlank = ' ';
constexpr char kQuote = '"';
constexpr std::size_t kNone = std::string::npos;

// The character that closes an entry opened with `open`; 0 when the opening is unknown.
char EntryCloser(char open) {
  if (open == '{') return '}';
  if (open == '(') return ')';
  return 0;
}

// A backslash before one of these is an escape: the pair is text, never a delimiter.
bool IsEscaped(char c) {
  return c == '\\' || c == '{' || c == '}' || c == '%' || c == kQuote;
}

// The part of the current line not yet consumed. Consuming moves a start mark instead of
// erasing, so a long line with many fields is not copied once per field.
class RestLine {
 public:
  explicit RestLine(std::string text) : text_(std::move(text)) {}

  std::string_view View() const { return std::string_view(text_).substr(start_); }
  bool Empty() const { return start_ >= text_.size(); }
  char Front() const { return text_[start_]; }

  void Drop(std::size_t count) { start_ = std::min(text_.size(), start_ + count); }
  void Clear() { start_ = text_.size(); }
  void TrimLeft(char c) {
    while (!Empty() && Front() == c) {
      ++start_;
    }
  }
  void TrimRight() {
    while (!Empty() && text_.back() == kBlank) {
      text_.pop_back();
    }
  }
  void Trim() {
    TrimRight();
    TrimLeft(kBlank);
  }

  // Brings in the next non-empty line when nothing is left; returns whether the file has ended.
  bool Continue(ReadingState& state) {
    if (Empty()) {
      text_.clear();
      start_ = 0;
    }
    return ReadContinuation(text_, state);
  }

 private:
  std::string text_;
  std::size_t start_ = 0;
};

// What the scan of one value has seen so far, carried from line to line.
struct ValueScan {
  int depth = 0;
  char closer = 0;         // closes the group at depth 1; 0 while no group was opened
  bool delimited = false;  // a brace or quote group was met
  bool bare = false;       // a non-blank character was met outside any group
  bool ended = false;      // a "," at depth 0 or the entry's closer ended the value
};

// Scans `rest` from its start until the value ends. Returns the position of the character that
// ended it, or kNone when the whole line belongs to the value.
std::size_t ScanValuePiece(std::string_view rest, ValueScan& scan) {
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    if (c == '\\' && i + 1 < rest.size() && IsEscaped(rest[i + 1])) {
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
  return kNone;
}

bool IsNumber(std::string_view value) {
  if (value.empty()) return true;
  for (std::size_t i = 0; i + 1 < value.size(); ++i) {
    if (!text::IsDigit(value[i])) return false;
  }
  return text::IsDigit(value.back()) || value.back() == kBlank;
}

// Turns the joined text of a value into its stored form: a single delimited string loses its
// delimiters, a plain number stays as it is, anything else becomes a raw expression after "@".
void ShapeValue(std::string& value, char first, const ValueScan& scan) {
  if (first == '{' || first == kQuote) {
    if (scan.bare) {
      // Text outside the group: keep the whole expression, opening delimiter included.
      value.insert(0, {'@', first});
      return;
    }
    const std::size_t last = value.rfind(first == '{' ? '}' : kQuote);
    value.resize(last == kNone ? 0 : last);
    return;
  }
  if (scan.delimited || !IsNumber(value)) value.insert(0, 1, '@');
}

// Reads one value starting at the front of `rest`, over as many lines as it takes. Leaves in
// `rest` what follows the character that ended it.
std::string ReadValue(RestLine& rest, ReadingState& state, ValueScan& scan, bool& fileEnded) {
  std::string value;
  do {
    fileEnded = rest.Continue(state);
    const std::string_view line = rest.View();
    const std::size_t end = ScanValuePiece(line, scan);
    value += text::TrimRight(end == kNone ? line : line.substr(0, end));
    if (end == kNone) {
      rest.Clear();
      // Lines of one value are joined with one blank.
      value += kBlank;
    } else {
      rest.Drop(end + 1);
    }
  } while (!fileEnded && !scan.ended);
  return value;
}

// The field loop: one name, "=" and value per pass, until the entry's closer, a line without
// "=", or the end of the file. Leaves what follows the entry as the pending line.
void ReadFields(Entry& entry, RestLine rest, char entryCloser, ReadContext& context) {
  ReadingState& state = context.state;
  FieldTable& fields = context.fields;
  for (;;) {
    rest.TrimRight();
    rest.TrimLeft(kBlank);
    rest.TrimLeft(',');
    rest.TrimLeft(kBlank);
    rest.Continue(state);
    rest.TrimLeft(',');
    rest.TrimLeft(kBlank);

    // A closer where a field name would start ends the entry; whatever follows it on the line
    // (often the next entry's header) goes back to the scanner.
    if (!rest.Empty() && (rest.Front() == entryCloser ||
                          (entryCloser == 0 && (rest.Front() == '}' || rest.Front() == ')')))) {
      rest.Drop(1);
      break;
    }
    const std::size_t equals = rest.View().find('=');
    if (equals == kNone) break;

    std::string name = text::Lower(text::TrimRight(rest.View().substr(0, equals)));
    int field = fields.Find(name);
    // An undeclared name gets a row while the table has room; otherwise the slot is kept but
    // no field number reaches it.
    if (field == 0) field = fields.Append(FieldDefinition{.name = name});
    entry.slots.push_back(EntrySlot{.name = std::move(name), .value = {}});
    const int slot = entry.SlotCount();
    if (field > 0) entry.slotOf[field] = slot;

    rest.Drop(equals + 1);
    rest.TrimLeft(kBlank);
    rest.Continue(state);
    rest.TrimLeft(kBlank);

    ValueScan scan;
    const char first = rest.Empty() ? '\0' : rest.Front();
    if (first == '{' || first == kQuote) {
      scan.depth = 1;
      scan.closer = first == '{' ? '}' : kQuote;
      scan.delimited = true;
      rest.Drop(1);
    } else {
      scan.bare = true;
    }
    rest.Trim();

    bool fileEnded = false;
    std::string value = ReadValue(rest, state, scan, fileEnded);
    ShapeValue(value, first, scan);
    if (!value.empty() && value.back() == kBlank) value.pop_back();
    if (context.translateIn) context.translateIn(value, field > 0 && fields.Row(field).author);
    entry.slots[slot - 1].value = std::move(value);

    if (scan.depth < 0) break;
    // At the end of the file, fields still waiting on the last line are read before stopping.
    if (fileEnded && rest.Empty()) break;
  }
  rest.Trim();
  state.pendingLine = std::string(rest.View());
}

}  // namespace

bool ReadContinuation(std::string& line, ReadingState& state) {
  std::string raw;
  while (line.empty() && state.bibText.ReadLine(raw)) {
    ++state.lineCounter;
    line = text::Trim(text::TabsToBlanks(raw));
  }
  return state.bibText.AtEnd();
}

void ReadEntry(Entry& entry, std::string_view headerLine, bool readFields, ReadContext& context) {
  std::string header(text::TrimRight(text::TabsToBlanks(headerLine)));

  // An entry in parentheses counts only when the line holds no brace at all.
  std::size_t open = header.find('{');
  if (open == kNone) open = header.find('(');
  if (open != kNone && open > 1) entry.entryType = header.substr(1, open - 1);
  const std::size_t keyStart = open == kNone ? 0 : open + 1;
  const char entryCloser = open == kNone ? 0 : EntryCloser(header[open]);

  const auto findCloser = [&] {
    return entryCloser == 0 ? kNone : header.find(entryCloser, keyStart);
  };
  std::size_t comma = header.find(',');
  std::size_t closer = findCloser();
  if (comma == kNone && closer == kNone) {
    // The key (and its comma) may stand on the next line.
    std::string next;
    ReadContinuation(next, context.state);
    header += next;
    comma = header.find(',');
    closer = findCloser();
  }

  // The key ends at the comma, or at the entry's closer when that comes first (an entry
  // without fields, which may be followed by more text on its line).
  std::size_t keyEnd = header.size();
  const bool closedInHeader = closer != kNone && (comma == kNone || closer < comma);
  if (closedInHeader) {
    keyEnd = closer;
  } else if (comma != kNone) {
    keyEnd = comma;
  }
  const std::size_t restStart = keyEnd < header.size() ? keyEnd + 1 : header.size();
  entry.key = keyEnd > keyStart ? text::RemoveBlanks(header.substr(keyStart, keyEnd - keyStart))
                                : std::string();
  entry.entryType = text::Lower(text::RemoveBlanks(entry.entryType));

  if (!readFields && !context.alwaysReadFields) return;

  entry.slots.clear();
  entry.slotOf.fill(0);
  RestLine rest(header.substr(restStart));
  if (closedInHeader) {
    rest.Trim();
    context.state.pendingLine = std::string(rest.View());
    return;
  }
  ReadFields(entry, std::move(rest), entryCloser, context);
}

}  // namespace quarto::store

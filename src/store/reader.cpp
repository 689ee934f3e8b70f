#include "store/reader.h"

#include <algorithm>
#include <utility>

#include "common/text.h"
#include "store/value_scan.h"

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
  std::string& raw = state.rawLine;
  while (line.empty() && state.bibText.ReadLine(raw)) {
    ++state.lineCounter;
    // Most lines hold no tab: looking for one is much quicker than rewriting every character.
    if (raw.find(text::kTab) != std::string::npos) {
      std::replace(raw.begin(), raw.end(), text::kTab, kBlank);
    }
    line.assign(text::Trim(raw));
  }
  return state.bibText.AtEnd();
}

HeaderParts TakeHeaderApart(std::string& header, ReadingState& state) {
  std::replace(header.begin(), header.end(), text::kTab, kBlank);
  header.resize(text::TrimRight(header).size());

  HeaderParts parts;
  // An entry in parentheses counts only when the line holds no brace at all.
  parts.open = header.find('{');
  if (parts.open == kNone) parts.open = header.find('(');
  parts.keyStart = parts.open == kNone ? 0 : parts.open + 1;
  parts.entryCloser = parts.open == kNone ? 0 : EntryCloser(header[parts.open]);

  const auto findCloser = [&] {
    return parts.entryCloser == 0 ? kNone : header.find(parts.entryCloser, parts.keyStart);
  };
  std::size_t comma = header.find(',');
  std::size_t closer = findCloser();
  if (comma == kNone && closer == kNone) {
    // The key (and its comma) may stand on the next line.
    std::string next;
    ReadContinuation(next, state);
    header += next;
    comma = header.find(',');
    closer = findCloser();
  }

  // The key ends at the comma, or at the entry's closer when that comes first (an entry
  // without fields, which may be followed by more text on its line).
  parts.keyEnd = header.size();
  parts.closedInHeader = closer != kNone && (comma == kNone || closer < comma);
  if (parts.closedInHeader) {
    parts.keyEnd = closer;
  } else if (comma != kNone) {
    parts.keyEnd = comma;
  }
  parts.restStart = parts.keyEnd < header.size() ? parts.keyEnd + 1 : header.size();
  return parts;
}

void SetTypeAndKey(Entry& entry, std::string_view header, const HeaderParts& parts) {
  if (parts.open != kNone && parts.open > 1) entry.entryType = header.substr(1, parts.open - 1);
  entry.key = parts.keyEnd > parts.keyStart
                  ? text::RemoveBlanks(header.substr(parts.keyStart, parts.keyEnd - parts.keyStart))
                  : std::string();
  entry.entryType = text::Lower(text::RemoveBlanks(entry.entryType));
}

void ReadEntry(Entry& entry, std::string_view headerLine, bool readFields, ReadContext& context) {
  std::string header(headerLine);
  const HeaderParts parts = TakeHeaderApart(header, context.state);
  SetTypeAndKey(entry, header, parts);

  if (!readFields && !context.alwaysReadFields) return;

  entry.slots.clear();
  entry.slotOf.fill(0);
  RestLine rest(header.substr(parts.restStart));
  if (parts.closedInHeader) {
    rest.Trim();
    context.state.pendingLine = std::string(rest.View());
    return;
  }
  ReadFields(entry, std::move(rest), parts.entryCloser, context);
}

}  // namespace quarto::store

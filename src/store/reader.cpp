#include "store/reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "common/text.h"
#include "store/header_line.h"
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

// The part of the current line not yet consumed. Consuming moves the start of a view instead of
// erasing, so a long line with many fields is not copied once per field, and a line read from
// the file is looked at where the file reader holds it: only a line with a tab, which becomes a
// blank, is copied.
class RestLine {
 public:
  explicit RestLine(std::string_view text) : own_(text), view_(own_) {}
  RestLine(const RestLine&) = delete;
  RestLine& operator=(const RestLine&) = delete;

  std::string_view View() const { return view_; }
  bool Empty() const { return view_.empty(); }
  char Front() const { return view_.front(); }

  void Drop(std::size_t count) { view_.remove_prefix(std::min(view_.size(), count)); }
  void Clear() { view_ = {}; }
  void TrimLeft(char c) {
    while (!Empty() && Front() == c) {
      view_.remove_prefix(1);
    }
  }
  void TrimRight() {
    while (!Empty() && view_.back() == kBlank) {
      view_.remove_suffix(1);
    }
  }
  void Trim() {
    TrimRight();
    TrimLeft(kBlank);
  }

  // Brings in the next non-empty line when nothing is left, prepared as ReadContinuation
  // prepares it; returns whether the entry can go on no further: the file has ended, or the line
  // brought in opens the next entry, which then stays out of the view (see NextHeader).
  bool Continue(ReadingState& state) {
    std::string_view line;
    while (Empty() && !nextHeader_ && state.bibText.NextLine(line)) {
      ++state.lineCounter;
      raw_ = {};
      if (line.find(text::kTab) != std::string_view::npos) {
        raw_ = line;
        own_.assign(line);
        std::replace(own_.begin(), own_.end(), text::kTab, kBlank);
        line = own_;
      }
      view_ = line;
      Trim();
      if (!Empty() && Front() == '@' && BeginsWithEntryHeader(view_, state.entryTypes)) {
        nextHeader_ = std::string(view_);
        view_ = {};
      }
    }
    return nextHeader_ || state.bibText.AtEnd();
  }

  // The header of the next entry, met where this one had not ended.
  const std::optional<std::string>& NextHeader() const { return nextHeader_; }

  // `part` of the view as the file holds it: tabs are blanks in the view only.
  std::string_view AsInFile(std::string_view part) const {
    if (raw_.empty() || part.empty() || part.data() < own_.data() ||
        part.data() + part.size() > own_.data() + own_.size()) {
      return part;
    }
    return raw_.substr(static_cast<std::size_t>(part.data() - own_.data()), part.size());
  }

 private:
  // The text the view shows when it is not the file reader's.
  std::string own_;
  std::string_view view_;
  // The line as the file reader holds it, when own_ is a copy with its tabs made blanks.
  std::string_view raw_;
  std::optional<std::string> nextHeader_;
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
    const char closer = first == '{' ? '}' : kQuote;
    const std::size_t last = value.rfind(closer);
    value.resize(last == kNone ? 0 : last);
    // A leading "@" marks a raw expression, so a delimited text beginning with one keeps its
    // delimiters as a raw expression: written back, it is the same string again.
    if (value.starts_with('@')) value = std::string{'@', first} + value + closer;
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
      rest.Drop(UsedUpTo(end, scan));
    }
  } while (!fileEnded && !scan.ended);
  return value;
}

// The chosen field whose name `written` is, letters in either case; 0 when none is.
int ChosenFieldNamed(std::string_view written, const FieldNumbers& chosen,
                     const FieldTable& fields) {
  const int last = std::min(fields.Length(), FieldTable::kMaxFields);
  for (int f = 1; f <= last; ++f) {
    if (!chosen.test(static_cast<std::size_t>(f))) continue;
    const std::string& name = fields.Row(f).name;
    if (name.size() == written.size() &&
        std::equal(written.begin(), written.end(), name.begin(),
                   [](char a, char b) { return text::AsciiLower(a) == b; })) {
      return f;
    }
  }
  return 0;
}

// The names of the chosen fields, looked up once per entry instead of once per field passed.
class ChosenNames {
 public:
  void Take(const FieldNumbers& chosen, const FieldTable& fields) {
    const int last = std::min(fields.Length(), FieldTable::kMaxFields);
    for (int f = 1; f <= last; ++f) {
      if (chosen.test(static_cast<std::size_t>(f))) names_[count_++] = fields.Row(f).name;
    }
  }
  // Whether `written` is one of them, letters in either case, as ChosenFieldNamed finds it.
  bool Holds(std::string_view written) const {
    for (std::size_t n = 0; n < count_; ++n) {
      if (names_[n].size() == written.size() && EndsWith(written, names_[n])) return true;
    }
    return false;
  }
  // Whether `written` ends with one of them, letters in either case.
  bool EndOf(std::string_view written) const {
    for (std::size_t n = 0; n < count_; ++n) {
      if (names_[n].size() <= written.size() && EndsWith(written, names_[n])) return true;
    }
    return false;
  }

 private:
  static bool EndsWith(std::string_view written, std::string_view name) {
    return std::equal(written.end() - static_cast<std::ptrdiff_t>(name.size()), written.end(),
                      name.begin(), [](char a, char b) { return text::AsciiLower(a) == b; });
  }

  std::array<std::string_view, FieldTable::kMaxFields + 1> names_{};
  std::size_t count_ = 0;
};

// Characters that cannot stand in a field's name, and the line feed.
constexpr std::array<bool, 256> kOutsideNames = [] {
  std::array<bool, 256> outside{};
  for (const char c : {' ', '\t', '\n', '"', '#', '%', '\'', '(', ')', ',', '=', '{', '}'}) {
    outside[static_cast<unsigned char>(c)] = true;
  }
  return outside;
}();

// Just after the last "=" of `text` that may follow a chosen field's name: the characters that
// may belong to a name before it (blanks between) end with one; 0 when no "=" does. A field is
// read only where its name and "=" stand so on one line.
std::size_t AfterLastChosenEquals(std::string_view text, const ChosenNames& chosen) {
  std::size_t after = 0;
  for (std::size_t equals = text.find('='); equals != kNone; equals = text.find('=', equals + 1)) {
    std::size_t nameEnd = equals;
    while (nameEnd > 0 && (text[nameEnd - 1] == kBlank || text[nameEnd - 1] == '\t'))
      --nameEnd;
    std::size_t nameStart = nameEnd;
    while (nameStart > 0 && !kOutsideNames[static_cast<unsigned char>(text[nameStart - 1])])
      --nameStart;
    if (chosen.EndOf(text.substr(nameStart, nameEnd - nameStart))) after = equals + 1;
  }
  return after;
}

// In a read of chosen fields, the rest of an entry leaves no trace once no chosen field's name
// lies ahead: it is then passed up to the next header at once, where the buffered text shows it
// (see PassToNextHeader). The text is looked at once, when the read begins; the rest is passed
// once the read has gone past the last chosen name seen in it.
class PassWhenNoneChosenAhead {
 public:
  PassWhenNoneChosenAhead(const ChosenNames& chosen, const ReadContext& context)
      : chosen_(chosen), how_(context.unchosenLines), types_(context.state.entryTypes) {}

  // True when the lines up to the next header were passed; the file stands at a line start.
  bool Pass(ReadingState& state) {
    if (types_ == nullptr) return false;
    const std::uint64_t offset = state.bibText.Offset();
    const std::string_view text = state.bibText.Buffered();
    if (!lookedAhead_) {
      lookedAhead_ = true;
      const EntryTypeTable& types = *types_;
      const HeaderTest isHeader = [&types](std::string_view fromAt) {
        return IsEntryHeader(fromAt, types);
      };
      const std::size_t header = NextHeaderLineStart(text, how_, isHeader);
      if (header == kNone) {
        types_ = nullptr;
        return false;
      }
      passFrom_ = offset + AfterLastChosenEquals(text.substr(0, header), chosen_);
      header_ = offset + header;
      bufferedTo_ = offset + text.size();
    }
    // Only the text looked at is passed: not once the buffer was filled again.
    if (offset < passFrom_ || offset > header_ || offset + text.size() != bufferedTo_) {
      return false;
    }
    const LinesPassed passed = WholeLinesOf(text.substr(0, header_ - offset), how_);
    state.bibText.Pass(passed);
    state.lineCounter += passed.lines;
    return true;
  }

 private:
  const ChosenNames& chosen_;
  LinePass how_;
  const EntryTypeTable* types_;
  bool lookedAhead_ = false;
  // The file's offsets of where passing may begin, of the header, and of the end of the buffered
  // text that was looked at.
  std::uint64_t passFrom_ = 0;
  std::uint64_t header_ = 0;
  std::uint64_t bufferedTo_ = 0;
};

// Goes over one value as ReadValue does, ending at the same character, without taking it.
void PassOverValue(RestLine& rest, ReadingState& state, ValueScan& scan, bool& fileEnded) {
  do {
    fileEnded = rest.Continue(state);
    const std::size_t end = ScanValuePiece(rest.View(), scan);
    if (end == kNone) {
      rest.Clear();
    } else {
      rest.Drop(UsedUpTo(end, scan));
    }
  } while (!fileEnded && !scan.ended);
}

// Goes over text that is not a field (see UnparsedScan) and, with `keep`, keeps it as it stands
// in a slot of its own after the fields before it, its lines joined by line ends. True when the
// entry's closer ended it, and the entry with it.
bool ReadUnparsed(Entry& entry, RestLine& rest, char entryCloser, ReadingState& state, bool keep,
                  text::Encoding encoding) {
  std::string kept;
  UnparsedScan scan;
  bool closed = false;
  for (;;) {
    const std::size_t end = ScanUnparsedPiece(rest.View(), scan, entryCloser);
    const std::string_view piece = rest.View().substr(0, end);
    if (keep) kept += rest.AsInFile(text::TrimRight(piece));
    if (end != kNone) {
      rest.Drop(end + 1);
      closed = true;
      break;
    }
    rest.Clear();
    if (scan.depth <= 0) break;
    rest.Continue(state);
    if (rest.Empty()) break;
    if (keep) kept += '\n';
  }
  if (keep && !kept.empty()) {
    text::DecodeInPlace(kept, encoding);
    entry.slots.push_back(EntrySlot{.name = {}, .value = std::move(kept), .unparsed = true});
  }
  return closed;
}

// The field loop: one name, "=" and value per pass, until the entry's closer, the header of the
// next entry, or the end of the file. Text that is not a field is kept in between. Leaves what
// follows the entry as the pending line.
void ReadFields(Entry& entry, RestLine& rest, char entryCloser, ReadContext& context) {
  ReadingState& state = context.state;
  FieldTable& fields = context.fields;
  // A field not chosen whose name is no chosen one's leaves no trace: whole lines of such
  // fields are passed as the header-only scan passes them.
  const bool passUnchosen = context.onlyFields != nullptr && context.onlyDeclaredNames &&
                            context.unchosenLines != LinePass::kLineByLine;
  ChosenNames chosenNames;
  if (passUnchosen) chosenNames.Take(*context.onlyFields, fields);
  const FieldNameTest notChosen = [&chosenNames](std::string_view written) {
    return !chosenNames.Holds(written);
  };
  PassWhenNoneChosenAhead restUnchosen(chosenNames, context);
  for (;;) {
    rest.TrimRight();
    rest.TrimLeft(kBlank);
    rest.TrimLeft(',');
    rest.TrimLeft(kBlank);
    if (passUnchosen && rest.Empty() && !rest.NextHeader()) {
      if (restUnchosen.Pass(state)) break;
      const LinesPassed passed =
          PassFieldLines(state.bibText.Buffered(), context.unchosenLines, &notChosen);
      state.bibText.Pass(passed);
      state.lineCounter += passed.lines;
    }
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
    if (rest.Empty()) break;
    const std::size_t equals = FieldNameEquals(rest.View());
    if (equals == kNone) {
      if (ReadUnparsed(entry, rest, entryCloser, state, context.onlyFields == nullptr,
                       context.encoding)) {
        break;
      }
      continue;
    }

    const std::string_view written = text::TrimRight(rest.View().substr(0, equals));
    std::string name;
    int field = 0;
    bool kept = true;
    if (context.onlyFields != nullptr && context.onlyDeclaredNames) {
      field = ChosenFieldNamed(written, *context.onlyFields, fields);
      kept = field > 0;
      if (kept) name = text::Lower(written);
    } else {
      name = text::Lower(written);
      text::DecodeInPlace(name, context.encoding);
      field = fields.Find(name);
      // An undeclared name gets a row while the table has room; otherwise the slot is kept but
      // no field number reaches it.
      if (field == 0) field = fields.Append(FieldDefinition{.name = name});
      kept = context.onlyFields == nullptr || (field > 0 && context.onlyFields->test(field));
    }
    if (kept) {
      entry.slots.push_back(EntrySlot{.name = std::move(name), .value = {}});
      if (field > 0) entry.slotOf[field] = entry.SlotCount();
    }
    const int slot = entry.SlotCount();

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
    if (!kept) {
      PassOverValue(rest, state, scan, fileEnded);
      if (scan.depth < 0) break;
      if (fileEnded && rest.Empty()) break;
      continue;
    }
    std::string value = ReadValue(rest, state, scan, fileEnded);
    ShapeValue(value, first, scan);
    if (!value.empty() && value.back() == kBlank) value.pop_back();
    text::DecodeInPlace(value, context.encoding);
    if (context.translateIn) context.translateIn(value, field > 0 && fields.Row(field).author);
    entry.slots[slot - 1].value = std::move(value);

    if (scan.depth < 0) break;
    // At the end of the file, fields still waiting on the last line are read before stopping.
    if (fileEnded && rest.Empty()) break;
  }
  rest.Trim();
  state.pendingLine = rest.NextHeader() ? *rest.NextHeader() : std::string(rest.View());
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
    // The key (and its comma) may stand on the next line. A line that begins with a field, or
    // with an "@", holds no key: the key is what the header holds (its comma forgotten), and that
    // line is read again as the first of the entry's body.
    parts.lookedAtNextLine = true;
    const LineReader::Mark before = state.bibText.Tell();
    const std::int32_t linesBefore = state.lineCounter;
    std::string next;
    ReadContinuation(next, state);
    if (StartsWithFieldName(next) || next.starts_with('@')) {
      state.bibText.Seek(before);
      state.lineCounter = linesBefore;
    } else {
      header += next;
      comma = header.find(',');
      closer = findCloser();
    }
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

namespace {

// `to` becomes `from` without its blanks; letters lower-cased when `lower` is set. Written in
// place, since every step through the file takes a type and a key.
void AssignWithoutBlanks(std::string& to, std::string_view from, bool lower) {
  to.clear();
  for (const char c : from) {
    if (c != kBlank) to.push_back(lower ? text::AsciiLower(c) : c);
  }
}

}  // namespace

void SetTypeAndKey(Entry& entry, std::string_view header, const HeaderParts& parts) {
  if (parts.open != kNone && parts.open > 1) {
    AssignWithoutBlanks(entry.entryType, header.substr(1, parts.open - 1), /*lower=*/true);
  } else {
    // The type read before stays, in the same form.
    std::string type = std::move(entry.entryType);
    AssignWithoutBlanks(entry.entryType, type, /*lower=*/true);
  }
  AssignWithoutBlanks(entry.key,
                      parts.keyEnd > parts.keyStart
                          ? header.substr(parts.keyStart, parts.keyEnd - parts.keyStart)
                          : std::string_view(),
                      /*lower=*/false);
}

void ReadEntry(Entry& entry, std::string_view headerLine, bool readFields, ReadContext& context) {
  std::string header(headerLine);
  const HeaderParts parts = TakeHeaderApart(header, context.state);
  SetTypeAndKey(entry, header, parts);
  text::DecodeInPlace(entry.entryType, context.encoding);
  text::DecodeInPlace(entry.key, context.encoding);

  if (!readFields && !context.alwaysReadFields) return;

  entry.slots.clear();
  entry.slotOf.fill(0);
  RestLine rest(std::string_view(header).substr(parts.restStart));
  if (parts.closedInHeader) {
    rest.Trim();
    context.state.pendingLine = std::string(rest.View());
    return;
  }
  ReadFields(entry, rest, parts.entryCloser, context);
}

}  // namespace quarto::store

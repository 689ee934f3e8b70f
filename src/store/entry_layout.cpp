/*
 * Maps one entry's raw text to the byte offsets of its type, key, opening delimiter, slots and
 * closer by running the reader's own header, value and unparsed-text scans over a copy whose tabs
 * are blanks. ParseEntryLayout splits the copy into lines and lets MapHeader place the header and
 * start a shared Cursor after it. MapFields then walks the slots, handing each to MapValue or
 * MapUnparsed; each of these moves the same Cursor and may set the closer. MarkLinePlace then
 * records where each field stands on its lines, and FindStyle tallies those results into the style
 * an added field follows.
 */
#include "store/entry_layout.h"

#include <algorithm>
#include <map>

#include "common/text.h"
#include "store/reader.h"
#include "store/reading_state.h"
#include "store/value_scan.h"

namespace quarto::store {

namespace {

constexpr char kBlank = ' ';
constexpr char kQuote = '"';

// One line of the text: where it begins, where its text ends (before a CR LF or LF) and where
// the next line begins.
struct Line {
  std::size_t start = 0;
  std::size_t textEnd = 0;
  std::size_t next = 0;
};

// Only LF ends a line; a CR just before it is left out of textEnd, and a lone CR stays in the
// text. Empty text gives no lines. Example: "a\r\nb" gives {0,1,3} and {3,4,4}.
std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t lf = text.find('\n', start);
    const std::size_t next = lf == std::string_view::npos ? text.size() : lf + 1;
    std::size_t textEnd = lf == std::string_view::npos ? text.size() : lf;
    if (lf != std::string_view::npos && textEnd > start && text[textEnd - 1] == '\r') --textEnd;
    lines.push_back({start, textEnd, next});
    start = next;
  }
  return lines;
}

// The part of the current line not yet taken, as the reader's own rest of a line, but by
// offsets into the whole text (its tabs made blanks, as the reader sees them).
class Cursor {
 public:
  // `text_` is a view, so the blanked string it points into must outlive the cursor.
  Cursor(std::string_view text, std::vector<Line> lines) : text_(text), lines_(std::move(lines)) {}

  // Starts on `line` at `begin`, up to `end`.
  void Start(std::size_t line, std::size_t begin, std::size_t end) {
    line_ = line;
    begin_ = begin;
    end_ = end;
  }

  std::string_view View() const { return text_.substr(begin_, end_ - begin_); }
  std::size_t Begin() const { return begin_; }
  std::size_t LineIndex() const { return line_; }
  const Line& CurrentLine() const { return lines_[line_]; }
  bool Empty() const { return begin_ >= end_; }
  char Front() const { return text_[begin_]; }
  // Clamped at end_, so dropping more than is left just empties the line.
  void Drop(std::size_t count) { begin_ = std::min(end_, begin_ + count); }
  void Clear() { begin_ = end_; }
  void TrimLeft(char c) {
    while (!Empty() && Front() == c)
      ++begin_;
  }
  void TrimRight() {
    while (!Empty() && text_[end_ - 1] == kBlank)
      --end_;
  }
  void Trim() {
    TrimRight();
    TrimLeft(kBlank);
  }
  // Brings in the next line that is not blank when nothing is left; true when no line is left
  // after the current one.
  bool Continue() {
    // Skips lines that are empty once trimmed, trimming each new line on both sides. The result is
    // true whenever the current line is the last one, even if it still holds text: no further line
    // can be brought in.
    while (Empty() && line_ + 1 < lines_.size()) {
      ++line_;
      begin_ = lines_[line_].start;
      end_ = lines_[line_].textEnd;
      Trim();
    }
    return line_ + 1 >= lines_.size();
  }

 private:
  std::string_view text_;
  std::vector<Line> lines_;
  std::size_t line_ = 0;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};

bool OnlyBlanks(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

// Where a span ends without the blanks at its end.
std::size_t EndWithoutBlanks(std::string_view text, std::size_t begin, std::size_t end) {
  while (end > begin && text[end - 1] == kBlank)
    --end;
  return end;
}

// The header by the reader's own rule; false when the reader would have had to repair it.
bool MapHeader(std::string_view text, EntryLayout& layout, Cursor& cursor,
               const std::vector<Line>& lines) {
  // A fresh ReadingState reads the header line from the text's start, so the offsets
  // TakeHeaderApart gives are used directly as offsets into `text`. An open delimiter at 0 or 1
  // leaves no room for a type after the "@".
  ReadingState state;
  if (!state.bibText.OpenText(text)) return false;
  std::string header;
  if (!state.bibText.ReadLine(header)) return false;
  const HeaderParts parts = TakeHeaderApart(header, state);
  if (parts.lookedAtNextLine || parts.open == std::string::npos || parts.open <= 1 ||
      parts.keyEnd < parts.keyStart) {
    return false;
  }
  layout.open = parts.open;
  // The type lies between the "@" and the open delimiter, with blanks on either side dropped.
  std::size_t typeBegin = 1;
  std::size_t typeEnd = parts.open;
  while (typeBegin < typeEnd && text[typeBegin] == kBlank)
    ++typeBegin;
  typeEnd = EndWithoutBlanks(text, typeBegin, typeEnd);
  layout.type = {typeBegin, typeEnd};
  std::size_t keyBegin = parts.keyStart;
  while (keyBegin < parts.keyEnd && text[keyBegin] == kBlank)
    ++keyBegin;
  layout.key = {keyBegin, EndWithoutBlanks(text, keyBegin, parts.keyEnd)};
  // The header closed the entry, so the cursor is left empty at the end of the first line and no
  // fields are mapped.
  if (parts.closedInHeader) {
    layout.closer = parts.keyEnd;
    cursor.Start(0, lines[0].textEnd, lines[0].textEnd);
  } else {
    // Fields start on the header line, right after what the header took; restStart is clamped so
    // the cursor never starts past the line.
    cursor.Start(0, std::min(parts.restStart, header.size()), header.size());
  }
  return true;
}

// Unparsed text from the cursor on, as the reader keeps it; true when the entry's closer ended
// it.
bool MapUnparsed(std::string_view text, Cursor& cursor, char entryCloser, EntryLayout& layout) {
  // Gathers one unparsed slot over as many pieces and lines as the scan keeps open. Its end moves
  // to the last non-blank byte of each piece. The slot is kept only when it holds something.
  FieldLayout part;
  part.unparsed = true;
  part.value.begin = cursor.Begin();
  part.value.end = cursor.Begin();
  UnparsedScan scan;
  bool closed = false;
  for (;;) {
    const std::size_t end = ScanUnparsedPiece(cursor.View(), scan, entryCloser);
    const std::size_t pieceEnd =
        end == std::string::npos ? cursor.Begin() + cursor.View().size() : cursor.Begin() + end;
    const std::size_t kept = EndWithoutBlanks(text, cursor.Begin(), pieceEnd);
    if (kept > cursor.Begin()) part.value.end = kept;
    if (end != std::string::npos) {
      // The entry's closer stopped the text: it is recorded and dropped, and the caller stops
      // mapping.
      layout.closer = cursor.Begin() + end;
      cursor.Drop(end + 1);
      closed = true;
      break;
    }
    cursor.Clear();
    // At depth 0 or less the text does not go on to the next line, so MapFields takes up that line
    // itself.
    if (scan.depth <= 0) break;
    cursor.Continue();
    // Still empty after Continue means no line with text is left.
    if (cursor.Empty()) break;
  }
  if (!part.value.Empty()) layout.fields.push_back(part);
  return closed;
}

// Whether the field stands alone on its lines, and the line its name is on.
void MarkLinePlace(std::string_view text, const std::vector<Line>& lines, FieldLayout& field) {
  // upper_bound finds the first line that starts after `at`; the one before it holds `at`.
  // Example: with line starts 0, 5 and 12, `at` = 7 gives index 1.
  const auto lineOf = [&lines](std::size_t at) {
    return std::upper_bound(lines.begin(), lines.end(), at,
                            [](std::size_t pos, const Line& line) { return pos < line.start; }) -
           lines.begin() - 1;
  };
  const Line& first = lines[lineOf(field.name.begin)];
  // End() includes the comma, so the last line is the one holding the field's final byte.
  const Line& last = lines[lineOf(field.End() - 1)];
  field.lineStart = first.start;
  field.firstOnLine = OnlyBlanks(text.substr(first.start, field.name.begin - first.start));
  field.lastOnLine = OnlyBlanks(text.substr(field.End(), last.textEnd - field.End()));
  // An empty value has no last byte, so its begin stands in for it, and the value then counts as
  // one line.
  const std::size_t valueLast = field.value.Empty() ? field.value.begin : field.value.end - 1;
  field.multiLine = lineOf(field.value.begin) != lineOf(valueLast);
}

// One value from the cursor on; false when it closed the entry or the text ended with it.
bool MapValue(std::string_view text, Cursor& cursor, FieldLayout& field, EntryLayout& layout) {
  // The first character picks the scan. A "{" or quote opens a group at depth 1 and is dropped;
  // anything else starts a bare value. Each round brings in a line, scans one piece and moves
  // value.end past its last non-blank byte. It ends when the scan says the value ended, or when
  // the piece came from the last line.
  ValueScan scan;
  field.value.begin = cursor.Begin();
  const char first = cursor.Empty() ? '\0' : cursor.Front();
  if (first == '{' || first == kQuote) {
    scan.depth = 1;
    scan.closer = first == '{' ? '}' : kQuote;
    scan.delimited = true;
    field.delimiter = first;
    cursor.Drop(1);
  } else {
    scan.bare = true;
  }
  field.value.end = cursor.Begin();
  cursor.Trim();

  bool textEnded = false;
  std::size_t ender = kNoPosition;
  do {
    textEnded = cursor.Continue();
    const std::size_t end = ScanValuePiece(cursor.View(), scan);
    const std::size_t pieceEnd =
        end == std::string::npos ? cursor.Begin() + cursor.View().size() : cursor.Begin() + end;
    const std::size_t kept = EndWithoutBlanks(text, cursor.Begin(), pieceEnd);
    if (kept > cursor.Begin()) field.value.end = kept;
    if (end == std::string::npos) {
      cursor.Clear();
    } else {
      // A stop where the scan is not at a field gives the byte that ended the value; it is looked
      // at for a comma or the entry's closer below.
      if (!scan.atField) ender = cursor.Begin() + end;
      cursor.Drop(UsedUpTo(end, scan));
    }
  } while (!textEnded && !scan.ended);

  // The closing delimiter is taken as the last one inside the value. Example: a value "{a}" at
  // 10..13 gives rfind 2, so inner is 11..12. With no closer after the first byte, or depth still
  // above 0, the value is unclosed and inner runs to value.end.
  if (field.delimiter != 0) {
    const char closer = field.delimiter == '{' ? '}' : kQuote;
    const std::size_t last = field.value.Of(text).rfind(closer);
    field.unclosed = last == std::string_view::npos || last == 0 || scan.depth > 0;
    field.inner = {field.value.begin + 1,
                   field.unclosed ? field.value.end : field.value.begin + last};
    field.concatenated = scan.bare;
  } else {
    field.inner = field.value;
    field.concatenated = scan.delimited || field.value.Of(text).find('#') != std::string::npos;
  }
  if (ender != kNoPosition && text[ender] == ',') field.comma = ender;
  // A negative depth marks the stop as the entry's closer: it is recorded, and the caller stops
  // mapping.
  if (scan.depth < 0) {
    layout.closer = ender;
    return false;
  }
  // False when the last line has been reached and nothing is left on it.
  return !(textEnded && cursor.Empty());
}

// The field loop of the reader, by offsets.
void MapFields(std::string_view text, Cursor& cursor, char entryCloser, EntryLayout& layout) {
  // Blanks and commas are stripped both before and after a new line is brought in, so separators
  // at the end of one line and the start of the next are all skipped. When nothing is left, the
  // text ended without a closer, and layout.closer stays kNoPosition.
  for (;;) {
    cursor.TrimRight();
    cursor.TrimLeft(kBlank);
    cursor.TrimLeft(',');
    cursor.TrimLeft(kBlank);
    cursor.Continue();
    cursor.TrimLeft(',');
    cursor.TrimLeft(kBlank);
    if (!cursor.Empty() &&
        (cursor.Front() == entryCloser ||
         (entryCloser == 0 && (cursor.Front() == '}' || cursor.Front() == ')')))) {
      layout.closer = cursor.Begin();
      return;
    }
    if (cursor.Empty()) return;
    // A slot with no "=" is unparsed text; mapping stops only if that text reached the entry's
    // closer.
    const std::size_t equals = FieldNameEquals(cursor.View());
    if (equals == std::string::npos) {
      if (MapUnparsed(text, cursor, entryCloser, layout)) return;
      continue;
    }
    FieldLayout field;
    field.name = {cursor.Begin(), EndWithoutBlanks(text, cursor.Begin(), cursor.Begin() + equals)};
    field.equals = cursor.Begin() + equals;
    cursor.Drop(equals + 1);
    cursor.TrimLeft(kBlank);
    cursor.Continue();
    cursor.TrimLeft(kBlank);
    // The field is kept even when its value ended the entry or the text.
    const bool goesOn = MapValue(text, cursor, field, layout);
    layout.fields.push_back(field);
    if (!goesOn) return;
  }
}

// The most frequent of `counts`' keys; `fallback` when there are none.
template <typename Key>
Key MostFrequent(const std::map<Key, int>& counts, Key fallback) {
  // The strict ">" keeps the first key in map order on a tie. Example: {"  ": 2, "    ": 2} gives
  // "  ", which sorts first.
  int best = 0;
  for (const auto& [key, count] : counts) {
    if (count > best) {
      best = count;
      fallback = key;
    }
  }
  return fallback;
}

// The letter case a name is written in; lower case unless it has a capital.
NameCase CaseOf(std::string_view name) {
  // All-lower and all-upper are tested first, so an empty name returns before front() is read.
  // Names with no letters count as lower, and "A" counts as upper.
  if (text::Lower(name) == name) return NameCase::kLower;
  if (text::Upper(name) == name) return NameCase::kUpper;
  const bool capitalised = text::AsciiUpper(name.front()) == name.front() &&
                           text::Lower(name.substr(1)) == name.substr(1);
  return capitalised ? NameCase::kCapitalised : NameCase::kLower;
}

// The style of the fields that begin their line: indentation, "=" placement, delimiter, names.
void FindStyle(std::string_view text, std::string_view raw, EntryLayout& layout) {
  // Unparsed slots are skipped. Name case, delimiter and spacing are counted for every field, but
  // spacing only when the text after "=" has no line break. Indent, "=" column and name length are
  // counted only for fields that begin their line. The indent is read from `raw`, so any tabs in
  // it are kept.
  std::map<std::string, int> indents;
  std::map<std::size_t, int> equalsColumns;
  std::map<std::pair<std::string, std::string>, int> spacings;
  std::map<char, int> delimiters;
  std::map<std::size_t, int> nameLengths;
  std::map<NameCase, int> nameCases;
  for (const FieldLayout& field : layout.fields) {
    if (field.unparsed) continue;
    const std::string_view name = field.name.Of(text);
    ++nameCases[CaseOf(name)];
    if (field.delimiter != 0) ++delimiters[field.delimiter];
    const std::string before(text.substr(field.name.end, field.equals - field.name.end));
    const std::string after(text.substr(field.equals + 1, field.value.begin - field.equals - 1));
    if (after.find('\n') == std::string::npos) ++spacings[{before, after}];
    if (!field.firstOnLine) continue;
    ++indents[std::string(raw.substr(field.lineStart, field.name.begin - field.lineStart))];
    ++equalsColumns[field.equals - field.lineStart];
    ++nameLengths[field.name.Size()];
  }
  layout.indent = MostFrequent<std::string>(indents, "");
  const auto [before, after] =
      MostFrequent<std::pair<std::string, std::string>>(spacings, {" ", " "});
  layout.beforeEquals = before;
  layout.afterEquals = after;
  layout.usualDelimiter = MostFrequent<char>(delimiters, 0);
  // Set only when every field shares one case; otherwise it stays kLower.
  if (nameCases.size() == 1) layout.nameCase = nameCases.begin()->first;
  if (!layout.type.Empty()) layout.typeCase = CaseOf(layout.type.Of(text));
  // Lined up: names of different lengths put "=" in the same column, most of them.
  if (nameLengths.size() > 1) {
    const std::size_t column = MostFrequent<std::size_t>(equalsColumns, 0);
    const int lined = equalsColumns[column];
    int lineStarters = 0;
    for (const auto& [length, count] : nameLengths)
      lineStarters += count;
    if (lined > 1 && 2 * lined > lineStarters) layout.equalsColumn = column;
  }
}

}  // namespace

// kCapitalised lower-cases the name, then raises its first letter. kLower returns the name
// unchanged, taking it to be lower case already.
std::string WrittenInCase(std::string_view name, NameCase nameCase) {
  switch (nameCase) {
    case NameCase::kUpper:
      return text::Upper(name);
    case NameCase::kCapitalised: {
      std::string capitalised = text::Lower(name);
      if (!capitalised.empty()) capitalised.front() = text::AsciiUpper(capitalised.front());
      return capitalised;
    }
    case NameCase::kLower:
      break;
  }
  return std::string(name);
}

// Counts back from the end, passing over unparsed slots.
int EntryLayout::LastField() const {
  for (int i = static_cast<int>(fields.size()) - 1; i >= 0; --i) {
    if (!fields[static_cast<std::size_t>(i)].unparsed) return i;
  }
  return -1;
}

EntryLayout ParseEntryLayout(std::string_view raw) {
  EntryLayout layout;
  // The reader sees a tab as a blank; offsets stay the same.
  std::string blanked(raw);
  std::replace(blanked.begin(), blanked.end(), text::kTab, kBlank);
  const std::string_view text = blanked;
  std::vector<Line> lines = SplitLines(text);
  // Empty text, or text that does not start with "@", is marked repaired and mapped no further.
  if (lines.empty() || text.front() != '@') {
    layout.headerRepaired = true;
    return layout;
  }
  // CR LF is used only when the first line both has a line after it and ends with two line-end
  // bytes.
  if (lines.size() > 1 && lines[0].textEnd + 2 == lines[0].next) layout.lineEnd = "\r\n";
  Cursor cursor(text, lines);
  if (!MapHeader(raw, layout, cursor, lines)) {
    layout.headerRepaired = true;
    return layout;
  }
  if (layout.closer == kNoPosition) {
    const char open = text[layout.open];
    // The closer follows the opening delimiter: "}" for "{", ")" for anything else.
    MapFields(text, cursor, open == '{' ? '}' : ')', layout);
  }
  for (FieldLayout& field : layout.fields) {
    if (!field.unparsed) MarkLinePlace(text, lines, field);
  }
  const int last = layout.LastField();
  layout.trailingComma =
      last >= 0 && layout.fields[static_cast<std::size_t>(last)].comma != kNoPosition;
  FindStyle(text, raw, layout);
  return layout;
}

}  // namespace quarto::store

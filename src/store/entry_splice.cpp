#include "store/entry_splice.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "common/text.h"
#include "common/unicode.h"
#include "store/value_balance.h"

namespace quarto::store {

namespace {

constexpr char kBlank = ' ';
constexpr char kQuote = '"';
// Continuation lines of a value that went over several lines are filled up to this width, or
// to its widest line when that was wider.
constexpr std::size_t kLineWidth = 76;

// Bytes [begin, end) of the old text give way to `text`.
struct Change {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::string text;
};

SpliceResult Refused(SpliceFallback reason, std::string detail = {}) {
  return SpliceResult{.text = {}, .fallback = reason, .detail = std::move(detail)};
}

std::size_t CellsIn(std::string_view bytes, text::Encoding encoding) {
  if (encoding != text::Encoding::kUtf8) return bytes.size();
  return static_cast<std::size_t>(text::CellsOf(bytes));
}

// `value` over lines of at most `width` cells, the first beginning at `column`, the others after
// `indent`. Lines are broken only at a single blank between two other characters, which the
// reader reads back as that one blank; a piece beginning with "@" never begins a line, where it
// could be read as an entry's header.
std::string FillLines(std::string_view value, std::size_t column, std::string_view indent,
                      std::size_t width, std::string_view lineEnd, text::Encoding encoding) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t i = 1; i + 1 < value.size(); ++i) {
    if (value[i] == kBlank && value[i - 1] != kBlank && value[i + 1] != kBlank) {
      pieces.push_back(value.substr(start, i - start));
      start = i + 1;
    }
  }
  pieces.push_back(value.substr(start));
  std::string out;
  std::size_t used = column;
  bool lineEmpty = true;
  for (const std::string_view piece : pieces) {
    const std::size_t cells = CellsIn(piece, encoding);
    if (!lineEmpty && piece.front() != '@' && used + 1 + cells > width) {
      out += lineEnd;
      out += indent;
      used = CellsIn(indent, encoding);
      lineEmpty = true;
    }
    if (!lineEmpty) {
      out += kBlank;
      ++used;
    }
    out += piece;
    used += cells;
    lineEmpty = false;
  }
  return out;
}

// Where the line holding `at` begins.
std::size_t LineStartOf(std::string_view text, std::size_t at) {
  const std::size_t lf = at == 0 ? std::string_view::npos : text.rfind('\n', at - 1);
  return lf == std::string_view::npos ? 0 : lf + 1;
}

// The blanks and tabs that begin the line holding `at`.
std::string_view IndentOfLineAt(std::string_view text, std::size_t at) {
  const std::size_t begin = LineStartOf(text, at);
  std::size_t end = begin;
  while (end < text.size() && (text[end] == kBlank || text[end] == '\t'))
    ++end;
  return text.substr(begin, end - begin);
}

// The delimiter a value written anew gets: the one most of the entry's values have, else the
// writer's; braces when the text cannot stand between quotes.
char NewDelimiter(const EntryLayout& layout, const WriteContext& context, bool needsBraces) {
  char usual = layout.usualDelimiter;
  if (usual == 0) usual = context.fieldDelimit == FieldDelimiter::kQuotes ? kQuote : '{';
  return usual == kQuote && !needsBraces ? kQuote : '{';
}

// A backslash that ends a delimited value would take the closer along as an escape pair: a blank
// goes between them, which the reader drops again.
void GuardEndingBackslash(std::string& bytes) {
  const std::size_t lastText = bytes.find_last_not_of('\\');
  const std::size_t ending = bytes.size() - (lastText == std::string::npos ? 0 : lastText + 1);
  if (ending % 2 == 1) bytes += kBlank;
}

bool IsAuthorField(std::string_view name, const FieldTable& fields) {
  const int row = fields.Find(name);
  return row > 0 && fields.Row(row).author;
}

// The bytes of `value` of the entry named `key`, ready for the file, by the writer's own path.
std::optional<ValueForFile> Prepare(std::string_view name, std::string_view value,
                                    std::string_view key, const WriteContext& context) {
  return PrepareValueForFile(value, IsAuthorField(name, context.fields), key, context);
}

// `bytes` laid out as the old value of `field` was over its lines: the continuation lines take
// the indentation its second line had, and are as wide as its widest line, or kLineWidth. A
// text that began on the line after the opening delimiter, or ended on the line before the
// closing one, does so again.
std::string FillLikeOldValue(std::string_view text, const EntryLayout& layout,
                             const FieldLayout& field, std::string_view bytes,
                             text::Encoding encoding) {
  const std::size_t lineStart = LineStartOf(text, field.value.begin);
  std::size_t widest = kLineWidth;
  for (std::size_t from = lineStart; from < field.value.end;) {
    std::size_t lf = text.find('\n', from);
    if (lf == std::string_view::npos) lf = text.size();
    widest = std::max(widest, CellsIn(text.substr(from, lf - from), encoding));
    from = lf + 1;
  }
  const std::string_view inner = field.inner.Of(text);
  constexpr std::string_view kSpace = " \t\r\n";
  const std::size_t firstText = inner.find_first_not_of(kSpace);
  const std::size_t lastText = inner.find_last_not_of(kSpace);
  const bool opensAlone = firstText != std::string_view::npos &&
                          inner.substr(0, firstText).find('\n') != std::string_view::npos;
  const bool closesAlone = lastText != std::string_view::npos &&
                           inner.substr(lastText + 1).find('\n') != std::string_view::npos;

  std::string out;
  std::string_view indent;
  std::size_t column = 0;
  if (opensAlone) {
    indent = IndentOfLineAt(text, field.inner.begin + firstText);
    out = std::string(layout.lineEnd) + std::string(indent);
    column = CellsIn(indent, encoding);
  } else {
    // The value's text begins after its opening delimiter.
    column = CellsIn(text.substr(lineStart, field.value.begin - lineStart), encoding) + 1;
    indent = IndentOfLineAt(text, text.find('\n', field.value.begin) + 1);
  }
  out += FillLines(bytes, column, indent, widest, layout.lineEnd, encoding);
  if (closesAlone) out += layout.lineEnd + std::string(IndentOfLineAt(text, field.inner.end));
  return out;
}

// The change that puts `value` in place of the old value of `field`.
Change ChangeValue(std::string_view text, const EntryLayout& layout, const FieldLayout& field,
                   const ValueForFile& value, const WriteContext& context) {
  std::string bytes = value.bytes;
  // A number keeps the delimiters it had; a raw expression is written as it is.
  if (!value.delimited && (value.raw || field.delimiter == 0)) {
    return Change{field.value.begin, field.value.end, bytes};
  }
  char delimiter = field.delimiter;
  if (delimiter == 0 || (delimiter == kQuote && value.needsBraces)) {
    delimiter = NewDelimiter(layout, context, value.needsBraces);
  }
  GuardEndingBackslash(bytes);
  if (field.multiLine) bytes = FillLikeOldValue(text, layout, field, bytes, context.encoding);
  if (delimiter == field.delimiter) return Change{field.inner.begin, field.inner.end, bytes};
  const char closer = delimiter == '{' ? '}' : kQuote;
  return Change{field.value.begin, field.value.end, delimiter + bytes + closer};
}

// The position just after the last character before `at` on its line that is not a blank; the
// line's start when there is none.
std::size_t AfterTextBefore(std::string_view text, std::size_t at) {
  const std::size_t lineStart = LineStartOf(text, at);
  while (at > lineStart && (text[at - 1] == kBlank || text[at - 1] == '\t'))
    --at;
  return at;
}

// The first character from `at` on that is not a blank; the line's end when there is none.
std::size_t NextTextFrom(std::string_view text, std::size_t at) {
  while (at < text.size() && (text[at] == kBlank || text[at] == '\t'))
    ++at;
  return at;
}

// The bytes a removed field takes along: its own lines, or its part of a shared line.
Change RemoveField(std::string_view text, const EntryLayout& layout, const FieldLayout& field) {
  if (field.firstOnLine && field.lastOnLine) {
    const std::size_t lf = text.find('\n', field.End());
    return {field.lineStart, lf == std::string_view::npos ? text.size() : lf + 1, {}};
  }
  const std::size_t next = NextTextFrom(text, field.End());
  if (field.lastOnLine || next == layout.closer) {
    return {AfterTextBefore(text, field.name.begin), field.End(), {}};
  }
  return {field.name.begin, next, {}};
}

// One added field: name, "=" placed as the others have it, and the value.
std::string AddedFieldText(std::string_view name, const ValueForFile& value,
                           const EntryLayout& layout, const WriteContext& context, bool ownLine) {
  std::string out = WrittenInCase(name, layout.nameCase);
  if (ownLine && layout.equalsColumn > 0) {
    // Counted in bytes, as the column was.
    const std::size_t used = layout.indent.size() + out.size();
    out.append(layout.equalsColumn > used ? layout.equalsColumn - used : 1, kBlank);
  } else {
    out += layout.beforeEquals;
  }
  out += '=';
  out += layout.afterEquals;
  if (!value.delimited) return out + value.bytes;
  const char delimiter = NewDelimiter(layout, context, value.needsBraces);
  std::string bytes = value.bytes;
  GuardEndingBackslash(bytes);
  return out + delimiter + bytes + (delimiter == '{' ? '}' : kQuote);
}

// Encodes a header's type or key (of the entry named `key`); nothing when the encoding cannot
// hold it.
std::optional<std::string> EncodedHeaderText(std::string_view textUtf8, std::string_view key,
                                             const WriteContext& context) {
  text::EncodeResult result = text::EncodeFromUtf8(textUtf8, context.encoding);
  if (!result.failure) return std::move(result.bytes);
  if (context.tellUnencodable) context.tellUnencodable(*result.failure, key);
  return std::nullopt;
}

// Whether the layout's slots are the ones the reader made: the same kinds and names, in order,
// and the same type and key.
bool AgreesWithReader(std::string_view text, const EntryLayout& layout, const Entry& before,
                      text::Encoding encoding) {
  if (layout.fields.size() != before.slots.size()) return false;
  for (std::size_t i = 0; i < layout.fields.size(); ++i) {
    const FieldLayout& field = layout.fields[i];
    const EntrySlot& slot = before.slots[i];
    if (field.unparsed != slot.unparsed) return false;
    if (!field.unparsed &&
        text::DecodeToUtf8(text::Lower(field.name.Of(text)), encoding) != slot.name) {
      return false;
    }
  }
  const std::string type = text::Lower(text::RemoveBlanks(layout.type.Of(text)));
  const std::string key = text::RemoveBlanks(layout.key.Of(text));
  return text::DecodeToUtf8(type, encoding) == before.entryType &&
         (text::DecodeToUtf8(key, encoding) == before.key ||
          (key.empty() && before.key == kUnNamedKey));
}

// The index of every field slot by name; false when a name stands twice.
bool IndexFields(const Entry& entry, std::map<std::string, std::size_t>& index,
                 std::string& twice) {
  for (std::size_t i = 0; i < entry.slots.size(); ++i) {
    if (entry.slots[i].unparsed) continue;
    if (!index.emplace(entry.slots[i].name, i).second) {
      twice = entry.slots[i].name;
      return false;
    }
  }
  return true;
}

std::vector<std::string> UnparsedTexts(const Entry& entry) {
  std::vector<std::string> texts;
  for (const EntrySlot& slot : entry.slots) {
    if (slot.unparsed) texts.push_back(slot.value);
  }
  return texts;
}

// The old text with the changes made; nothing when two of them overlap. Removals that overlap
// (neighbours on one line) become one.
std::optional<std::string> ApplyChanges(std::string_view text, std::vector<Change> changes) {
  // An insertion goes before a removal that begins where it stands.
  std::stable_sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) {
    if (a.begin != b.begin) return a.begin < b.begin;
    return a.end == a.begin && b.end != b.begin;
  });
  std::vector<Change> merged;
  for (Change& change : changes) {
    if (!merged.empty() && change.begin < merged.back().end) {
      Change& last = merged.back();
      if (!last.text.empty() || !change.text.empty()) return std::nullopt;
      last.end = std::max(last.end, change.end);
      continue;
    }
    merged.push_back(std::move(change));
  }
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  for (const Change& change : merged) {
    out += text.substr(at, change.begin - at);
    out += change.text;
    at = change.end;
  }
  out += text.substr(at);
  return out;
}

}  // namespace

std::string_view DescribeFallback(SpliceFallback reason) {
  switch (reason) {
    case SpliceFallback::kNone:
      return "spliced";
    case SpliceFallback::kHeaderRepaired:
      return "the header was repaired when read";
    case SpliceFallback::kCloserMissing:
      return "the entry has no closer";
    case SpliceFallback::kLayoutDisagrees:
      return "the text's fields are not the ones read";
    case SpliceFallback::kDuplicateName:
      return "a field's name stands twice";
    case SpliceFallback::kConcatenatedChanged:
      return "a changed value is split by #";
    case SpliceFallback::kUnparsedChanged:
      return "text that is no field changed";
    case SpliceFallback::kNoFieldToFollow:
      return "a field is added to an entry without fields";
    case SpliceFallback::kOverlappingChanges:
      return "two changes touch the same text";
    case SpliceFallback::kUnencodable:
      return "a character cannot be encoded";
    case SpliceFallback::kReadBackDiffers:
      return "the new text does not read back as the edited entry";
  }
  return "unknown";
}

namespace {

// The changes one edit makes to an entry's text, gathered part by part; each part tells the
// first reason it cannot be done.
class SpliceWork {
 public:
  SpliceWork(std::string_view text, const EntryLayout& layout, const Entry& before,
             const Entry& after, const WriteContext& context)
      : text_(text), layout_(layout), before_(before), after_(after), context_(context) {}

  std::optional<SpliceResult> Check() {
    if (layout_.headerRepaired) return Refused(SpliceFallback::kHeaderRepaired);
    if (layout_.closer == kNoPosition) return Refused(SpliceFallback::kCloserMissing);
    if (!AgreesWithReader(text_, layout_, before_, context_.encoding)) {
      return Refused(SpliceFallback::kLayoutDisagrees);
    }
    std::string twice;
    if (!IndexFields(before_, beforeIndex_, twice) || !IndexFields(after_, afterIndex_, twice)) {
      return Refused(SpliceFallback::kDuplicateName, twice);
    }
    if (UnparsedTexts(before_) != UnparsedTexts(after_)) {
      return Refused(SpliceFallback::kUnparsedChanged);
    }
    return std::nullopt;
  }

  // The type and the key: only their own text.
  std::optional<SpliceResult> ChangeHeader() {
    if (after_.entryType != before_.entryType) {
      const std::optional<std::string> type = EncodedHeaderText(
          WrittenInCase(after_.entryType, layout_.typeCase), after_.key, context_);
      if (!type) return Refused(SpliceFallback::kUnencodable, "type");
      changes_.push_back({layout_.type.begin, layout_.type.end, *type});
    }
    if (after_.key != before_.key) {
      const std::optional<std::string> key = EncodedHeaderText(
          after_.key == kUnNamedKey ? std::string_view() : after_.key, after_.key, context_);
      if (!key) return Refused(SpliceFallback::kUnencodable, "key");
      changes_.push_back({layout_.key.begin, layout_.key.end, *key});
    }
    return std::nullopt;
  }

  // Changed and removed fields; notes the last field that stays.
  std::optional<SpliceResult> ChangeFields() {
    for (std::size_t i = 0; i < layout_.fields.size(); ++i) {
      const FieldLayout& field = layout_.fields[i];
      if (field.unparsed) continue;
      const std::string& name = before_.slots[i].name;
      const auto found = afterIndex_.find(name);
      if (found == afterIndex_.end()) {
        changes_.push_back(RemoveField(text_, layout_, field));
        continue;
      }
      lastKept_ = static_cast<int>(i);
      const std::string& value = after_.slots[found->second].value;
      if (value == before_.slots[i].value) continue;
      if (field.concatenated || field.unclosed) {
        return Refused(SpliceFallback::kConcatenatedChanged, name);
      }
      const std::optional<ValueForFile> prepared = Prepare(name, value, after_.key, context_);
      if (!prepared) return Refused(SpliceFallback::kUnencodable, name);
      changes_.push_back(ChangeValue(text_, layout_, field, *prepared, context_));
    }
    return std::nullopt;
  }

  // Added fields, in the edited entry's order, after the last field that stays and any text
  // that is no field after it; or, when none is added and the last fields went, the comma of
  // the one now last, when the last one had none.
  std::optional<SpliceResult> AddFields() {
    const FieldLayout* anchor =
        lastKept_ >= 0 ? &layout_.fields[static_cast<std::size_t>(lastKept_)] : nullptr;
    const bool ownLines = anchor != nullptr && anchor->firstOnLine;
    std::string added;
    for (const EntrySlot& slot : after_.slots) {
      if (slot.unparsed || beforeIndex_.contains(slot.name)) continue;
      if (anchor == nullptr) return Refused(SpliceFallback::kNoFieldToFollow, slot.name);
      const std::optional<ValueForFile> prepared =
          Prepare(slot.name, slot.value, after_.key, context_);
      if (!prepared) return Refused(SpliceFallback::kUnencodable, slot.name);
      if (!added.empty()) added += ',';
      added += ownLines ? layout_.lineEnd + layout_.indent : std::string(1, kBlank);
      added += AddedFieldText(slot.name, *prepared, layout_, context_, ownLines);
    }
    if (anchor == nullptr) return std::nullopt;
    if (added.empty()) {
      if (!layout_.trailingComma && anchor->comma != kNoPosition &&
          lastKept_ != layout_.LastField()) {
        changes_.push_back({anchor->comma, anchor->comma + 1, {}});
      }
      return std::nullopt;
    }
    if (layout_.trailingComma) added += ',';
    std::size_t at = anchor->End();
    for (std::size_t i = static_cast<std::size_t>(lastKept_) + 1; i < layout_.fields.size(); ++i) {
      if (layout_.fields[i].unparsed) at = std::max(at, layout_.fields[i].value.end);
    }
    if (anchor->comma == kNoPosition) {
      changes_.push_back({anchor->value.end, anchor->value.end, ","});
    }
    changes_.push_back({at, at, std::move(added)});
    return std::nullopt;
  }

  SpliceResult Finish() {
    std::optional<std::string> spliced = ApplyChanges(text_, std::move(changes_));
    if (!spliced) return Refused(SpliceFallback::kOverlappingChanges);
    return SpliceResult{
        .text = std::move(*spliced), .fallback = SpliceFallback::kNone, .detail = {}};
  }

 private:
  std::string_view text_;
  const EntryLayout& layout_;
  const Entry& before_;
  const Entry& after_;
  const WriteContext& context_;
  std::map<std::string, std::size_t> beforeIndex_;
  std::map<std::string, std::size_t> afterIndex_;
  std::vector<Change> changes_;
  int lastKept_ = -1;
};

}  // namespace

SpliceResult SpliceEditedEntry(std::string_view text, const EntryLayout& layout,
                               const Entry& before, const Entry& after,
                               const WriteContext& context) {
  SpliceWork work(text, layout, before, after, context);
  for (const auto& step : {&SpliceWork::Check, &SpliceWork::ChangeHeader, &SpliceWork::ChangeFields,
                           &SpliceWork::AddFields}) {
    if (std::optional<SpliceResult> refused = (work.*step)()) return std::move(*refused);
  }
  return work.Finish();
}

std::string FirstDifference(const Entry& readBack, const Entry& after) {
  if (readBack.entryType != after.entryType) return "type";
  if (readBack.key != after.key) return "key";
  if (UnparsedTexts(readBack) != UnparsedTexts(after)) return "text that is no field";
  std::map<std::string, std::size_t> backIndex;
  std::map<std::string, std::size_t> afterIndex;
  std::string twice;
  if (!IndexFields(readBack, backIndex, twice) || !IndexFields(after, afterIndex, twice)) {
    return twice;
  }
  for (const auto& [name, slot] : afterIndex) {
    const auto found = backIndex.find(name);
    if (found == backIndex.end() ||
        readBack.slots[found->second].value != after.slots[slot].value) {
      return name;
    }
  }
  for (const auto& [name, slot] : backIndex) {
    if (!afterIndex.contains(name)) return name;
  }
  return {};
}

SpliceResult SplicedEntryText(std::string_view text, const Entry& before, const Entry& after,
                              const EntryTextReading& reading, const WriteContext& context) {
  const EntryLayout layout = ParseEntryLayout(text);
  SpliceResult result = SpliceEditedEntry(text, layout, before, after, context);
  if (!result.Spliced()) return result;
  // A changed value the writer had to repair is read back repaired, as from the writer's layout.
  Entry expected = after;
  std::map<std::string, const std::string*> oldValues;
  for (const EntrySlot& slot : before.slots) {
    if (!slot.unparsed) oldValues.emplace(slot.name, &slot.value);
  }
  for (EntrySlot& slot : expected.slots) {
    const auto old = oldValues.find(slot.name);
    const bool changed = old == oldValues.end() || *old->second != slot.value;
    if (!slot.unparsed && changed && !CheckFieldBalance(slot.value).balanced) {
      RepairFieldBraces(slot.value);
    }
  }
  const std::string difference = FirstDifference(ReadEntryText(result.text, reading), expected);
  if (!difference.empty()) return Refused(SpliceFallback::kReadBackDiffers, difference);
  return result;
}

}  // namespace quarto::store

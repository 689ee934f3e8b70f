#include "store/writer.h"

#include <algorithm>
#include <vector>

#include "common/text.h"
#include "store/value_balance.h"

namespace quarto::store {

namespace {

constexpr char kQuote = '"';
constexpr std::size_t kLineWidth = 76;
// The box shows this much of a long value, followed by "...".
constexpr std::size_t kBoxTextLength = 252;

// Counts what reaches the sink and stops at the first failed write. Text of the entry goes in
// through PutText, which encodes it in the file's encoding; the rest is ASCII, the same in every
// encoding. For an 8-bit file the entry is collected first and reaches the sink only when all of
// it could be encoded.
class Output {
 public:
  Output(TextSink& sink, std::int64_t& byteCount, const WriteContext& context, std::string_view key)
      : sink_(sink),
        byteCount_(byteCount),
        context_(context),
        key_(key),
        collect_(context.encoding != text::Encoding::kUtf8) {
    byteCount_ = 0;
  }

  void Put(std::string_view text) {
    if (!ok_ || text.empty()) return;
    if (collect_) {
      collected_ += text;
    } else if (sink_.Write(text)) {
      byteCount_ += static_cast<std::int64_t>(text.size());
    } else {
      ok_ = false;
    }
  }
  void Put(char c) { Put(std::string_view(&c, 1)); }
  void EndLine() { Put(sink_.LineEnd()); }

  // Text of the entry: `withFallback` lets a character the encoding lacks become its TeX command.
  void PutText(std::string_view text, bool withFallback = false) {
    if (!collect_) return Put(text);
    std::string bytes(text);
    Encode(bytes, withFallback);
    Put(bytes);
  }
  // Turns `text` into the file's encoding in place; when it cannot be, the entry is not written.
  void Encode(std::string& text, bool withFallback) {
    if (!collect_ || !ok_) return;
    text::EncodeResult result = text::EncodeFromUtf8(
        text, context_.encoding, withFallback ? context_.texFallback : text::TexFallback{});
    if (result.failure) {
      if (context_.tellUnencodable) context_.tellUnencodable(*result.failure, key_);
      ok_ = false;
    }
    text = std::move(result.bytes);
  }

  // Nothing more of the entry is written.
  void Fail() { ok_ = false; }
  // The key of the entry written, which a refusal names.
  std::string_view Key() const { return key_; }
  bool Ok() const { return ok_; }

  // Hands what was collected to the sink; the result of the whole entry.
  bool Finish() {
    if (collect_ && ok_) {
      collect_ = false;
      Put(collected_);
    }
    return ok_;
  }

 private:
  TextSink& sink_;
  std::int64_t& byteCount_;
  const WriteContext& context_;
  std::string_view key_;  // names the entry when it cannot be encoded
  bool collect_;
  std::string collected_;
  bool ok_ = true;
};

// A copy of `value` that is balanced by the field editor's rule, after the user was shown what
// was not: a value the editor accepted is written as it is.
void BalanceCopy(std::string& copy, const WriteContext& context) {
  if (CheckFieldBalance(copy).balanced) return;
  if (context.askButtons) {
    const bool isLong = copy.size() > Entry::kShortLength;
    const std::string shown = isLong ? std::string(text::Left(copy, kBoxTextLength)) + "..." : copy;
    context.askButtons(shown, kUnbalancedTitle, "OK", "");
  }
  RepairFieldBraces(copy);
}

bool AllDigits(std::string_view value) {
  for (char c : value) {
    if (!text::IsDigit(c)) return false;
  }
  return true;
}

// The slot that field `f` refers to, or 0. Rows the reader appended for undeclared names are cut
// off when the next entry is read and may then be taken by other names, so only declared rows
// count: an undeclared field is written by its own name, after the declared ones, in reading
// order (the order its appended row had), whatever was read since.
int NumberedSlot(const Entry& entry, const FieldTable& fields, int f) {
  const int slot = entry.slotOf[f];
  if (slot <= 0 || slot > entry.SlotCount()) return 0;
  if (f > fields.DeclaredLength()) return 0;
  return text::Lower(entry.slots[slot - 1].name) == fields.Row(f).name ? slot : 0;
}

// One field to write in the BibTeX form, or unparsed text kept from the file.
struct FieldToWrite {
  std::string_view name;
  const std::string* value;
  bool author;
  bool unparsed = false;
};

// The fields of the BibTeX form in their order: field numbers first, in table order, then the
// slots no field number reaches, in reading order. An earlier slot of the same name as a
// numbered field (the entry named it twice) goes just before it, so that the later value still
// counts when the text is read back. A field the file gave an empty value ("key = {}") is kept:
// it can mean something, such as overriding a cross-referenced entry's field. Fields the user
// empties lose their slot in the editor, so they are not written. Unparsed text follows the
// field read just before it wherever that goes; text read before any field comes first.
std::vector<FieldToWrite> FieldsInOrder(const Entry& entry, const FieldSelection& selection,
                                        const FieldTable& fields) {
  const int slotCount = entry.SlotCount();
  const auto unparsed = [&entry](int slot) { return entry.slots[slot - 1].unparsed; };
  std::vector<std::vector<int>> piecesAfter(static_cast<std::size_t>(slotCount) + 1);
  int lastField = 0;
  for (int slot = 1; slot <= slotCount; ++slot) {
    if (unparsed(slot)) {
      piecesAfter[lastField].push_back(slot);
    } else {
      lastField = slot;
    }
  }
  const int tableLength = std::min(fields.Length(), FieldTable::kMaxFields);
  std::vector<int> fieldOfSlot(static_cast<std::size_t>(slotCount) + 1, 0);
  for (int f = 1; f <= tableLength; ++f) {
    const int slot = NumberedSlot(entry, fields, f);
    if (slot > 0) fieldOfSlot[slot] = f;
  }
  // Superseded slots are attached to the field that names them later.
  std::vector<int> supersededBy(static_cast<std::size_t>(slotCount) + 1, 0);
  for (int slot = 1; slot <= slotCount; ++slot) {
    if (fieldOfSlot[slot] != 0 || unparsed(slot)) continue;
    for (int f = 1; f <= tableLength; ++f) {
      const int later = NumberedSlot(entry, fields, f);
      if (later > slot && entry.slots[later - 1].name == entry.slots[slot - 1].name) {
        supersededBy[slot] = f;
        break;
      }
    }
  }

  std::vector<FieldToWrite> order;
  const auto addPiecesAfter = [&](int slot) {
    for (const int piece : piecesAfter[slot]) {
      order.push_back({{}, &entry.slots[piece - 1].value, false, /*unparsed=*/true});
    }
  };
  const auto add = [&](std::string_view name, int slot, bool author) {
    order.push_back({name, &entry.slots[slot - 1].value, author});
    addPiecesAfter(slot);
  };
  addPiecesAfter(0);
  for (int f = 1; f <= tableLength; ++f) {
    const int slot = NumberedSlot(entry, fields, f);
    if (slot == 0 || !selection.Holds(f)) continue;
    const bool author = fields.Row(f).author;
    for (int earlier = 1; earlier < slot; ++earlier) {
      if (supersededBy[earlier] == f) add(entry.slots[earlier - 1].name, earlier, author);
    }
    add(fields.Row(f).name, slot, author);
  }
  if (selection.unnumbered) {
    for (int slot = 1; slot <= slotCount; ++slot) {
      if (fieldOfSlot[slot] == 0 && supersededBy[slot] == 0 && !unparsed(slot)) {
        add(entry.slots[slot - 1].name, slot, false);
      }
    }
  }
  return order;
}

// A CR just before a line end would be read as part of the line end and lost: a blank after it
// keeps it in the text (the reader drops the blank again).
void PutKeepingCr(Output& out, std::string_view text) {
  out.Put(text);
  if (text.ends_with('\r')) out.Put(' ');
}

// What stands before a field's value: the indentation, the name and the "=" with its blanks.
struct FieldLead {
  std::string indent = "  ";
  std::string name;
  std::string equals = " = ";
  std::size_t Size() const { return indent.size() + name.size() + equals.size(); }
};

// The writer's own lead, or the one of the entry whose style new entries take. An entry whose
// fields share its header's line has no indentation to give: the writer's stays.
FieldLead LeadOf(std::string_view name, const EntryLayout* style) {
  FieldLead lead;
  lead.name = name;
  if (style == nullptr) return lead;
  if (!style->indent.empty()) lead.indent = style->indent;
  lead.name = WrittenInCase(name, style->nameCase);
  lead.equals.clear();
  if (style->equalsColumn > 0) {
    const std::size_t used = lead.indent.size() + lead.name.size();
    lead.equals.append(style->equalsColumn > used ? style->equalsColumn - used : 1, ' ');
  } else {
    lead.equals = style->beforeEquals;
  }
  lead.equals += '=';
  lead.equals += style->afterEquals;
  return lead;
}

// Unparsed text as the file held it, each of its lines on a line of its own.
void WriteUnparsed(Output& out, std::string_view text, const std::string& indent) {
  for (std::string& line : text::Split(text, "\n", /*skipEmpty=*/false)) {
    out.Put(indent);
    out.Encode(line, /*withFallback=*/true);
    PutKeepingCr(out, line);
    out.EndLine();
  }
}

// "  name = " and the value, delimited as it needs, its words re-flowed into lines of at most
// 76 columns; continuation lines line up under the opening delimiter. No line end after it.
void WriteField(Output& out, const FieldToWrite& field, const WriteContext& context) {
  const FieldLead lead = LeadOf(field.name, context.newEntryStyle);
  out.Put(lead.indent);
  out.PutText(lead.name);
  out.Put(lead.equals);
  const std::size_t indent = lead.Size();
  std::size_t column = indent + 1;

  // An entry already refused asks nothing more and tells no further character.
  if (!out.Ok()) return;
  const bool isLong = field.value->size() > Entry::kShortLength;
  std::optional<ValueForFile> prepared =
      PrepareValueForFile(*field.value, field.author, out.Key(), context);
  if (!prepared) return out.Fail();
  const std::string& value = prepared->bytes;
  const bool delimited = prepared->delimited;
  const bool braces =
      context.fieldDelimit == store::FieldDelimiter::kBraces || prepared->needsBraces;
  if (delimited) out.Put(braces ? '{' : kQuote);

  std::string line;
  for (const std::string& word : text::Split(value, isLong ? " \t" : " ", /*skipEmpty=*/true)) {
    // A line that begins with "@" and an entry type would end the entry when read: such a word
    // stays on the line before, however long that makes it.
    if (word.front() != '@' && word.size() + line.size() + 1 + column > kLineWidth) {
      PutKeepingCr(out, line);
      out.EndLine();
      column = 0;
      line.assign(indent, ' ');
      line += word;
    } else {
      if (!line.empty()) line += ' ';
      line += word;
    }
  }
  if (delimited) {
    out.Put(line);
  } else {
    PutKeepingCr(out, line);
  }
  // A backslash that ends the value would take the closing delimiter along as an escape pair: a
  // blank goes between them, which the reader drops again.
  const std::size_t lastText = line.find_last_not_of('\\');
  const std::size_t endingBackslashes =
      line.size() - (lastText == std::string::npos ? 0 : lastText + 1);
  if (delimited && endingBackslashes % 2 == 1) out.Put(' ');
  if (delimited) out.Put(braces ? '}' : kQuote);
}

void WriteBibTeX(Output& out, const Entry& entry, const FieldSelection& selection,
                 const WriteContext& context) {
  const EntryLayout* style = context.newEntryStyle;
  out.Put('@');
  out.PutText(style != nullptr ? WrittenInCase(entry.entryType, style->typeCase)
                               : text::Upper(entry.entryType));
  out.Put('{');
  if (entry.key != kUnNamedKey) out.PutText(entry.key);
  out.Put(',');
  out.EndLine();

  // A field is followed by a comma whatever comes next, so that text kept after it cannot be
  // read back as part of its value.
  bool afterField = false;
  bool lineOpen = true;
  for (const FieldToWrite& field : FieldsInOrder(entry, selection, context.fields)) {
    if (afterField) {
      out.Put(',');
      out.EndLine();
    }
    if (field.unparsed) {
      WriteUnparsed(out, *field.value, LeadOf({}, style).indent);
    } else {
      WriteField(out, field, context);
    }
    afterField = !field.unparsed;
    lineOpen = afterField;
  }

  // An entry that ends its last field with a comma has new entries do the same.
  if (afterField && style != nullptr && style->trailingComma) out.Put(',');
  if (lineOpen) out.EndLine();
  out.Put('}');
  out.EndLine();
}

// Values as held, one column per chosen field number, then the key.
void WriteFieldList(Output& out, const Entry& entry, const FieldSelection& selection,
                    const WriteContext& context) {
  const int tableLength = std::min(context.fields.Length(), FieldTable::kMaxFields);
  bool first = true;
  for (int f = 1; f <= tableLength; ++f) {
    if (!selection.Holds(f)) continue;
    if (!first) out.Put(';');
    first = false;
    const int slot = NumberedSlot(entry, context.fields, f);
    if (slot == 0) continue;
    std::string value = entry.slots[slot - 1].value;
    BalanceCopy(value, context);
    out.PutText(value, /*withFallback=*/true);
  }
  out.Put(';');
  out.PutText(entry.key);
  out.EndLine();
}

}  // namespace

std::optional<ValueForFile> PrepareValueForFile(std::string_view value, bool author,
                                                std::string_view key, const WriteContext& context) {
  ValueForFile prepared;
  std::string& copy = prepared.bytes;
  copy.assign(value);
  BalanceCopy(copy, context);
  prepared.raw = !copy.empty() && copy.front() == '@';
  prepared.delimited = !prepared.raw && (copy.empty() || !AllDigits(copy));
  if (prepared.raw) copy.erase(0, 1);
  if (context.translateOut) context.translateOut(copy, author);
  // Laid out in the file's bytes, as the reader will find them.
  if (context.encoding != text::Encoding::kUtf8) {
    text::EncodeResult result = text::EncodeFromUtf8(copy, context.encoding, context.texFallback);
    if (result.failure) {
      if (context.tellUnencodable) context.tellUnencodable(*result.failure, key);
      return std::nullopt;
    }
    copy = std::move(result.bytes);
  }
  // Chosen on the text as written, after the accent translation, which may bring in a quote
  // ("\"u").
  prepared.needsBraces = QuoteEndsQuotedValue(copy);
  return prepared;
}

bool FileSink::Open(const std::string& path, bool append) {
  failed_ = false;
  file_.reset(std::fopen(path.c_str(), append ? "ab" : "wb"));
  return file_ != nullptr;
}

bool FileSink::Write(std::string_view text) {
  if (file_ == nullptr || failed_) return false;
  if (std::fwrite(text.data(), 1, text.size(), file_.get()) != text.size()) failed_ = true;
  return !failed_;
}

bool FileSink::Close() {
  if (file_ == nullptr) return !failed_;
  if (std::fflush(file_.get()) != 0 || std::ferror(file_.get()) != 0) failed_ = true;
  if (std::fclose(file_.release()) != 0) failed_ = true;
  return !failed_;
}

bool WriteEntry(TextSink& out, const Entry& entry, const FieldSelection& selection, EntryForm form,
                const WriteContext& context, std::int64_t& byteCount) {
  Output output(out, byteCount, context, entry.key);
  if (form == EntryForm::kBibTeX) {
    WriteBibTeX(output, entry, selection, context);
  } else {
    WriteFieldList(output, entry, selection, context);
  }
  return output.Finish();
}

}  // namespace quarto::store

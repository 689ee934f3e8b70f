#include "store/writer.h"

#include <algorithm>
#include <vector>

#include "common/text.h"
#include "edit/brace_balance.h"

namespace quarto::store {

namespace {

constexpr char kQuote = '"';
constexpr std::size_t kLineWidth = 76;
// The box shows this much of a long value, followed by "...".
constexpr std::size_t kBoxTextLength = 252;

// Counts what reaches the sink and stops at the first failed write.
class Output {
 public:
  Output(TextSink& sink, std::int64_t& byteCount) : sink_(sink), byteCount_(byteCount) {
    byteCount_ = 0;
  }

  void Put(std::string_view text) {
    if (!ok_ || text.empty()) return;
    if (sink_.Write(text)) {
      byteCount_ += static_cast<std::int64_t>(text.size());
    } else {
      ok_ = false;
    }
  }
  void Put(char c) { Put(std::string_view(&c, 1)); }
  void EndLine() { Put(sink_.LineEnd()); }
  bool Ok() const { return ok_; }

 private:
  TextSink& sink_;
  std::int64_t& byteCount_;
  bool ok_ = true;
};

// Where the scan of a value goes on after its first character: a backslash takes the character
// after it along, as the reader pairs them ("\\" is a backslash, and a quote after it counts).
std::size_t SecondCharacter(std::string_view value) {
  return value.front() == '\\' ? 2 : 1;
}

// The brace test for a value too long for one line. Unlike the one-line test, order matters: a
// "}" that closes more than was opened makes the value unbalanced. A raw value ("@" first) must
// close each string it opens, in order.
edit::LineBalance CheckFieldBalance(std::string_view value) {
  edit::LineBalance result;
  if (value.empty()) return result;
  int depth = 0;
  if (value.front() != '@') {
    result.hasQuote = value.front() == kQuote;
    depth = value.front() == '{' ? 1 : (value.front() == '}' ? -1 : 0);
    for (std::size_t i = SecondCharacter(value); i < value.size() && depth >= 0; ++i) {
      if (value[i] == '\\') {
        ++i;
        continue;
      }
      if (value[i] == '{') ++depth;
      if (value[i] == '}') --depth;
      if (value[i] == kQuote) result.hasQuote = true;
    }
    result.balanced = depth == 0;
    return result;
  }
  char closer = '}';
  for (std::size_t i = 1; i < value.size() && depth >= 0; ++i) {
    if (value[i] == '\\') {
      ++i;
      continue;
    }
    const char c = value[i];
    if (depth == 0) {
      if (c == '{' || c == kQuote) {
        depth = 1;
        closer = c == '{' ? '}' : kQuote;
      } else if (c == '}') {
        depth = -1;
      }
    } else if (c == '{') {
      ++depth;
    } else if (depth == 1 && c == closer) {
      depth = 0;
    } else if (c == '}') {
      depth = depth == 1 ? -1 : depth - 1;
    }
  }
  result.balanced = depth == 0;
  return result;
}

// The repair that goes with CheckFieldBalance: surplus closing braces go, missing ones are
// added at the end, and in a raw value a "}" that would end a quoted string closes it instead.
void RepairFieldBraces(std::string& value) {
  if (value.empty()) return;
  int depth = 0;
  if (value.front() != '@') {
    value.erase(0, value.find_first_not_of('}'));
    if (value.empty()) return;
    depth = value.front() == '{' ? 1 : 0;
    for (std::size_t i = SecondCharacter(value); i < value.size();) {
      if (value[i] == '\\') {
        i += 2;
        continue;
      }
      if (value[i] == '{') ++depth;
      if (value[i] == '}' && --depth < 0) {
        value.erase(i, 1);
        depth = 0;
        continue;
      }
      ++i;
    }
    value.append(static_cast<std::size_t>(depth), '}');
    return;
  }
  char closer = '}';
  for (std::size_t i = 1; i < value.size();) {
    const char c = value[i];
    if (c == '\\') {
      i += 2;
      continue;
    }
    if (depth == 0) {
      if (c == '{' || c == kQuote) {
        depth = 1;
        closer = c == '{' ? '}' : kQuote;
      } else if (c == '}') {
        value.erase(i, 1);
        continue;
      }
    } else if (c == '{') {
      ++depth;
    } else if (depth == 1 && c == closer) {
      depth = 0;
    } else if (c == '}') {
      if (depth == 1) value[i] = kQuote;  // only a quoted string gets here
      --depth;
    }
    ++i;
  }
  if (depth > 0) {
    value.append(static_cast<std::size_t>(depth - 1), '}');
    value.push_back(closer);
  }
}

// A copy of `value` that is balanced, after the user was shown what was not. Returns whether
// the copy holds an unescaped double quote.
bool BalancedCopy(std::string& copy, const WriteContext& context) {
  const bool isLong = copy.size() > Entry::kShortLength;
  const edit::LineBalance balance = isLong ? CheckFieldBalance(copy) : edit::CheckLineBalance(copy);
  // Written between delimiters, a short value must close its braces in order too: "}{" has as
  // many of each, but its "}" would end the value early and the rest would read back otherwise.
  const bool inOrder = isLong || CheckFieldBalance(copy).balanced;
  if (!balance.balanced || !inOrder) {
    if (context.askButtons) {
      const std::string shown =
          isLong ? std::string(text::Left(copy, kBoxTextLength)) + "..." : copy;
      context.askButtons(shown, kUnbalancedTitle, "OK", "");
    }
    if (isLong) {
      RepairFieldBraces(copy);
    } else {
      if (!balance.balanced) edit::RepairLineBraces(copy);
      if (!CheckFieldBalance(copy).balanced) RepairFieldBraces(copy);
    }
  }
  // The one-line test takes a quote after "\\" for an escaped one; the reader does not.
  return balance.hasQuote || CheckFieldBalance(copy).hasQuote;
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

// One field to write in the BibTeX form.
struct FieldToWrite {
  std::string_view name;
  const std::string* value;
  bool author;
};

// The fields of the BibTeX form in their order: field numbers first, in table order, then the
// slots no field number reaches, in reading order. An earlier slot of the same name as a
// numbered field (the entry named it twice) goes just before it, so that the later value still
// counts when the text is read back. A field the file gave an empty value ("key = {}") is kept:
// it can mean something, such as overriding a cross-referenced entry's field. Fields the user
// empties lose their slot in the editor, so they are not written.
std::vector<FieldToWrite> FieldsInOrder(const Entry& entry, const FieldSelection& selection,
                                        const FieldTable& fields) {
  const int slotCount = entry.SlotCount();
  const int tableLength = std::min(fields.Length(), FieldTable::kMaxFields);
  std::vector<int> fieldOfSlot(static_cast<std::size_t>(slotCount) + 1, 0);
  for (int f = 1; f <= tableLength; ++f) {
    const int slot = NumberedSlot(entry, fields, f);
    if (slot > 0) fieldOfSlot[slot] = f;
  }
  // Superseded slots are attached to the field that names them later.
  std::vector<int> supersededBy(static_cast<std::size_t>(slotCount) + 1, 0);
  for (int slot = 1; slot <= slotCount; ++slot) {
    if (fieldOfSlot[slot] != 0) continue;
    for (int f = 1; f <= tableLength; ++f) {
      const int later = NumberedSlot(entry, fields, f);
      if (later > slot && entry.slots[later - 1].name == entry.slots[slot - 1].name) {
        supersededBy[slot] = f;
        break;
      }
    }
  }

  std::vector<FieldToWrite> order;
  const auto add = [&](std::string_view name, int slot, bool author) {
    order.push_back({name, &entry.slots[slot - 1].value, author});
  };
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
      if (fieldOfSlot[slot] == 0 && supersededBy[slot] == 0) {
        add(entry.slots[slot - 1].name, slot, false);
      }
    }
  }
  return order;
}

// "  name = " and the value, delimited as it needs, its words re-flowed into lines of at most
// 76 columns; continuation lines line up under the opening delimiter. No line end after it.
void WriteField(Output& out, const FieldToWrite& field, const WriteContext& context) {
  out.Put("  ");
  out.Put(field.name);
  out.Put(" = ");
  const std::size_t indent = field.name.size() + 5;
  std::size_t column = indent + 1;

  std::string value = *field.value;
  const bool isLong = value.size() > Entry::kShortLength;
  const bool hasQuote = BalancedCopy(value, context);
  const bool raw = !value.empty() && value.front() == '@';
  const bool delimited = !raw && (value.empty() || !AllDigits(value));
  const bool braces = context.fieldDelimit == startup::FieldDelimiter::kBraces || hasQuote;
  if (delimited) out.Put(braces ? '{' : kQuote);
  if (raw) value.erase(0, 1);
  if (context.translateOut) context.translateOut(value, field.author);

  // A CR just before a line end would be read as part of the line end and lost: a blank after
  // it keeps it in the value (the reader drops the blank again).
  const auto putKeepingCr = [&out](const std::string& text) {
    out.Put(text);
    if (text.ends_with('\r')) out.Put(' ');
  };
  std::string line;
  for (const std::string& word : text::Split(value, isLong ? " \t" : " ", /*skipEmpty=*/true)) {
    if (word.size() + line.size() + 1 + column > kLineWidth) {
      putKeepingCr(line);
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
    putKeepingCr(line);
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
  out.Put('@');
  out.Put(text::Upper(entry.entryType));
  out.Put('{');
  if (entry.key != kUnNamedKey) out.Put(entry.key);
  out.Put(',');
  out.EndLine();

  bool first = true;
  for (const FieldToWrite& field : FieldsInOrder(entry, selection, context.fields)) {
    if (!first) {
      out.Put(',');
      out.EndLine();
    }
    first = false;
    WriteField(out, field, context);
  }

  out.EndLine();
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
    BalancedCopy(value, context);
    out.Put(value);
  }
  out.Put(';');
  out.Put(entry.key);
  out.EndLine();
}

}  // namespace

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
  Output output(out, byteCount);
  if (form == EntryForm::kBibTeX) {
    WriteBibTeX(output, entry, selection, context);
  } else {
    WriteFieldList(output, entry, selection, context);
  }
  return output.Ok();
}

}  // namespace quarto::store

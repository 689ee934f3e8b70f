// Turns an Entry back into text: the normalised BibTeX layout the reader reads back into the same
// entry, or one line of chosen values for a dump. Every value is written whole, every field the
// entry holds is kept, and unbalanced braces are repaired on the way out after telling the user.
#pragma once

#include <bitset>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/encoding.h"
#include "store/entry.h"
#include "store/entry_layout.h"
#include "store/field_delimiter.h"
#include "store/field_table.h"
#include "store/reader.h"

namespace quarto::store {

// Where written text goes: a string, a file, or the new file of an update.
class TextSink {
 public:
  virtual ~TextSink() = default;
  // Appends `text`; false when the write failed (nothing more should then be written).
  virtual bool Write(std::string_view text) = 0;
  // The line ending of the text being written ("\n" or "\r\n"): the file's own.
  virtual std::string_view LineEnd() const = 0;
  // Appends bytes [begin, end) of the file at `path` without their passing through the caller:
  // true when done, false when it failed, nothing when this sink has no such way (the caller
  // then reads the bytes and writes them).
  virtual std::optional<bool> CopyFileBytes(const std::string& path, std::uint64_t begin,
                                            std::uint64_t end) {
    (void)path;
    (void)begin;
    (void)end;
    return std::nullopt;
  }
};

// Keeps everything written in memory.
class StringSink : public TextSink {
 public:
  explicit StringSink(std::string lineEnd = "\n") : lineEnd_(std::move(lineEnd)) {}
  bool Write(std::string_view text) override {
    text_ += text;
    return true;
  }
  std::string_view LineEnd() const override { return lineEnd_; }
  const std::string& Text() const { return text_; }

 private:
  std::string lineEnd_;
  std::string text_;
};

// Writes to a file opened for writing (created or emptied) or appending.
class FileSink : public TextSink {
 public:
  explicit FileSink(std::string lineEnd = "\n") : lineEnd_(std::move(lineEnd)) {}

  // False when the file cannot be opened (errno tells why).
  bool Open(const std::string& path, bool append);
  // Flushes and closes; false when anything written did not reach the file.
  bool Close();
  bool Write(std::string_view text) override;
  std::string_view LineEnd() const override { return lineEnd_; }
  bool Failed() const { return failed_; }

 private:
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, FileCloser> file_;
  std::string lineEnd_;
  bool failed_ = false;
};

enum class EntryForm {
  kBibTeX,     // the whole entry in the normalised layout
  kFieldList,  // the chosen values and the key on one line, separated by ";"
};

// The fields to write: field numbers 1..36, and whether the slots no field number reaches (names
// the full field table had no room for) go too. They have no column in the field-list form.
struct FieldSelection {
  std::bitset<FieldTable::kMaxFields + 1> numbers;
  bool unnumbered = false;

  static FieldSelection All() {
    FieldSelection all;
    all.numbers.set();
    all.unnumbered = true;
    return all;
  }
  bool Holds(int fieldNumber) const { return numbers.test(static_cast<std::size_t>(fieldNumber)); }
};

// The dialog's question box (text, title, first and second button label; the second may be
// empty); returns true for the first button.
using AskButtonsFunction = std::function<bool(std::string_view text, std::string_view title,
                                              std::string_view label1, std::string_view label2)>;

inline constexpr std::string_view kUnbalancedTitle = " The following text is unbalanced: ";

struct WriteContext {
  explicit WriteContext(const FieldTable& fieldTable) : fields(fieldTable) {}

  const FieldTable& fields;
  FieldDelimiter fieldDelimit = FieldDelimiter::kBraces;
  // Translates a copy of a value before it is written (8-bit characters to accent commands);
  // empty when values are written as held.
  ValueTranslator translateOut;
  // Tells the user about an unbalanced value before it is repaired; empty shows nothing.
  AskButtonsFunction askButtons;
  // The encoding of the file written to. Text is encoded after the accent translation; a value
  // character the encoding cannot hold is written as what `texFallback` gives for it.
  text::Encoding encoding = text::Encoding::kUtf8;
  text::TexFallback texFallback;
  // Told what could not be encoded, and the key of the entry that holds it, when an entry cannot
  // be written in the file's encoding (then nothing of it is written); empty tells nothing.
  std::function<void(const text::Unencodable&, std::string_view key)> tellUnencodable;
  // New entries take this entry's style: its fields' indentation, where they put "=" and the
  // letter case of their names. None: the writer's own layout.
  const EntryLayout* newEntryStyle = nullptr;
};

// A value on its way into a file, before it is laid out in lines.
struct ValueForFile {
  std::string bytes;         // in the file's encoding, accent commands in, without delimiters
  bool delimited = true;     // goes between delimiters: neither a raw expression nor all digits
  bool raw = false;          // a raw expression ("#" pieces, a macro): written as it is
  bool needsBraces = false;  // cannot go between double quotes
};

// Prepares a copy of `value` (of a person-name field when `author`) as every value is written:
// unbalanced braces repaired after the user was told, a raw expression's "@" taken off, accent
// commands put in, and the text encoded in the file's encoding with its TeX fallback. Nothing
// when a character cannot be encoded; tellUnencodable was told, with `key`, the key of the
// entry the value belongs to.
std::optional<ValueForFile> PrepareValueForFile(std::string_view value, bool author,
                                                std::string_view key, const WriteContext& context);

// Writes `entry` in `form` to `out`, the fields of `selection` only. `byteCount` is set to the
// number of bytes written, line endings included. The entry itself is never changed: values are
// repaired and translated on copies. Returns false as soon as a write fails, or, before a byte is
// written, when the entry holds a character the file's encoding cannot (see tellUnencodable).
bool WriteEntry(TextSink& out, const Entry& entry, const FieldSelection& selection, EntryForm form,
                const WriteContext& context, std::int64_t& byteCount);

}  // namespace quarto::store

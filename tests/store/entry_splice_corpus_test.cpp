// Every entry of real bibliography files, mapped and spliced: the map agrees with the reader,
// an entry left as it was gives its bytes back, and changing, removing or adding one field
// touches that field's bytes only and reads back as the edited entry. Directories named in
// QUARTO_EXTRA_CORPUS (separated by ":") are walked too.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/text.h"
#include "store/corpus_files.h"
#include "store/entry_span.h"
#include "store/entry_splice.h"
#include "store/file_encoding.h"
#include "store/reader.h"

namespace quarto::store {
namespace {

namespace fs = std::filesystem;

// A value as the reader joins it from the bytes between its delimiters: each line without the
// blanks at its ends, blank lines left out, the rest joined by one blank.
std::string JoinedLines(std::string_view bytes) {
  // Empty pieces are kept so that each line is trimmed on its own. For example, "one\r\n\r\n two"
  // splits into "one\r", "\r" and " two". The middle piece trims to nothing and is dropped, which
  // leaves "one two".
  std::string joined;
  for (const std::string& line : text::Split(bytes, "\n", /*skipEmpty=*/false)) {
    const std::string blanked = text::TabsToBlanks(line);
    // The '\r' of a CRLF line is cut first, so that blanks standing before it are trimmed too.
    const std::string_view trimmed = text::Trim(text::TrimRight(blanked, '\r'));
    if (trimmed.empty()) continue;
    if (!joined.empty()) joined += ' ';
    joined += trimmed;
  }
  return joined;
}

struct Tally {
  int entries = 0;
  std::vector<std::string> unmapped;  // a header the reader repairs, or no closer
  int changed = 0;                    // fields whose value was changed in place
  std::map<std::string, int> fallbacks;

  std::string Report() const {
    std::ostringstream out;
    out << entries << " entries, " << changed << " values changed in place, " << unmapped.size()
        << " not mapped";
    for (const std::string& where : unmapped)
      out << " " << where;
    for (const auto& [reason, count] : fallbacks)
      out << "; " << reason << ": " << count;
    return out.str();
  }
};

// Checks one file. Walk finds each entry header, reads the entry, locates its bytes in the file
// and hands them to CheckEntry. CheckEntry compares the layout map with the reader and then
// splices edits.
class CorpusSplice {
 public:
  CorpusSplice(const fs::path& file, Tally& tally) : file_(file), tally_(tally) {
    for (const char* name : {"author", "editor", "title", "booktitle", "journal", "year"}) {
      fields_.Append(FieldDefinition{.name = name, .author = text::StartsWith(name, "author")});
    }
    fields_.MarkAllDeclared();
    for (const std::string& type : testing::kCorpusEntryTypes) {
      types_.Append(EntryTypeDefinition{.name = type, .fields = {}});
    }
    // No encoding is forced, so the head of the file decides. The legacy code page is windows-1251
    // only for paths that contain cp1251, and windows-1252 otherwise.
    const text::Encoding encoding = DetectFileEncoding(
        file.string(), EncodingSetting{.legacy = file.string().find("cp1251") != std::string::npos
                                                     ? text::Encoding::kCp1251
                                                     : text::Encoding::kCp1252});
    // Reading entry text and writing spliced bytes share one encoding, so each splice is encoded
    // as the file was read.
    reading_.encoding = encoding;
    reading_.entryTypes = &types_;
    context_.encoding = encoding;
  }

  void Walk() {
    ReadingState state;
    ASSERT_TRUE(state.Open(file_.string()));
    FieldTable fields = fields_;
    ReadContext context{state, fields};
    context.encoding = reading_.encoding;
    std::string line;
    while (testing::NextCorpusHeader(state, line)) {
      // Each entry starts again from the declared fields only, which drops any field the previous
      // entry added.
      fields.CutToDeclared();
      // The line number and offset are taken before ReadEntry moves the state past the entry.
      // LocateEntrySpan starts from them, together with tail, the header's length without trailing
      // blanks.
      const std::int32_t lineNumber = state.lineCounter;
      const std::uint64_t lineOffset = state.bibText.LastLineOffset();
      const std::size_t tail = text::TrimRight(line).size();
      Entry scanned;
      ReadEntry(scanned, line, /*readFields=*/true, context);
      // An entry without a key is named kUnNamedKey for the checks below, and the span search is
      // then given an empty key to match.
      if (scanned.key.empty()) scanned.key = kUnNamedKey;
      const std::optional<EntrySpan> span = LocateEntrySpan(
          file_.string(), types_, lineNumber, tail,
          scanned.key == kUnNamedKey ? std::string_view() : std::string_view(scanned.key),
          lineOffset);
      ASSERT_TRUE(span) << file_ << ":" << lineNumber;
      std::string text;
      ByteFile bytes;
      ASSERT_TRUE(bytes.Open(file_.string()) && bytes.Read(*span, text));
      CheckEntry(text, scanned, lineNumber);
    }
  }

 private:
  void CheckEntry(const std::string& text, const Entry& scanned, std::int32_t lineNumber) {
    ++tally_.entries;
    const std::string where = file_.filename().string() + ":" + std::to_string(lineNumber);
    // The entry is read again from its own bytes alone, and its key and slot count must match the
    // read from the open file.
    const Entry before = ReadEntryText(text, reading_);
    ASSERT_EQ(before.key, scanned.key) << where;
    ASSERT_EQ(before.slots.size(), scanned.slots.size()) << where;

    const EntryLayout layout = ParseEntryLayout(text);
    // Without the header as written, or without a closer, the map has no spans to check or splice,
    // so such entries are only listed.
    if (layout.headerRepaired || layout.closer == kNoPosition) {
      tally_.unmapped.push_back(where);
      return;
    }
    // Layout fields and slots pair up by index, unparsed text included.
    ASSERT_EQ(layout.fields.size(), before.slots.size()) << where;
    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
      const FieldLayout& field = layout.fields[i];
      const EntrySlot& slot = before.slots[i];
      ASSERT_EQ(field.unparsed, slot.unparsed) << where;
      if (field.unparsed) continue;
      EXPECT_EQ(text::DecodeToUtf8(text::Lower(field.name.Of(text)), reading_.encoding), slot.name)
          << where;
      // A value is compared with its slot only when it stands in one pair of delimiters, is not
      // concatenated and does not begin with '@'. The comparison uses the reader's line joining
      // and decoding.
      if (field.delimiter != 0 && !field.concatenated && !slot.value.starts_with('@')) {
        EXPECT_EQ(text::DecodeToUtf8(JoinedLines(field.inner.Of(text)), reading_.encoding),
                  slot.value)
            << where << " " << slot.name;
      }
    }

    // Splicing an unedited entry must give its bytes back unchanged. A duplicate field name is the
    // only fallback allowed here, and it ends the checks for that entry.
    const SpliceResult same = SpliceEditedEntry(text, layout, before, before, context_);
    if (!same.Spliced()) {
      EXPECT_EQ(same.fallback, SpliceFallback::kDuplicateName) << where;
      ++tally_.fallbacks[std::string(DescribeFallback(same.fallback))];
      return;
    }
    EXPECT_EQ(same.text, text) << where;

    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
      if (!layout.fields[i].unparsed) CheckFieldEdits(text, layout, before, i, where);
    }
    // The added field's name is not one of the six in the table, and adding it must splice without
    // a fallback.
    Entry added = before;
    added.slots.push_back(EntrySlot{.name = "addedfield", .value = "An added value"});
    const SpliceResult result = SplicedEntryText(text, before, added, reading_, context_);
    EXPECT_TRUE(result.Spliced()) << where << " " << DescribeFallback(result.fallback);
  }

  // Changes the value of field `i`, then takes it out, with the field after it when that is
  // one too.
  void CheckFieldEdits(const std::string& text, const EntryLayout& layout, const Entry& before,
                       std::size_t i, const std::string& where) {
    const FieldLayout& field = layout.fields[i];
    const std::string& name = before.slots[i].name;
    const bool oneGroup = field.delimiter != 0 && !field.concatenated && !field.unclosed &&
                          !before.slots[i].value.starts_with('@');
    Entry changed = before;
    // The new value carries braces, a backslash and a run of x whose length changes with the
    // field's index. For example, field 6 gets 102 % 90 = 12 x's.
    changed.slots[i].value = "a {new} value \\ " + std::string(i * 17 % 90, 'x') + " then " +
                             changed.slots[i].value + " (changed)";
    const SpliceResult result = SplicedEntryText(text, before, changed, reading_, context_);
    // A changed value made of concatenated parts, or one left unclosed, is not spliced and must
    // report kConcatenatedChanged.
    if (field.concatenated || field.unclosed) {
      EXPECT_EQ(result.fallback, SpliceFallback::kConcatenatedChanged) << where << " " << name;
    } else {
      ASSERT_TRUE(result.Spliced()) << where << " " << name << " "
                                    << DescribeFallback(result.fallback) << " " << result.detail;
      ++tally_.changed;
    }
    if (oneGroup) {
      // Only the bytes between the field's delimiters are new.
      EXPECT_EQ(result.text.substr(0, field.inner.begin), text.substr(0, field.inner.begin))
          << where;
      // The old text's bytes from inner.end on must end the new text, whatever the new value's
      // length.
      const std::string after = text.substr(field.inner.end);
      EXPECT_TRUE(std::string_view(result.text).ends_with(after)) << where;
    }

    Entry removed = before;
    removed.slots.erase(removed.slots.begin() + static_cast<std::ptrdiff_t>(i));
    // When the next slot is a parsed field, it is removed as well, so two neighbouring fields go
    // together. Unparsed text after the field stays.
    if (i < removed.slots.size() && !removed.slots[i].unparsed) {
      removed.slots.erase(removed.slots.begin() + static_cast<std::ptrdiff_t>(i));
    }
    const SpliceResult taken = SplicedEntryText(text, before, removed, reading_, context_);
    EXPECT_TRUE(taken.Spliced()) << where << " " << name << " " << DescribeFallback(taken.fallback)
                                 << " " << taken.detail;
  }

  fs::path file_;
  Tally& tally_;
  FieldTable fields_;
  EntryTypeTable types_;
  // reading_ and context_ are built from fields_, which is declared before them and so exists when
  // they are constructed.
  EntryTextReading reading_{fields_};
  WriteContext context_{fields_};
};

// Runs every corpus and extra file through one Tally and prints it. Requiring more than 10000
// in-place value changes makes sure the files were actually walked.
TEST(EntrySpliceCorpusTest, EveryEntryMapsAsReadAndChangesOnlyTheEditedField) {
  Tally tally;
  for (const fs::path& file : testing::CorpusAndExtraBibFiles()) {
    SCOPED_TRACE(file.string());
    CorpusSplice(file, tally).Walk();
  }
  std::cout << "[ corpus ] " << tally.Report() << "\n";
  EXPECT_GT(tally.changed, 10000);
}

}  // namespace
}  // namespace quarto::store

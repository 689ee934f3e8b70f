/*
 * Tests how an entry's bytes are found and cut out of a bib file, and what the splice writes.
 * LocateEntrySpan and LocateEntryStart take a file, a 1-based line, the header's tail length and a
 * key, and give the entry's byte range or its start. A SplicePlan holds a removed range and an
 * optional insertion point, and it is built from those results. SpliceFile copies the source into
 * a TextSink, leaves out the removed bytes, and calls a writer for new text at the insertion
 * point. Small parameterized files come first, then failing sinks and writers, and then every
 * entry of the corpus files, found by the Scanner, is spliced out and back in.
 */
#include "store/text_splice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/text.h"
#include "store/bib_file_set.h"
#include "store/corpus_files.h"
#include "store/entry.h"
#include "store/entry_filter.h"
#include "store/entry_span.h"
#include "store/entry_type_table.h"
#include "store/field_table.h"
#include "store/reader.h"
#include "store/reading_state.h"
#include "store/scanner.h"
#include "support/recording_messages.h"
#include "support/temp_dir.h"

namespace quarto::store {
namespace {

namespace fs = std::filesystem;

// The header's length from its "@" to the end of its line, as the scanner keeps it: `header`
// is a piece of line `line` (1-based) of `content` that starts at the entry's "@".
std::size_t HeaderTail(std::string_view content, int line, std::string_view header) {
  // Walks from the file's start to the start of `line` by skipping one line end per earlier line.
  std::size_t start = 0;
  for (int n = 1; n < line; ++n)
    start = content.find('\n', start) + 1;
  std::size_t end = content.find('\n', start);
  if (end == std::string_view::npos) end = content.size();
  // A CR is dropped only when a line end follows it, so the tail of "@misc{c,\r\n" leaves the CR
  // out.
  if (end > start && content[end - 1] == '\r' && end < content.size()) --end;
  const std::string shown = text::TabsToBlanks(content.substr(start, end - start));
  const std::string_view trimmed = text::TrimRight(shown);
  const std::size_t at = trimmed.find(header);
  EXPECT_NE(at, std::string_view::npos) << header << " is not on line " << line;
  // The tail is the length from the header's position to the end of the trimmed line. For
  // "@article{a," alone on its line, at is 0 and the tail is 11, the literal used in later tests.
  return at == std::string_view::npos ? 0 : trimmed.size() - at;
}

// The declared types: the standard ones and those of the corpus.
const EntryTypeTable& SpliceTypes() {
  // Built once on first use. Each corpus type is declared with no fields.
  static const EntryTypeTable types = [] {
    EntryTypeTable table;
    for (const std::string& type : testing::kCorpusEntryTypes) {
      table.Append(EntryTypeDefinition{.name = type, .fields = {}});
    }
    return table;
  }();
  return types;
}

// Writes the new entry a replace or insert stores, in the sink's line ending.
bool WriteNewEntry(TextSink& sink) {
  // Each line is followed by the sink's own line end, so a "\r\n" sink gives kNewCrLf. The first
  // failed write stops the writer and makes it return false.
  for (const char* line : {"@book{new,", "  title = {N}", "}"}) {
    if (!sink.Write(line) || !sink.Write(sink.LineEnd())) return false;
  }
  return true;
}
// What WriteNewEntry produces for a "\n" sink and for a "\r\n" sink.
const std::string kNew = "@book{new,\n  title = {N}\n}\n";
const std::string kNewCrLf = "@book{new,\r\n  title = {N}\r\n}\r\n";

// ---------------------------------------------------------------------------------------------
// Where an entry's bytes are.

struct SpanCase {
  const char* name;
  std::string content;
  // 1-based line of the entry's "@".
  int line;
  std::string header;
  // The key as the locators expect it: KeyWithBlanks writes " a b " and looks up "ab", and a
  // nameless entry uses kUnNamedKey.
  std::string key;
  std::string entryText;  // the bytes the span covers
};

// Lets gtest print a case by its name instead of its contents.
void PrintTo(const SpanCase& c, std::ostream* out) {
  *out << c.name;
}

class EntrySpanCases : public ::testing::TestWithParam<SpanCase> {};

TEST_P(EntrySpanCases, CoversTheEntryFromItsAtToItsEnd) {
  const SpanCase& c = GetParam();
  testing::TempDir dir;
  const std::string path = dir.Write("refs.bib", c.content);
  const std::size_t tail = HeaderTail(c.content, c.line, c.header);

  // The span must cover exactly entryText, and the start from LocateEntryStart must agree with the
  // span's begin.
  const std::optional<EntrySpan> span = LocateEntrySpan(path, SpliceTypes(), c.line, tail, c.key);
  ASSERT_TRUE(span.has_value());
  EXPECT_EQ(c.content.substr(span->begin, span->Size()), c.entryText);

  const std::optional<std::uint64_t> start = LocateEntryStart(path, c.line, tail, c.key);
  ASSERT_TRUE(start.has_value());
  EXPECT_EQ(*start, span->begin);
}

// The cases show that the span stops at the closer and leaves out trailing blanks, tabs, comments
// and the line end. When there is no closer, it ends after the last non-blank text before the end
// of the file.
INSTANTIATE_TEST_SUITE_P(
    TextSplice, EntrySpanCases,
    ::testing::Values(
        SpanCase{"ClosedOnItsOwnLine", "% c\n@article{a,\n  title = {A}\n}\n% after\n", 2,
                 "@article{a,", "a", "@article{a,\n  title = {A}\n}"},
        SpanCase{"FirstOfTwoOnOneLine", "@misc{a, title = {A}} @misc{b, title = {B}}\n", 1,
                 "@misc{a,", "a", "@misc{a, title = {A}}"},
        SpanCase{"SecondOfTwoOnOneLine", "@misc{a, title = {A}} @misc{b, title = {B}}\n", 1,
                 "@misc{b,", "b", "@misc{b, title = {B}}"},
        SpanCase{"HeaderAfterThePreviousEnd",
                 "@misc{a,\n  title = {A}} @misc{t,\n  note = {T}\n}\n", 2, "@misc{t,", "t",
                 "@misc{t,\n  note = {T}\n}"},
        SpanCase{"Parentheses", "@article(p, title = \"P\")\n", 1, "@article(p,", "p",
                 "@article(p, title = \"P\")"},
        SpanCase{"KeyOnTheNextLine", "@article{\n\n  k, title = {K}}\n", 1, "@article{", "k",
                 "@article{\n\n  k, title = {K}}"},
        SpanCase{"KeyWithBlanks", "@misc{ a b , title = {X}}\n", 1, "@misc{", "ab",
                 "@misc{ a b , title = {X}}"},
        SpanCase{"TabsAndTrailingBlanks", "\t@misc{t,\ttitle = {T}}\t \n", 1, "@misc{t,", "t",
                 "@misc{t,\ttitle = {T}}"},
        SpanCase{"CommentAfterTheCloser", "@misc{c, title = {C}}   % note\n", 1, "@misc{c,", "c",
                 "@misc{c, title = {C}}"},
        SpanCase{"CrLfLines", "@misc{c,\r\n  title = {C}\r\n}\r\n", 1, "@misc{c,", "c",
                 "@misc{c,\r\n  title = {C}\r\n}"},
        SpanCase{"EndsAtEndOfFileWithoutCloser", "@article{a,\n  title = {A}\n\n", 1, "@article{a,",
                 "a", "@article{a,\n  title = {A}"},
        SpanCase{"ValueNeverClosed", "@article{a,\n  title = {A\n\n", 1, "@article{a,", "a",
                 "@article{a,\n  title = {A"},
        SpanCase{"NoFinalLineEnd", "@misc{z, title = {Z}}", 1, "@misc{z,", "z",
                 "@misc{z, title = {Z}}"},
        SpanCase{"NamelessEntry", "@misc{, title = {U}}\n", 1, "@misc{", std::string(kUnNamedKey),
                 "@misc{, title = {U}}"}),
    [](const ::testing::TestParamInfo<SpanCase>& info) { return std::string(info.param.name); });

TEST(TextSplice, RefusesWhenTheFileNoLongerHoldsTheEntryThere) {
  testing::TempDir dir;
  const std::string content = "% c\n@article{a,\n  title = {A}\n}\n@book{b, title = {B}}\n";
  const std::string path = dir.Write("refs.bib", content);
  struct Lookup {
    const char* name;
    std::string file;
    int line;
    std::size_t tail;
    std::string key;
  };
  // Each lookup changes one thing from the good lookup: the key, the line, or the file.
  const std::vector<Lookup> lookups = {
      {"another key on the line", path, 2, 11, "b"},
      {"a line without an entry", path, 1, 0, "a"},
      {"a line past the end", path, 9, 11, "a"},
      {"line zero", path, 0, 11, "a"},
      {"no such file", (dir.Path() / "missing.bib").string(), 2, 11, "a"},
  };
  // The right key is found, so the refusals below are for the stated reasons.
  ASSERT_TRUE(LocateEntrySpan(path, SpliceTypes(), 2, 11, "a").has_value());
  for (const Lookup& lookup : lookups) {
    SCOPED_TRACE(lookup.name);
    // The span lookup and the start lookup must both refuse.
    EXPECT_FALSE(LocateEntrySpan(lookup.file, SpliceTypes(), lookup.line, lookup.tail, lookup.key)
                     .has_value());
    EXPECT_FALSE(LocateEntryStart(lookup.file, lookup.line, lookup.tail, lookup.key).has_value());
  }
}

// ---------------------------------------------------------------------------------------------
// Replace, delete, insert and add on small real files.

enum class Operation { kReplace, kDelete, kInsert, kAdd };

struct SpliceCase {
  const char* name;
  std::string content;
  Operation operation;
  // Used for kReplace, kDelete and kInsert. kAdd leaves it at 0.
  int line;            // the entry operated on (not for kAdd)
  std::string header;  // its header, from its "@"
  std::string key;
  std::string expected;
  // New lines are written with this line end. Unchanged lines keep their own.
  std::string lineEnd = "\n";
};

void PrintTo(const SpliceCase& c, std::ostream* out) {
  *out << c.name;
}

class SpliceCases : public ::testing::TestWithParam<SpliceCase> {};

// Builds the plan for the operation. An insert sets only insertAt, from LocateEntryStart. A delete
// sets only the removed span. A replace sets both, inserting at the span's begin. An add leaves
// the plan empty, and the cases show the new entry then goes at the end of the text.
TEST_P(SpliceCases, WritesTheNewText) {
  const SpliceCase& c = GetParam();
  testing::TempDir dir;
  const std::string path = dir.Write("refs.bib", c.content);

  SplicePlan plan;
  if (c.operation != Operation::kAdd) {
    const std::size_t tail = HeaderTail(c.content, c.line, c.header);
    if (c.operation == Operation::kInsert) {
      const std::optional<std::uint64_t> start = LocateEntryStart(path, c.line, tail, c.key);
      ASSERT_TRUE(start.has_value());
      plan.insertAt = *start;
    } else {
      const std::optional<EntrySpan> span =
          LocateEntrySpan(path, SpliceTypes(), c.line, tail, c.key);
      ASSERT_TRUE(span.has_value());
      plan.removed = *span;
      if (c.operation == Operation::kReplace) plan.insertAt = span->begin;
    }
  }
  NewEntriesWriter writer;
  // A delete leaves the writer empty, so SpliceFile gets no writer to call.
  if (c.operation != Operation::kDelete) writer = WriteNewEntry;

  StringSink sink(c.lineEnd);
  EXPECT_TRUE(SpliceFile(path, plan, sink, writer));
  EXPECT_EQ(sink.Text(), c.expected);
  // The source itself is never touched.
  EXPECT_EQ(testing::TempDir::Read(path), c.content);
}

// The first entry's "}" stands on the line of "@book{b,", so the two entries share a line.
const std::string kTwoOnLines = "@article{a,\n  title = {A}\n} @book{b,\n  title = {B}\n}\n";
const std::string kOneLiners = "@misc{m, title = {M}}\n@book{b, title = {B}}\n";
const std::string kOnly = "% head comment\n@article{only,\n  title = {O}\n}\n";
const std::string kLastThenComment =
    "@article{a,\n  title = {A}\n}\n@book{z,\n  title = {Z}\n}\n% trailing comment\n";
const std::string kBetween =
    "@article{a,\n  title = {A}\n}\n% a comment\n@string{x = {X}}\n\nfree text\n"
    "@book{b,\n  title = {B}\n}\n";
const std::string kSharedHeaderLine =
    "@article{a,\n  title = {A}} @techreport{tr1,\n  title = {T}\n}\n@misc{c, note = {C}}\n";
const std::string kSameLine = "@misc{a, title = {A}} @misc{b, title = {B}}\n";
const std::string kCrLf =
    "% c\r\n@article{a,\r\n  title = {A}\r\n}\r\n% lf only\n@book{b,\r\n  title = {B}\r\n}\r\n";
const std::string kIndented = "% c\n  @article{a,\n    title = {A}\n  }\n@book{b, title = {B}}\n";
const std::string kNoFinalLineEnd = "@article{a,\n  title = {A}\n}\n@book{b, title = {B}}";
// Bytes above 0x7F and control bytes, none of which may be changed.
const std::string kEightBit =
    "@article{a,\n  title = {\xC3\x9C"
    "ber caf\xC3\xA9}\n}\n% \xE4\xF6\xFC latin-1 \x01\x7F\n@book{b,\n  title = {\xD0\x9F}\n}\n";
// The byte 0x1A after the entry marks where the text ends.
const std::string kCtrlZ = "@misc{a, title = {A}}\n\x1A junk after the end\n";
// Entries set apart by empty lines, as most files keep them.
const std::string kSeparated =
    "@misc{a, title = {A}}\n\n@misc{b, title = {B}}\n\n@misc{c, title = {C}}\n";
const std::string kCommentAfterCloser = "@misc{c, title = {C}}   % note\n@misc{d, note = {D}}\n";

// The expected texts show a pattern. Deleting or replacing takes the entry's indentation, the
// blanks before it on a shared line, and its line end. Inserting before a header that has text
// before it on the same line keeps that text and its blank, then starts a new line for the new
// entry. On a delete, one separating empty line goes with the entry.
INSTANTIATE_TEST_SUITE_P(
    TextSplice, SpliceCases,
    ::testing::Values(
        // The entry ends with "}" on the line where the next entry's "@" stands.
        SpliceCase{"ReplaceEndingOnNextHeaderLine", kTwoOnLines, Operation::kReplace, 1,
                   "@article{a,", "a", kNew + "@book{b,\n  title = {B}\n}\n"},
        SpliceCase{"DeleteEndingOnNextHeaderLine", kTwoOnLines, Operation::kDelete, 1,
                   "@article{a,", "a", "@book{b,\n  title = {B}\n}\n"},
        SpliceCase{"DeleteTheEntryAfterTheSharedLine", kTwoOnLines, Operation::kDelete, 3,
                   "@book{b,", "b", "@article{a,\n  title = {A}\n}\n"},
        // A one-line entry followed by the next header line.
        SpliceCase{"ReplaceOneLiner", kOneLiners, Operation::kReplace, 1, "@misc{m,", "m",
                   kNew + "@book{b, title = {B}}\n"},
        SpliceCase{"DeleteOneLiner", kOneLiners, Operation::kDelete, 1, "@misc{m,", "m",
                   "@book{b, title = {B}}\n"},
        SpliceCase{"DeleteOnlyEntry", kOnly, Operation::kDelete, 2, "@article{only,", "only",
                   "% head comment\n"},
        SpliceCase{"ReplaceOnlyEntry", kOnly, Operation::kReplace, 2, "@article{only,", "only",
                   "% head comment\n" + kNew},
        // Text after the last entry belongs to no entry.
        SpliceCase{"DeleteLastEntry", kLastThenComment, Operation::kDelete, 4, "@book{z,", "z",
                   "@article{a,\n  title = {A}\n}\n% trailing comment\n"},
        SpliceCase{"ReplaceLastEntry", kLastThenComment, Operation::kReplace, 4, "@book{z,", "z",
                   "@article{a,\n  title = {A}\n}\n" + kNew + "% trailing comment\n"},
        // Comments, string definitions and free text between two entries survive.
        SpliceCase{"DeleteBeforeCommentAndString", kBetween, Operation::kDelete, 1, "@article{a,",
                   "a", "% a comment\n@string{x = {X}}\n\nfree text\n@book{b,\n  title = {B}\n}\n"},
        SpliceCase{
            "ReplaceBeforeCommentAndString", kBetween, Operation::kReplace, 1, "@article{a,", "a",
            kNew + "% a comment\n@string{x = {X}}\n\nfree text\n@book{b,\n  title = {B}\n}\n"},
        // A header line that begins with the end of the entry before it.
        SpliceCase{"InsertBeforeHeaderWithLeadingText", kSharedHeaderLine, Operation::kInsert, 2,
                   "@techreport{tr1,", "tr1",
                   "@article{a,\n  title = {A}} \n" + kNew +
                       "@techreport{tr1,\n  title = {T}\n}\n@misc{c, note = {C}}\n"},
        SpliceCase{"DeleteKeepsThePreviousClosers", kSharedHeaderLine, Operation::kDelete, 2,
                   "@techreport{tr1,", "tr1",
                   "@article{a,\n  title = {A}}\n@misc{c, note = {C}}\n"},
        SpliceCase{"ReplaceKeepsThePreviousClosers", kSharedHeaderLine, Operation::kReplace, 2,
                   "@techreport{tr1,", "tr1",
                   "@article{a,\n  title = {A}}\n" + kNew + "@misc{c, note = {C}}\n"},
        SpliceCase{"DeleteThePreviousKeepsTheSharedHeader", kSharedHeaderLine, Operation::kDelete,
                   1, "@article{a,", "a",
                   "@techreport{tr1,\n  title = {T}\n}\n@misc{c, note = {C}}\n"},
        // The next entry begins on the removed entry's header line.
        SpliceCase{"DeleteFirstOfTwoOnOneLine", kSameLine, Operation::kDelete, 1, "@misc{a,", "a",
                   "@misc{b, title = {B}}\n"},
        SpliceCase{"DeleteSecondOfTwoOnOneLine", kSameLine, Operation::kDelete, 1, "@misc{b,", "b",
                   "@misc{a, title = {A}}\n"},
        SpliceCase{"ReplaceFirstOfTwoOnOneLine", kSameLine, Operation::kReplace, 1, "@misc{a,", "a",
                   kNew + "@misc{b, title = {B}}\n"},
        SpliceCase{"ReplaceSecondOfTwoOnOneLine", kSameLine, Operation::kReplace, 1, "@misc{b,",
                   "b", "@misc{a, title = {A}}\n" + kNew},
        SpliceCase{"InsertBeforeSecondOfTwoOnOneLine", kSameLine, Operation::kInsert, 1, "@misc{b,",
                   "b", "@misc{a, title = {A}} \n" + kNew + "@misc{b, title = {B}}\n"},
        SpliceCase{"DeleteKeepsACommentAfterTheCloser", kCommentAfterCloser, Operation::kDelete, 1,
                   "@misc{c,", "c", "% note\n@misc{d, note = {D}}\n"},
        // Entries one empty line apart stay so when one is taken out or put in; a replaced
        // entry keeps the lines around it exactly.
        SpliceCase{"DeleteSeparatedMiddle", kSeparated, Operation::kDelete, 3, "@misc{b,", "b",
                   "@misc{a, title = {A}}\n\n@misc{c, title = {C}}\n"},
        SpliceCase{"DeleteSeparatedFirst", kSeparated, Operation::kDelete, 1, "@misc{a,", "a",
                   "@misc{b, title = {B}}\n\n@misc{c, title = {C}}\n"},
        SpliceCase{"DeleteSeparatedLast", kSeparated, Operation::kDelete, 5, "@misc{c,", "c",
                   "@misc{a, title = {A}}\n\n@misc{b, title = {B}}\n\n"},
        SpliceCase{"InsertBeforeSeparatedMiddle", kSeparated, Operation::kInsert, 3, "@misc{b,",
                   "b",
                   "@misc{a, title = {A}}\n\n" + kNew +
                       "\n@misc{b, title = {B}}\n\n@misc{c, title = {C}}\n"},
        SpliceCase{"InsertBeforeSeparatedFirst", kSeparated, Operation::kInsert, 1, "@misc{a,", "a",
                   kNew + kSeparated},
        SpliceCase{"ReplaceSeparatedMiddle", kSeparated, Operation::kReplace, 3, "@misc{b,", "b",
                   "@misc{a, title = {A}}\n\n" + kNew + "\n@misc{c, title = {C}}\n"},
        SpliceCase{"InsertBeforeUnseparated", kOneLiners, Operation::kInsert, 2, "@book{b,", "b",
                   "@misc{m, title = {M}}\n" + kNew + "@book{b, title = {B}}\n"},
        // Unchanged lines keep their own endings; new text is written in the sink's.
        SpliceCase{"ReplaceInCrLfFile", kCrLf, Operation::kReplace, 2, "@article{a,", "a",
                   "% c\r\n" + kNewCrLf + "% lf only\n@book{b,\r\n  title = {B}\r\n}\r\n", "\r\n"},
        SpliceCase{"DeleteInCrLfFile", kCrLf, Operation::kDelete, 6, "@book{b,", "b",
                   "% c\r\n@article{a,\r\n  title = {A}\r\n}\r\n% lf only\n", "\r\n"},
        SpliceCase{"AddToCrLfFile", kCrLf, Operation::kAdd, 0, "", "", kCrLf + kNewCrLf, "\r\n"},
        // An indented entry: its indentation goes with it, a new entry starts the line.
        SpliceCase{"DeleteIndented", kIndented, Operation::kDelete, 2, "@article{a,", "a",
                   "% c\n@book{b, title = {B}}\n"},
        SpliceCase{"ReplaceIndented", kIndented, Operation::kReplace, 2, "@article{a,", "a",
                   "% c\n" + kNew + "@book{b, title = {B}}\n"},
        SpliceCase{"InsertBeforeIndented", kIndented, Operation::kInsert, 2, "@article{a,", "a",
                   "% c\n" + kNew + "  @article{a,\n    title = {A}\n  }\n@book{b, title = {B}}\n"},
        // The last line has no line end.
        SpliceCase{"DeleteLastWithoutFinalLineEnd", kNoFinalLineEnd, Operation::kDelete, 4,
                   "@book{b,", "b", "@article{a,\n  title = {A}\n}\n"},
        SpliceCase{"DeleteFirstWithoutFinalLineEnd", kNoFinalLineEnd, Operation::kDelete, 1,
                   "@article{a,", "a", "@book{b, title = {B}}"},
        SpliceCase{"ReplaceLastWithoutFinalLineEnd", kNoFinalLineEnd, Operation::kReplace, 4,
                   "@book{b,", "b", "@article{a,\n  title = {A}\n}\n" + kNew},
        SpliceCase{"AddWithoutFinalLineEnd", kNoFinalLineEnd, Operation::kAdd, 0, "", "",
                   kNoFinalLineEnd + "\n" + kNew},
        SpliceCase{"AddToEmptyFile", "", Operation::kAdd, 0, "", "", kNew},
        // Any bytes survive.
        SpliceCase{"ReplaceAmongEightBitBytes", kEightBit, Operation::kReplace, 1, "@article{a,",
                   "a", kNew + kEightBit.substr(kEightBit.find("% "))},
        // A Ctrl-Z ends the text: new entries go before it, what follows it is kept.
        SpliceCase{"AddBeforeCtrlZ", kCtrlZ, Operation::kAdd, 0, "", "",
                   "@misc{a, title = {A}}\n" + kNew + "\x1A junk after the end\n"},
        SpliceCase{"DeleteBeforeCtrlZ", kCtrlZ, Operation::kDelete, 1, "@misc{a,", "a",
                   "\x1A junk after the end\n"}),
    [](const ::testing::TestParamInfo<SpliceCase>& info) { return std::string(info.param.name); });

TEST(TextSplice, LongLinesSurviveByteForByte) {
  testing::TempDir dir;
  // A 100000-byte comment and title check that the splice copies long lines byte for byte.
  const std::string longComment = "% " + std::string(100000, 'x') + "\n";
  const std::string longEntry = "@book{b,\n  title = {" + std::string(100000, 'y') + "}\n}\n";
  const std::string content = longComment + "@article{a,\n  title = {A}\n}\n" + longEntry;
  const std::string path = dir.Write("refs.bib", content);
  const std::optional<EntrySpan> span = LocateEntrySpan(path, SpliceTypes(), 2, 11, "a");
  ASSERT_TRUE(span.has_value());

  StringSink replaced;
  // The plan braces give the removed span and the insertion point in that order, so this replaces
  // entry a.
  ASSERT_TRUE(SpliceFile(path, {*span, span->begin}, replaced, WriteNewEntry));
  EXPECT_EQ(replaced.Text(), longComment + kNew + longEntry);

  // The long entry itself is found and removed whole.
  const std::optional<EntrySpan> longSpan = LocateEntrySpan(path, SpliceTypes(), 5, 8, "b");
  ASSERT_TRUE(longSpan.has_value());
  // The span ends before the file's last byte, the "\n" after the closer. The delete below still
  // removes that line end.
  EXPECT_EQ(longSpan->end, content.size() - 1);
  StringSink deleted;
  ASSERT_TRUE(SpliceFile(path, {*longSpan, std::nullopt}, deleted, nullptr));
  EXPECT_EQ(deleted.Text(), longComment + "@article{a,\n  title = {A}\n}\n");
}

TEST(TextSplice, AWriterThatWritesNothingLeavesTheTextAsItWas) {
  testing::TempDir dir;
  for (const std::string& content : {kNoFinalLineEnd, kSharedHeaderLine, kCrLf}) {
    const std::string path = dir.Write("refs.bib", content);
    for (const std::optional<std::uint64_t> insertAt :
         {std::optional<std::uint64_t>(), std::optional<std::uint64_t>(content.size() / 2)}) {
      StringSink sink;
      EXPECT_TRUE(SpliceFile(path, {{}, insertAt}, sink, [](TextSink&) { return true; }));
      // With nothing written, nothing is added either, not even a line end at the end of
      // kNoFinalLineEnd.
      EXPECT_EQ(sink.Text(), content);
    }
  }
}

// A sink whose writes fail after a number of bytes.
class FailingSink : public TextSink {
 public:
  // room_ counts the bytes still accepted. A write larger than what is left fails whole and uses
  // up nothing.
  explicit FailingSink(std::size_t room) : room_(room) {}
  bool Write(std::string_view text) override {
    if (text.size() > room_) return false;
    room_ -= text.size();
    return true;
  }
  std::string_view LineEnd() const override { return "\n"; }

 private:
  std::size_t room_;
};

TEST(TextSplice, FailsOnAnyFailedReadOrWrite) {
  testing::TempDir dir;
  const std::string path = dir.Write("refs.bib", kBetween);
  const std::optional<EntrySpan> span = LocateEntrySpan(path, SpliceTypes(), 1, 11, "a");
  ASSERT_TRUE(span.has_value());
  const SplicePlan replace{*span, span->begin};
  const auto failingWriter = [](TextSink&) { return false; };
  struct Failure {
    const char* name;
    std::string source;
    SplicePlan plan;
    std::size_t sinkRoom;
    NewEntriesWriter writer;
  };
  // Each case makes exactly one step fail. The head is the text before the insertion point, which
  // is far longer than 10 bytes when inserting at "@book". A replace at byte 0 writes kNew first,
  // so one byte too few fails it. Five bytes beyond kNew are too few for the rest of the file.
  const std::vector<Failure> failures = {
      {"missing source", (dir.Path() / "missing.bib").string(), replace, 100000, WriteNewEntry},
      {"removed range past the end", path, {{10, kBetween.size() + 1}, 10}, 100000, WriteNewEntry},
      {"insertion point past the end", path, {{}, kBetween.size() + 1}, 100000, WriteNewEntry},
      {"the head cannot be written", path, {*span, kBetween.find("@book")}, 10, WriteNewEntry},
      {"the new entry cannot be written", path, replace, kNew.size() - 1, WriteNewEntry},
      {"the tail cannot be written", path, replace, kNew.size() + 5, WriteNewEntry},
      {"the writer fails", path, replace, 100000, failingWriter},
  };
  for (const Failure& failure : failures) {
    SCOPED_TRACE(failure.name);
    FailingSink sink(failure.sinkRoom);
    EXPECT_FALSE(SpliceFile(failure.source, failure.plan, sink, failure.writer));
  }
  // With room enough, the same splice succeeds.
  FailingSink roomy(100000);
  // The same sink type with ample room succeeds, so the failures above come from the room limits
  // and not from the sink itself.
  EXPECT_TRUE(SpliceFile(path, replace, roomy, WriteNewEntry));
}

// ---------------------------------------------------------------------------------------------
// Every entry of real files, found as the scanner finds it, spliced out and back in.

struct ScannedEntry {
  std::int32_t line = 0;
  std::size_t tail = 0;
  std::string key;
  std::string header;
};

// Reads the file as file 1 of a BibFileSet and asks the scanner for entries 1, 2, 3 and so on
// without reading fields. It stops when the scanner fails or returns a different number than
// asked. The tail is the length of the trimmed header line the scanner keeps.
std::vector<ScannedEntry> ScanEntries(const std::string& path) {
  FieldTable fields;
  ReadingState state;
  ReadContext context{state, fields};
  BibFileSet files;
  files.File(1).fileName = path;
  testing::RecordingMessages messages;
  Scanner scanner(files, context, SpliceTypes(), messages);
  const PassEveryEntry everyEntry;
  Entry entry;
  scanner.RewindFiles(entry);
  std::vector<ScannedEntry> entries;
  for (;;) {
    const std::uint32_t before = entry.number;
    if (!scanner.LocateEntry(entry, before + 1, /*readFields=*/false, "", everyEntry) ||
        entry.number != before + 1) {
      break;
    }
    const std::string header(text::TrimRight(scanner.HeaderLine()));
    entries.push_back({entry.lineNumber, header.size(), entry.key, header});
  }
  // A corpus file must scan without errors.
  EXPECT_TRUE(messages.errors.empty());
  return entries;
}

// Compares what is written with the expected pieces as it arrives, without keeping a copy: the
// corpus files are spliced thousands of times.
class ExpectingSink : public TextSink {
 public:
  // The pieces are views into text the caller keeps alive for as long as this sink is used.
  explicit ExpectingSink(std::vector<std::string_view> pieces) : pieces_(std::move(pieces)) {}

  // Walks the expected pieces and compares each part of the text with them. For pieces {"ab",
  // "cd"}, Write("abc") matches "ab" and then "c", leaving piece_ at 1, used_ at 1 and written_ at
  // 3. Text left over after the last piece is a mismatch. It always returns true, so the splice
  // runs to its end and any difference shows only through Mismatch.
  bool Write(std::string_view text) override {
    while (!text.empty() && !mismatch_) {
      if (piece_ == pieces_.size()) {
        mismatch_ = true;
        break;
      }
      const std::string_view rest = pieces_[piece_].substr(used_);
      const std::size_t n = std::min(rest.size(), text.size());
      if (rest.substr(0, n) != text.substr(0, n)) mismatch_ = true;
      text.remove_prefix(n);
      written_ += n;
      used_ += n;
      if (used_ == pieces_[piece_].size()) {
        ++piece_;
        used_ = 0;
      }
    }
    return true;
  }
  std::string_view LineEnd() const override { return "\n"; }

  // Empty when everything expected was written and nothing else; otherwise where it went wrong.
  std::string Mismatch() const {
    // Trailing empty pieces are never reached by Write, so they are skipped here. This is why
    // piece_ is mutable.
    while (piece_ < pieces_.size() && pieces_[piece_].empty())
      ++piece_;
    if (!mismatch_ && piece_ == pieces_.size()) return "";
    // written_ counts the bytes compared, so the reported byte is where comparing stopped. The
    // first difference may be earlier within that write.
    return "the text differs at or after byte " + std::to_string(written_);
  }

 private:
  std::vector<std::string_view> pieces_;
  mutable std::size_t piece_ = 0;
  std::size_t used_ = 0;
  std::size_t written_ = 0;
  bool mismatch_ = false;
};

// True when `range` starts a line and ends one (or the file).
bool IsWholeLines(const std::string& content, ByteRange range) {
  // A range starting at byte 0 starts a line. For "ab\ncd\n", the range [3, 6) is whole lines and
  // [1, 3) is not. An empty range never counts.
  const bool startsLine = range.begin == 0 || content[range.begin - 1] == '\n';
  const bool endsLine = range.end == content.size() || content[range.end - 1] == '\n';
  return startsLine && endsLine && !range.Empty();
}

TEST(TextSplice, EveryCorpusEntrySplicedOutAndBackInGivesTheFileBack) {
  // QUARTO_TEST_DATA_DIR must be defined at build time. Only the .bib files in the corpus
  // directory are used.
  const fs::path corpus = fs::path(QUARTO_TEST_DATA_DIR) / "corpus";
  std::size_t filesWithEntries = 0;
  for (const fs::directory_entry& item : fs::directory_iterator(corpus)) {
    if (item.path().extension() != ".bib") continue;
    SCOPED_TRACE(item.path().filename().string());
    const std::string path = item.path().string();
    const std::string content = testing::TempDir::Read(item.path());
    const std::vector<ScannedEntry> entries = ScanEntries(path);
    if (!entries.empty()) ++filesWithEntries;

    std::size_t roundTrips = 0;
    for (const ScannedEntry& scanned : entries) {
      SCOPED_TRACE("line " + std::to_string(scanned.line) + " key " + scanned.key);
      const std::optional<EntrySpan> span =
          LocateEntrySpan(path, SpliceTypes(), scanned.line, scanned.tail, scanned.key);
      ASSERT_TRUE(span.has_value());
      // The span starts at the header the scanner found.
      EXPECT_EQ(text::TabsToBlanks(content.substr(span->begin, scanned.header.size())),
                scanned.header);

      // A replace that puts new text where the entry began.
      const SplicePlan plan{*span, span->begin};
      // ResolveSplice gives the bytes the splice really removes and where it inserts. The removed
      // range may be wider than the span.
      const std::optional<SpliceCut> cut = ResolveSplice(path, plan);
      ASSERT_TRUE(cut.has_value());
      // Beside the entry, only blanks and line ends are cut.
      ASSERT_LE(cut->removed.begin, span->begin);
      ASSERT_GE(cut->removed.end, span->end);
      const std::string around =
          content.substr(cut->removed.begin, span->begin - cut->removed.begin) +
          content.substr(span->end, cut->removed.end - span->end);
      EXPECT_EQ(around.find_first_not_of(" \t\r\n"), std::string::npos);

      // Taken out alone, the entry may take one separating empty line along as well.
      const std::optional<SpliceCut> deleteCut = ResolveSplice(path, {*span, std::nullopt});
      ASSERT_TRUE(deleteCut.has_value());
      ASSERT_EQ(deleteCut->removed.begin, cut->removed.begin);
      ASSERT_GE(deleteCut->removed.end, cut->removed.end);
      EXPECT_EQ(content.substr(cut->removed.end, deleteCut->removed.end - cut->removed.end)
                    .find_first_not_of(" \t\r\n"),
                std::string::npos);
      const std::string_view whole(content);
      // After the delete, the output must be the file with exactly the delete cut left out.
      ExpectingSink deleted(
          {whole.substr(0, deleteCut->removed.begin), whole.substr(deleteCut->removed.end)});
      ASSERT_TRUE(SpliceFile(path, {*span, std::nullopt}, deleted, nullptr));
      EXPECT_EQ(deleted.Mismatch(), "");

      // An entry with lines of its own comes back exactly when its bytes are written again.
      if (!IsWholeLines(content, cut->removed) || cut->insertAt != cut->removed.begin) continue;
      ++roundTrips;
      const std::string original = content.substr(cut->removed.begin, cut->removed.Size());
      // New text always ends its line: a file without a final line end gets one.
      ExpectingSink restored({whole, original.ends_with('\n') ? "" : "\n"});
      ASSERT_TRUE(SpliceFile(path, plan, restored,
                             [&original](TextSink& sink) { return sink.Write(original); }));
      ASSERT_EQ(restored.Mismatch(), "");
    }
    // Nearly every entry of these files stands on lines of its own.
    EXPECT_GE(roundTrips * 10, entries.size() * 9);
  }
  // Guards against a corpus directory that is missing or nearly empty, which would let the test
  // pass with no checks.
  EXPECT_GE(filesWithEntries, 10u);
}

}  // namespace
}  // namespace quarto::store

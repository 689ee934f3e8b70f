#include "store/entry_end.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "store/corpus_files.h"
#include "store/entry_type_table.h"
#include "store/reader.h"
#include "support/temp_dir.h"

namespace quarto::store {
namespace {

namespace fs = std::filesystem;

// Skips the entry whose header is the first line of `content` and tells where it ended.
struct EndCase {
  const char* name;
  std::string text;
  std::string pending;
  std::int32_t lineCounter;  // lines read, the header's included
  std::string key;
};

void PrintTo(const EndCase& c, std::ostream* out) {
  *out << c.name;
}

class EntryEndCases : public ::testing::TestWithParam<EndCase> {};

// The declared types: a line that opens one of them ends an entry left open.
EntryTypeTable DeclaredTypes() {
  EntryTypeTable types;
  for (const char* type : {"article", "book", "misc", "techreport"}) {
    types.Append(EntryTypeDefinition{.name = type, .fields = {}});
  }
  return types;
}

TEST_P(EntryEndCases, StopsWhereTheReaderStops) {
  const EndCase& c = GetParam();
  testing::TempDir dir;
  const std::string path = dir.Write("refs.bib", c.text);
  const EntryTypeTable types = DeclaredTypes();

  // The end finder, with the type and key taken on the way.
  ReadingState skipped;
  skipped.entryTypes = &types;
  ASSERT_TRUE(skipped.Open(path));
  std::string header;
  ASSERT_TRUE(skipped.bibText.ReadLine(header));
  skipped.lineCounter = 1;
  skipped.pendingLine = "stale";
  Entry entry;
  EntryEndFinder finder;
  finder.SkipEntry(header, skipped, &entry);
  EXPECT_EQ(skipped.pendingLine, c.pending);
  EXPECT_EQ(skipped.lineCounter, c.lineCounter);
  EXPECT_EQ(entry.key, c.key);
  EXPECT_TRUE(entry.slots.empty());

  // The reader, reading every field, ends at the same place.
  ReadingState read;
  read.entryTypes = &types;
  ASSERT_TRUE(read.Open(path));
  ASSERT_TRUE(read.bibText.ReadLine(header));
  read.lineCounter = 1;
  FieldTable fields;
  ReadContext context{read, fields};
  Entry readEntry;
  ReadEntry(readEntry, header, /*readFields=*/true, context);
  EXPECT_EQ(read.pendingLine, c.pending);
  EXPECT_EQ(read.lineCounter, c.lineCounter);
  EXPECT_EQ(readEntry.key, c.key);
}

const EndCase kEndCases[] = {
    {"OneLine", "@misc{a, title = {A}}\n@misc{b,\n", "", 1, "a"},
    {"NextHeaderAfterCloser", "@misc{a, title = {A}} @book{b, title = {B}}\n",
     "@book{b, title = {B}}", 1, "a"},
    {"CloserOnLaterLineThenHeader",
     "@book{b1,\n  title = {Second},\n  note = {x}} @techreport{tr1,\n  title = {T}}\n",
     "@techreport{tr1,", 3, "b1"},
    {"CloserAloneOnItsLine", "@misc{a,\n  title = {A},\n}\n@misc{b}\n", "", 3, "a"},
    {"CloserLineWithText", "@misc{a,\n  title = {A},\n}  % done\n", "% done", 3, "a"},
    {"ClosedInHeader", "@misc{onlykey} @book{b, title={B}}\n", "@book{b, title={B}}", 1, "onlykey"},
    {"KeyOnNextLine", "@book{\n  k2,\n  title = {T}\n} @misc{m,\n", "@misc{m,", 4, "k2"},
    {"KeyAndCloserOnNextLine", "@book{\n  k3} @misc{m,\n", "@misc{m,", 2, "k3"},
    {"Parenthesised", "@book(k, title = \"T (2)\",\n year = 1994) tail\n", "tail", 2, "k"},
    // A "}" where a value may end closes a parenthesised entry too, as the reader has it.
    {"BraceEndsParenthesisedEntry", "@book(k, title = \"T\"}, year = 1) tail\n", ", year = 1) tail",
     1, "k"},
    {"EscapedBracesDoNotCount", "@misc{a, title = {a \\} b \\{ c \\\\}} @misc{b,\n", "@misc{b,", 1,
     "a"},
    {"EscapedQuoteInQuotedValue", "@misc{a, title = \"say \\\"hi\\\" {\"}\"} @misc{b,\n",
     "@misc{b,", 1, "a"},
    {"BalancedBracesInsideQuotes", "@misc{a, title = \"x {\"} y\", note = {n}} @misc{b,\n",
     "@misc{b,", 1, "a"},
    // A lone "}" inside quotes lowers the depth: the value runs on to the next line that opens an
    // entry.
    {"LoneBraceInsideQuotesRunsOn", "@misc{a, title = \"x } y\", note = {n}} @misc{b,\n@misc{c}\n",
     "@misc{c}", 2, "a"},
    {"ValueOverLines", "@misc{a,\n  title = {one\n\t{two}\n  three}} @misc{b,\n", "@misc{b,", 4,
     "a"},
    {"MacroAndConcatenation", "@misc{a, month = nov # \", \" # dec, year = 1988} tail\n", "tail", 1,
     "a"},
    // Only a declared type's header ends an entry whose closer is missing; any other line is
    // text inside it.
    {"UndeclaredAtLineStaysInsideAnOpenEntry", "@misc{a,\n  title = {A},\n@comment{no sign}  \n",
     "", 3, "a"},
    {"MissingCloserBeforeNextEntry", "@misc{a,\n  title = {A},\n\n@misc{b,\n  title = {B}}\n",
     "@misc{b,", 4, "a"},
    {"UnclosedBraceEndsAtTheNextHeader",
     "@misc{a,\n  title = {open {group},\n  year = 1994,\n}\n@misc{b, note = {B}}\n",
     "@misc{b, note = {B}}", 5, "a"},
    {"UnclosedBraceRunsOverAnUndeclaredType",
     "@misc{a,\n  title = {open {group},\n}\n@comment{b, note = {B}}\n", "", 4, "a"},
    {"UnclosedBraceInsideAValueEndsAtTheNextHeader",
     "@misc{a,\n  title = {A is {unclosed},\n  year = 1990\n\n@misc{b, title = {B}}\n"
     "@misc{c, title = {C}}\n",
     "@misc{b, title = {B}}", 5, "a"},
    {"IndentedParenthesisedHeaderEndsAnOpenEntry",
     "@misc{a,\n  title = {A\n \t@Book (b, title = \"B\")\n", "@Book (b, title = \"B\")", 3, "a"},
    {"UnclosedQuoteEndsAtTheNextHeader", "@misc{a, title = \"A,\n  year = 1990}\n@article{b,\n",
     "@article{b,", 3, "a"},
    // The key's comma forgotten: the next line holds the first field, not the rest of the key.
    {"HeaderWithoutComma",
     "@article{knuth84\n  author = {Donald E. Knuth},\n  title = {T},\n  year = 1984\n} tail\n",
     "tail", 5, "knuth84"},
    {"HeaderWithoutKey", "@article{\n  author = {D. E. Knuth},\n  year = 1984\n} tail\n", "tail", 4,
     ""},
    {"HeaderWithoutCommaBeforeTheNextHeader", "@article{knuth84\n@misc{b, title = {B}}\n",
     "@misc{b, title = {B}}", 2, "knuth84"},
    // What is not a field stays inside the entry, which ends at its own closer.
    {"CommentAfterAField",
     "@BOOK{gxd1,\n  AUTHOR = {Simon Smith and xdata=gxd2-author-1}, % Picks name 1\n"
     "  TITLE = {T},\n  YEAR = 2000\n} tail\n",
     "tail", 5, "gxd1"},
    {"StrayWordsBetweenFields", "@misc{a,\n  title = {T},\n  stray words\n  year = 1}  tail\n",
     "tail", 4, "a"},
    {"CommaMissingBetweenFields", "@misc{a,\n  title = {T}\n  year = 1990\n} tail\n", "tail", 4,
     "a"},
    {"StrayTextWithABraceGroupOverLines", "@misc{a,\n  % see {the\n  note = x}\n  year = 1} tail\n",
     "tail", 4, "a"},
    // BibTeX knows no comments inside an entry: a closer in one ends it.
    {"CloserInACommentEndsTheEntry", "@misc{a,\n  title = {T}, % done } x\n  year = 1}\n", "x", 2,
     "a"},
    {"EmptyKey", "@misc{, title = {T}} x\n", "x", 1, ""},
    {"CrLfEndings", "@misc{a,\r\n  title = {A\r\n B}} @misc{b,\r\n", "@misc{b,", 3, "a"},
    {"CtrlZEndsTheFile", "@misc{a,\n  title = {A}\n\x1a}\n@misc{b, title = {B}}\n", "", 2, "a"},
    {"LastLineWithoutNewline", "@misc{a, title = {A}} @misc{b}", "@misc{b}", 1, "a"},
    // Values over many lines: both count the lines alike and end at the same place.
    {"GroupOverLinesWithCrLfAndEmptyLines",
     "@misc{a,\r\n  abstract = {one\r\n\r\n two {three\r\n four} five\r\n six}, note = {n}} "
     "@misc{b,\r\n",
     "@misc{b,", 6, "a"},
    {"GroupClosesAndOpensAgainOnALine", "@misc{a,\n title = {one\n two} # {three\n four}} tail\n",
     "tail", 4, "a"},
    {"BackslashEndsALineInsideAGroup", "@misc{a,\n title = {one \\\n} two}} tail\n", "} tail", 3,
     "a"},
    {"BackslashEscapesTheFirstBraceOfALine", "@misc{a,\n title = {one\n \\} two\n three}} tail\n",
     "tail", 4, "a"},
    {"QuotedValueLosesItsDepthToABrace",
     "@misc{a,\n title = \"one\n two } three\n four\", note = {n}} @misc{b,\n@misc{c}\n",
     "@misc{c}", 5, "a"},
    {"CtrlZInsideAGroup", "@misc{a,\n title = {one\n two\n\x1a three}}\n", "", 3, "a"},
    {"GroupLongerThanTheReadBuffer",
     "@misc{a,\n abstract = {" +
         [] {
           std::string lines;
           for (int i = 0; i < 5000; ++i)
             lines += "line " + std::to_string(i) + " of {a} long \\{abstract\r\n";
           return lines;
         }() +
         "end}} @misc{b,\n",
     "@misc{b,", 5002, "a"},
};

INSTANTIATE_TEST_SUITE_P(EntryEnd, EntryEndCases, ::testing::ValuesIn(kEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EntryEndCorpusTest, EndFinderAndReaderAgreeOnEveryEntryOfTheCorpus) {
  // Entries end at their closers only, or also where an entry of any type opens (the corpus
  // holds only the types the header scan below knows).
  EntryTypeTable everyType = DeclaredTypes();
  everyType.SetUndeclaredShown(true);
  int files = 0;
  for (const EntryTypeTable* types : std::array<const EntryTypeTable*, 2>{nullptr, &everyType}) {
    for (const auto& item : fs::directory_iterator(fs::path(QUARTO_TEST_DATA_DIR) / "corpus")) {
      if (item.path().extension() != ".bib") continue;
      SCOPED_TRACE(item.path().filename().string() + (types != nullptr ? ", every type" : ""));
      ++files;
      // Two readings of the same file side by side: one reads every entry, one skips them.
      ReadingState read;
      ReadingState skipped;
      read.entryTypes = types;
      skipped.entryTypes = types;
      ASSERT_TRUE(read.Open(item.path().string()));
      ASSERT_TRUE(skipped.Open(item.path().string()));
      FieldTable fields;
      ReadContext context{read, fields};
      EntryEndFinder finder;
      int entries = 0;
      std::string readHeader;
      std::string skippedHeader;
      for (;;) {
        const bool readFound = testing::NextCorpusHeader(read, readHeader);
        ASSERT_EQ(testing::NextCorpusHeader(skipped, skippedHeader), readFound)
            << "after entry " << entries;
        if (!readFound) break;
        ++entries;
        ASSERT_EQ(skippedHeader, readHeader);
        ASSERT_EQ(skipped.lineCounter, read.lineCounter);

        fields.CutToDeclared();
        Entry readEntry;
        ReadEntry(readEntry, readHeader, /*readFields=*/true, context);
        Entry skippedEntry;
        finder.SkipEntry(skippedHeader, skipped, &skippedEntry);
        ASSERT_EQ(skipped.lineCounter, read.lineCounter) << readHeader;
        ASSERT_EQ(skipped.pendingLine, read.pendingLine) << readHeader;
        ASSERT_EQ(skippedEntry.key, readEntry.key);
        ASSERT_EQ(skippedEntry.entryType, readEntry.entryType);
      }
      EXPECT_GT(entries, 0);
      EXPECT_TRUE(skipped.bibText.AtEnd());
      EXPECT_FALSE(skipped.bibText.Failed());
    }
  }
  EXPECT_GE(files, 20);
}

}  // namespace
}  // namespace quarto::store

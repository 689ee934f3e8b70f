/*
 * Tests the entry reader through a fixture that declares six field names and three entry types,
 * writes text to a fresh file, takes its first line as the header the way the scanner would, and
 * calls ReadEntry with a shared context. A table of cases checks the entry type, key, slots in
 * order and the line handed back to the scanner in pendingLine. Further tests cover duplicate
 * names, growth of the field table up to its limit, long values, header-only reads, CR LF and
 * Ctrl-Z, bytes passed through unchanged, line counting, the value translator and
 * ReadContinuation.
 */
#include "store/reader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "store/entry_type_table.h"
#include "support/temp_dir.h"

namespace quarto::store {
namespace {

using Slots = std::vector<std::pair<std::string, std::string>>;

// Text kept as it stood, not as a field, shows under this name.
constexpr const char* kUnparsed = "(unparsed)";

// Keeps every slot in its stored order, duplicates included, and shows unparsed text under
// kUnparsed, so expectations can list stray text between fields without relying on the name such a
// slot carries.
Slots SlotsOf(const Entry& entry) {
  Slots slots;
  for (const EntrySlot& slot : entry.slots) {
    slots.emplace_back(slot.unparsed ? kUnparsed : slot.name, slot.value);
  }
  return slots;
}

// A small declared vocabulary, a file written into a fresh directory, and an entry read from
// it the way the scanner hands one over: the file's first line is the header.
class ReaderTest : public ::testing::Test {
 protected:
  // Rows are appended in this order, so author is row 1 and note is row 6; MarkAllDeclared makes
  // these six the declared part, which puts the first undeclared name at row 7.
  ReaderTest() {
    for (const char* name : {"author", "title", "journal", "year", "month", "note"}) {
      fields.Append(FieldDefinition{.name = name, .author = std::string(name) == "author"});
    }
    fields.MarkAllDeclared();
    // Only these three types count as headers once state points at the table; "@comment" lines
    // therefore stay inside an entry as text, as the undeclared-type cases expect.
    for (const char* type : {"article", "book", "misc"}) {
      entryTypes.Append(EntryTypeDefinition{.name = type, .fields = {}});
    }
    state.entryTypes = &entryTypes;
  }

  // Every call rewrites the same refs.bib and reopens the state on it, so tests that read twice
  // get the second text.
  void Open(std::string_view content) { ASSERT_TRUE(state.Open(dir.Write("refs.bib", content))); }

  // Opens `content` and takes its first line, as the scanner would hand it over.
  std::string OpenAtHeader(std::string_view content) {
    Open(content);
    std::string header;
    // The header line is counted here as the scanner would count it; the expected counters later
    // (1 after a header-only read, 202 for the long title) include this line.
    EXPECT_TRUE(state.bibText.ReadLine(header));
    ++state.lineCounter;
    return header;
  }

  // Opens `content`, takes its first line as the header and reads the entry into `entry`.
  void Read(std::string_view content, bool readFields = true) {
    // Uses the member context, so options a test sets on it beforehand, such as alwaysReadFields
    // or translateIn, apply to this read.
    ReadEntry(entry, OpenAtHeader(content), readFields, context);
  }

  testing::TempDir dir;
  FieldTable fields;
  EntryTypeTable entryTypes;
  ReadingState state;
  // Members are built in declaration order, so state and fields exist before context is bound to
  // them; moving this line above them would bind it to objects not yet built.
  ReadContext context{state, fields};
  // Reused across reads in one test; one test checks that a second read drops the first entry's
  // slots.
  Entry entry;
};

// text is the whole file, whose first line becomes the header; type is expected in lower case;
// pending is what the scanner is given after the entry, empty when nothing on the closing line
// follows.
struct ReadCase {
  const char* name;
  std::string text;
  std::string type;
  std::string key;
  Slots slots;
  std::string pending;
};

void PrintTo(const ReadCase& c, std::ostream* out) {
  *out << c.name;
}

class ReadEntryCases : public ReaderTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadEntryCases, ReadsTypeKeyFieldsAndPendingLine) {
  const ReadCase& c = GetParam();
  const std::string header = OpenAtHeader(c.text);
  // Set to a value no case expects, so each case shows that ReadEntry always writes pendingLine,
  // even when it only clears it.
  state.pendingLine = "stale";
  ReadEntry(entry, header, /*readFields=*/true, context);
  EXPECT_EQ(entry.entryType, c.type);
  EXPECT_EQ(entry.key, c.key);
  EXPECT_EQ(SlotsOf(entry), c.slots);
  EXPECT_EQ(state.pendingLine, c.pending);
}

// Expected names are lower case even when written upper case (TypeAndKeyLoseBlanks,
// CommentAfterAField). A value spread over lines is joined with single spaces
// (ValueOverThreeLines), while unparsed text keeps its line break
// (UnparsedTextRunsOverLinesWhileItsGroupIsOpen).
const ReadCase kReadCases[] = {
    // Header forms.
    {"HeaderHoldsFirstField",
     "@Article{Key1, title = {A}, year = 1994}\n",
     "article",
     "Key1",
     {{"title", "A"}, {"year", "1994"}},
     ""},
    {"CommaOnNextLine", "@book{\n  k2,\n  title = {T}\n}\n", "book", "k2", {{"title", "T"}}, ""},
    {"ParenthesisedEntry",
     "@book(k3, title = \"T (2)\", year = 1994)\n",
     "book",
     "k3",
     {{"title", "T (2)"}, {"year", "1994"}},
     ""},
    // The first "{" decides, so this is not a "book" entry in parentheses.
    {"BraceDecidesOverParenthesis",
     "@book(k, title = {T})\n",
     "book(k,title=",
     "",
     {{"title", "T"}},
     ""},
    {"TypeAndKeyLoseBlanks",
     "@ ARTICLE {Key With Blanks, TITLE = {A}}\n",
     "article",
     "KeyWithBlanks",
     {{"title", "A"}},
     ""},
    {"EmptyKey", "@misc{, title = {T}}\n", "misc", "", {{"title", "T"}}, ""},
    // The key's comma forgotten: the fields on the next lines are fields, not part of the key.
    {"HeaderWithoutComma",
     "@article{knuth84\n  author = {Donald E. Knuth},\n  title = {The {\\TeX}book},\n"
     "  year = 1984\n}\n",
     "article",
     "knuth84",
     {{"author", "Donald E. Knuth"}, {"title", "The {\\TeX}book"}, {"year", "1984"}},
     ""},
    {"HeaderWithoutKey",
     "@article{\n  author = {Donald E. Knuth},\n  year = 1984\n}\n",
     "article",
     "",
     {{"author", "Donald E. Knuth"}, {"year", "1984"}},
     ""},
    {"HeaderWithoutCommaBeforeTheNextHeader",
     "@article{knuth84\n\n@book{b, title = {B}}\n",
     "article",
     "knuth84",
     {},
     "@book{b, title = {B}}"},
    {"HeaderClosedWithoutComma",
     "@misc{onlykey} @book{b, title={B}}\n",
     "misc",
     "onlykey",
     {},
     "@book{b, title={B}}"},
    {"ParenthesisedHeaderClosedWithoutComma",
     "@misc(onlykey) text after\n",
     "misc",
     "onlykey",
     {},
     "text after"},
    // Delimiters and nesting.
    {"NestedGroupsKept",
     "@misc{a, title = {The {GNU} {\\TeX{}} way}}\n",
     "misc",
     "a",
     {{"title", "The {GNU} {\\TeX{}} way"}},
     ""},
    {"QuotedValueWithQuoteInGroup",
     "@misc{a, title = \"A {\"} B\", year = 1994}\n",
     "misc",
     "a",
     {{"title", "A {\"} B"}, {"year", "1994"}},
     ""},
    {"QuotedValueWithEscapedQuoteInGroup",
     "@misc{a, author = \"Ulrich {\\\"{U}}nderwood\"}\n",
     "misc",
     "a",
     {{"author", "Ulrich {\\\"{U}}nderwood"}},
     ""},
    {"EscapedBracesQuotesAndPercent",
     "@misc{a, title = {a \\} b \\{ c}, note = \"say \\\"hi\\\"\", journal = {C:\\\\},"
     " month = {x \\\\{y}}, year = {50\\%}, pages = \"a\\\\\"}\n",
     "misc",
     "a",
     {{"title", "a \\} b \\{ c"},
      {"note", "say \\\"hi\\\""},
      {"journal", "C:\\\\"},
      {"month", "x \\\\{y}"},
      {"year", "50\\%"},
      {"pages", "a\\\\"}},
     ""},
    // An escape after the group is text outside it.
    {"EscapeOutsideGroupIsText",
     "@misc{a, title = {A}\\%, year = 1}\n",
     "misc",
     "a",
     {{"title", "@{A}\\%"}, {"year", "1"}},
     ""},
    {"EmptyValues",
     "@misc{a, note = {}, title = \"\", month = , year = 1}\n",
     "misc",
     "a",
     {{"note", ""}, {"title", ""}, {"month", ""}, {"year", "1"}},
     ""},
    // Values that are not a single delimited string become raw expressions after "@".
    {"Macro", "@misc{a, month = jan,\n}\n", "misc", "a", {{"month", "@jan"}}, ""},
    {"QuotedConcatenation",
     "@misc{a, title = \"A\" # \"B\"}\n",
     "misc",
     "a",
     {{"title", "@\"A\" # \"B\""}},
     ""},
    {"GroupFollowedByText",
     "@misc{a, title = {A} # foo}\n",
     "misc",
     "a",
     {{"title", "@{A} # foo"}},
     ""},
    {"MacroThenString",
     "@misc{a, title = proc # \"B\"}\n",
     "misc",
     "a",
     {{"title", "@proc # \"B\""}},
     ""},
    {"CommaInsideQuotedPart",
     "@misc{a, month = nov # \", \" # dec, year = 1}\n",
     "misc",
     "a",
     {{"month", "@nov # \", \" # dec"}, {"year", "1"}},
     ""},
    {"NumbersBareOrNot",
     "@misc{a, year = 1994, volume = -5, pages = 12a, number = \"7\"}\n",
     "misc",
     "a",
     {{"year", "1994"}, {"volume", "@-5"}, {"pages", "@12a"}, {"number", "7"}},
     ""},
    // Layout.
    {"ValueOverThreeLines",
     "@misc{a,\n  title = {Line one\n\tline two\n   line three},\n}\n",
     "misc",
     "a",
     {{"title", "Line one line two line three"}},
     ""},
    {"MacroOverLines",
     "@misc{a,\n  month = jan\n  # feb\n}\n",
     "misc",
     "a",
     {{"month", "@jan # feb"}},
     ""},
    {"ValueOnLineAfterEquals",
     "@misc{a,\n  title =\n    {T},\n}\n",
     "misc",
     "a",
     {{"title", "T"}},
     ""},
    {"SeveralFieldsOnOneLine",
     "@misc{a,\n  author = {X\tZ}, title = {Y},\n  year = 2000\n}\n",
     "misc",
     "a",
     {{"author", "X Z"}, {"title", "Y"}, {"year", "2000"}},
     ""},
    // Where the entry ends and what goes back to the scanner.
    {"NextHeaderAfterCloser",
     "@misc{a, title = {A}} @book{b, title = {B}}\n",
     "misc",
     "a",
     {{"title", "A"}},
     "@book{b, title = {B}}"},
    {"CloserAfterCommaThenNextHeader",
     "@misc{a, title = {A}, } @book{b,\n",
     "misc",
     "a",
     {{"title", "A"}},
     "@book{b,"},
    {"CloserLineThenNextHeader",
     "@misc{a,\n  title = {A},\n} @book{b,\n",
     "misc",
     "a",
     {{"title", "A"}},
     "@book{b,"},
    {"CloserAloneOnItsLine",
     "@misc{a,\n  title = {A},\n}\n@book{b,\n",
     "misc",
     "a",
     {{"title", "A"}},
     ""},
    {"LastFieldWithoutComma",
     "@misc{a,\n  year = 1994\n} @book{b,\n",
     "misc",
     "a",
     {{"year", "1994"}},
     "@book{b,"},
    // A line of an undeclared type is text inside the entry, kept as it stands.
    {"UndeclaredAtLineIsKeptInsideTheEntry",
     "@misc{a,\n  title = {A},\n@comment{no sign}  \n",
     "misc",
     "a",
     {{"title", "A"}, {kUnparsed, "@comment{no sign}"}},
     ""},
    // An entry whose closer is missing ends at the next declared header, its values as read.
    {"UnclosedGroupEndsAtTheNextHeader",
     "@misc{a,\n  title = {A is {unclosed},\n  year = 1990\n\n@misc{b, title = {B}}\n"
     "@misc{c, title = {C}}\n",
     "misc",
     "a",
     {{"title", "A is {unclosed"}},
     "@misc{b, title = {B}}"},
    {"UnclosedGroupTakesTheEntrysCloserAndEndsAtTheNextHeader",
     "@misc{a,\n  title = {open {group},\n  year = 1994,\n}\n@misc{b, note = {B}}\n",
     "misc",
     "a",
     {{"title", "open {group}, year = 1994,"}},
     "@misc{b, note = {B}}"},
    // Over a line that opens no declared type the group runs on to the end of the file; the text
    // after the group makes it a raw expression.
    {"UnclosedGroupRunsOverAnUndeclaredType",
     "@misc{a,\n  title = {open {group},\n  year = 1994,\n}\n@comment{b, note = {B}}\n",
     "misc",
     "a",
     {{"title", "@{open {group}, year = 1994, } @comment{b, note = {B}}"}},
     ""},
    // Text that is not a field stays in the entry, and the fields after it are read.
    {"CommentAfterAField",
     "@BOOK{gxd1,\n  AUTHOR = {Simon Smith and xdata=gxd2-author-1}, % Picks name 1\n"
     "  TITLE = {Some title},\n  YEAR = 2000,\n}\n",
     "book",
     "gxd1",
     {{"author", "Simon Smith and xdata=gxd2-author-1"},
      {kUnparsed, "% Picks name 1"},
      {"title", "Some title"},
      {"year", "2000"}},
     ""},
    {"StrayWordsBeforeTheFirstField",
     "@misc{a, stray words = here\n  title = {T}\n}\n",
     "misc",
     "a",
     {{kUnparsed, "stray words = here"}, {"title", "T"}},
     ""},
    {"UnparsedTextKeepsItsTabs",
     "@misc{a,\n  title = {T},\t% a\tcomment \n}\n",
     "misc",
     "a",
     {{"title", "T"}, {kUnparsed, "% a\tcomment"}},
     ""},
    {"UnparsedTextRunsOverLinesWhileItsGroupIsOpen",
     "@misc{a,\n  % see {the\n   note = x} here\n  year = 1\n}\n",
     "misc",
     "a",
     {{kUnparsed, "% see {the\nnote = x} here"}, {"year", "1"}},
     ""},
    {"CloserInUnparsedTextEndsTheEntry",
     "@misc{a,\n  title = {T}, % done } x\n  year = 1}\n",
     "misc",
     "a",
     {{"title", "T"}, {kUnparsed, "% done"}},
     "x"},
    {"CommaMissingBetweenLines",
     "@misc{a,\n  title = {T}\n  year = 1990\n  month = jan\n  note = \"N\"\n}\n",
     "misc",
     "a",
     {{"title", "T"}, {"year", "1990"}, {"month", "@jan"}, {"note", "N"}},
     ""},
    {"CommaMissingOnOneLine",
     "@misc{a, title = {T} year = 1990 month = jan}\n",
     "misc",
     "a",
     {{"title", "T"}, {"year", "1990"}, {"month", "@jan"}},
     ""},
    {"OneLineEntryLastInFileWithoutNewline",
     "@misc{k, title={A}, year=1994}",
     "misc",
     "k",
     {{"title", "A"}, {"year", "1994"}},
     ""},
    {"EntryWithoutFields", "@misc{a,\n}\n", "misc", "a", {}, ""},
};

// The case name becomes the test name, so every name in kReadCases must be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Reader, ReadEntryCases, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// "Title" and "title" share one row: all three occurrences stay as slots in order, and slotOf for
// that row holds 3, the one-based index of the later slot, so Value returns "Second".
TEST_F(ReaderTest, FieldNumbersPointAtSlotsAndTheLaterDuplicateWins) {
  Read("@misc{a, Title = {First}, colour = {red}, title = {Second}}\n");
  ASSERT_EQ(entry.SlotCount(), 3);
  EXPECT_EQ(SlotsOf(entry), (Slots{{"title", "First"}, {"colour", "red"}, {"title", "Second"}}));
  const int title = fields.Find("title");
  EXPECT_EQ(entry.slotOf[title], 3);
  EXPECT_EQ(entry.Value(title), "Second");
  // The undeclared name got a row of its own, not marked as holding person names.
  const int colour = fields.Find("colour");
  // Six declared rows come first, so the first undeclared name lands in row 7.
  ASSERT_EQ(colour, 7);
  EXPECT_FALSE(fields.Row(colour).author);
  EXPECT_EQ(entry.Value(colour), "red");
  EXPECT_FALSE(entry.Has(fields.Find("author")));
}

// The second read replaces the slots and clears slotOf for fields the new entry lacks; otherwise
// title and note would still point at stale slots.
TEST_F(ReaderTest, ReadingAgainForgetsThePreviousEntrysFields) {
  Read("@misc{a, title = {A}, note = {N}}\n");
  Read("@book{b, year = 2000}\n");
  EXPECT_EQ(SlotsOf(entry), (Slots{{"year", "2000"}}));
  EXPECT_FALSE(entry.Has(fields.Find("title")));
  EXPECT_FALSE(entry.Has(fields.Find("note")));
}

// Forty undeclared names: every one keeps its slot, but only thirty get a row, as the asserts
// below show the table stops growing at kMaxFields.
TEST_F(ReaderTest, FortyFieldsAreKeptInOrderBeyondTheFieldTable) {
  std::string text = "@misc{many,\n";
  Slots expected;
  for (int i = 1; i <= 40; ++i) {
    const std::string name = "extra" + std::to_string(i);
    text += "  " + name + " = {value " + std::to_string(i) + "},\n";
    expected.emplace_back(name, "value " + std::to_string(i));
  }
  text += "}\n";
  Read(text);

  EXPECT_EQ(SlotsOf(entry), expected);
  // Six declared rows, then rows for the first 30 new names; the table is then full.
  ASSERT_EQ(fields.Length(), FieldTable::kMaxFields);
  EXPECT_EQ(fields.Row(7).name, "extra1");
  EXPECT_EQ(fields.Row(36).name, "extra30");
  EXPECT_EQ(entry.Value(36), "value 30");
  EXPECT_EQ(fields.Find("extra31"), 0);
  // extraN sits in slot N and row N + 6, so row f points at slot f − 6; for example row 36 points
  // at slot 30.
  for (int f = 7; f <= 36; ++f)
    EXPECT_EQ(entry.slotOf[f], f - 6);
}

// A 10000-character braced value, a 300-character quoted value, and a value with a nested group
// whose braces must be kept.
TEST_F(ReaderTest, LongValuesAreKeptWhole) {
  const std::string tenThousand(10000, 'x');
  const std::string third = std::string(3000, 'y') + "{" + std::string(2000, 'z') + "}";
  std::string text = "@misc{long,\n  title = {" + tenThousand + "},\n";
  text += "  note = \"" + std::string(300, 'n') + "\",\n";
  text += "  journal = {" + third + "}\n}\n";
  Read(text);

  const int title = fields.Find("title");
  EXPECT_EQ(entry.Value(title), tenThousand);
  EXPECT_TRUE(entry.IsLong(title));
  // ShortValue is the first 255 characters of a value that IsLong marks.
  EXPECT_EQ(entry.ShortValue(title), tenThousand.substr(0, 255));
  EXPECT_EQ(entry.Value(fields.Find("note")), std::string(300, 'n'));
  EXPECT_EQ(entry.Value(fields.Find("journal")), third);
}

TEST_F(ReaderTest, LongValueOverManyLinesIsJoinedWhole) {
  std::string text = "@misc{long,\n  title = {";
  std::string expected;
  for (int i = 0; i < 200; ++i) {
    const std::string word = "word" + std::to_string(i);
    text += word + "\n";
    expected += (i > 0 ? " " : "") + word;
  }
  text += "}}\n";
  Read(text);
  EXPECT_EQ(entry.Value(fields.Find("title")), expected);
  EXPECT_EQ(state.lineCounter, 202);
}

// The entry is filled by hand before the read, so the test can show that a read with readFields
// false leaves slots and slotOf alone.
TEST_F(ReaderTest, HeaderOnlyChangesTypeAndKeyAlone) {
  entry.slots = {{"title", "Kept"}};
  entry.slotOf[fields.Find("title")] = 1;
  const std::string header = OpenAtHeader("@Book{k1, title = {New}, colour = {red}}\n@misc{k2,\n");
  state.pendingLine = "left alone";
  ReadEntry(entry, header, /*readFields=*/false, context);

  EXPECT_EQ(entry.entryType, "book");
  EXPECT_EQ(entry.key, "k1");
  EXPECT_EQ(SlotsOf(entry), (Slots{{"title", "Kept"}}));
  EXPECT_EQ(entry.slotOf[fields.Find("title")], 1);
  EXPECT_EQ(state.pendingLine, "left alone");
  // No row is added for "colour", and the counter stays at the header line, so nothing past the
  // header is read.
  EXPECT_EQ(fields.Length(), fields.DeclaredLength());
  EXPECT_EQ(state.lineCounter, 1);
}

TEST_F(ReaderTest, HeaderOnlyStillJoinsTheKeyLine) {
  Read("@book{\n  k2,\n  title = {T}\n}\n", /*readFields=*/false);
  EXPECT_EQ(entry.key, "k2");
  EXPECT_TRUE(entry.slots.empty());
  EXPECT_EQ(state.lineCounter, 2);
}

// alwaysReadFields overrides readFields=false; the text after the closer becomes pendingLine as in
// a full read.
TEST_F(ReaderTest, AlwaysReadFieldsReadsThemWithoutBeingAsked) {
  context.alwaysReadFields = true;
  Read("@book{k1, title = {T}} @misc{k2,\n", /*readFields=*/false);
  EXPECT_EQ(SlotsOf(entry), (Slots{{"title", "T"}}));
  EXPECT_EQ(state.pendingLine, "@misc{k2,");
}

// The CR inside the title is dropped before the join, giving "A B", and none is left after the
// closer.
TEST_F(ReaderTest, CrLfLineEndsLeaveNoCarriageReturns) {
  Read("@misc{a,\r\n  title = {A\r\n  B},\r\n  year = 1994\r\n}\r\n");
  EXPECT_EQ(SlotsOf(entry), (Slots{{"title", "A B"}, {"year", "1994"}}));
  EXPECT_EQ(state.pendingLine, "");
}

TEST_F(ReaderTest, CtrlZEndsTheFile) {
  Read("@misc{a,\n  title = {A}\n\x1a}\n@misc{b, title = {B}}\n");
  EXPECT_EQ(SlotsOf(entry), (Slots{{"title", "A"}}));
  EXPECT_EQ(state.pendingLine, "");
  EXPECT_TRUE(state.bibText.AtEnd());
  EXPECT_EQ(state.lineCounter, 2);
}

// Ctrl-Z within the header line ends the entry too; the "year" after it is never read.
TEST_F(ReaderTest, CtrlZOnTheHeaderLineCutsTheEntryThere) {
  Read("@misc{a, title = {A},\x1a year = 1}\n");
  EXPECT_EQ(SlotsOf(entry), (Slots{{"title", "A"}}));
  EXPECT_TRUE(state.bibText.AtEnd());
}

TEST_F(ReaderTest, ControlBytesAfterBackslashAreKeptByteForByte) {
  // Bytes 1 to 5 after a backslash must come back as they were, not as escape pairs.
  const std::string value = "a\\\x01 b\\\x02 c\\\x03 d\\\x04 e\\\x05 f\\\\ g\\{h\\}";
  // The "year" value after the title shows that none of these escapes swallowed the title's
  // closing brace.
  Read("@misc{a, title = {" + value + "}, year = 1}\n");
  EXPECT_EQ(entry.Value(fields.Find("title")), value);
  EXPECT_EQ(entry.Value(fields.Find("year")), "1");
}

// Bytes of 0x80 and above, in UTF-8 and as single bytes, come back unchanged.
TEST_F(ReaderTest, EightBitAndUtf8BytesPassThrough) {
  const std::string value = "M\xc3\xbcller \xe4\xf6 \xd0\x9f";
  Read("@misc{a, author = {" + value + "}}\n");
  EXPECT_EQ(entry.Value(fields.Find("author")), value);
}

TEST_F(ReaderTest, LineCounterCountsEveryLineRead) {
  Read("@misc{a,\n\n  title = {A\n\n  B},\n}\n@misc{b}\n");
  EXPECT_EQ(entry.Value(fields.Find("title")), "A B");
  EXPECT_EQ(state.lineCounter, 6);
  std::string next;
  EXPECT_TRUE(ReadContinuation(next, state));
  EXPECT_EQ(next, "@misc{b}");
}

// The translator is called once per value, in slot order, with the author flag from the field's
// row; undeclared "colour" gets false, and the text it leaves is what the slot stores.
TEST_F(ReaderTest, TranslatorSeesEachValueWithItsAuthorFlag) {
  std::vector<std::pair<std::string, bool>> seen;
  context.translateIn = [&seen](std::string& value, bool authorField) {
    seen.emplace_back(value, authorField);
    value = "<" + value + ">";
  };
  Read("@misc{a, author = {A. Name}, title = {T}, colour = {red}}\n");
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, bool>>{
                      {"A. Name", true}, {"T", false}, {"red", false}}));
  EXPECT_EQ(SlotsOf(entry),
            (Slots{{"author", "<A. Name>"}, {"title", "<T>"}, {"colour", "<red>"}}));
}

TEST_F(ReaderTest, ContinuationSkipsEmptyLinesAndTrims) {
  Open("\n \t \n\tabc  def \t\nnext\n");
  std::string line;
  EXPECT_FALSE(ReadContinuation(line, state));
  EXPECT_EQ(line, "abc  def");
  EXPECT_EQ(state.lineCounter, 3);

  // A line that is not empty is left as it is, and nothing is read.
  line = "  kept ";
  // The overload taking a context behaves the same way for a line that is not empty.
  EXPECT_FALSE(ReadContinuation(line, context));
  EXPECT_EQ(line, "  kept ");
  EXPECT_EQ(state.lineCounter, 3);

  line.clear();
  // Returns true for "next", which has no leading blank, whereas the tab-indented line gave false.
  EXPECT_TRUE(ReadContinuation(line, state));
  EXPECT_EQ(line, "next");
  line.clear();
  // At end of file the call returns true with an empty line and counts no line, so the counter
  // stays at 4.
  EXPECT_TRUE(ReadContinuation(line, state));
  EXPECT_EQ(line, "");
  EXPECT_EQ(state.lineCounter, 4);
}

}  // namespace
}  // namespace quarto::store

#include "store/writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/text.h"
#include "store/file_encoding.h"
#include "support/bibtex_value.h"
#include "support/temp_dir.h"

namespace quarto::store {
namespace {

namespace fs = std::filesystem;

using Slots = std::vector<std::pair<std::string, std::string>>;
using store::FieldDelimiter;

Slots SlotsOf(const Entry& entry) {
  Slots slots;
  for (const EntrySlot& slot : entry.slots)
    slots.emplace_back(slot.name, slot.value);
  return slots;
}

// What a question box was asked to show.
struct Box {
  std::string text, title, label1, label2;
  bool operator==(const Box&) const = default;
};

void PrintTo(const Box& box, std::ostream* out) {
  *out << "[" << box.title << "|" << box.text << "|" << box.label1 << "|" << box.label2 << "]";
}

// A small declared vocabulary and entries built the way the reader fills them: slots in the
// order given, field numbers pointing at them, undeclared names appended while there is room.
class WriterTest : public ::testing::Test {
 protected:
  WriterTest() {
    for (const char* name : {"author", "title", "journal", "year", "month", "note"}) {
      fields.Append(FieldDefinition{.name = name, .author = std::string(name) == "author"});
    }
    fields.MarkAllDeclared();
    context.askButtons = [this](std::string_view text, std::string_view title,
                                std::string_view label1, std::string_view label2) {
      boxes.push_back(
          Box{std::string(text), std::string(title), std::string(label1), std::string(label2)});
      return true;
    };
  }

  Entry Make(std::string type, std::string key, const Slots& slots) {
    Entry entry;
    entry.entryType = std::move(type);
    entry.key = std::move(key);
    for (const auto& [name, value] : slots) {
      int field = fields.Find(text::Lower(name));
      if (field == 0) field = fields.Append(FieldDefinition{.name = text::Lower(name)});
      entry.slots.push_back(EntrySlot{.name = name, .value = value});
      if (field > 0) entry.slotOf[field] = entry.SlotCount();
    }
    return entry;
  }

  // Writes and checks that the byte count is the length of the text.
  std::string Write(const Entry& entry, EntryForm form = EntryForm::kBibTeX,
                    const FieldSelection& selection = FieldSelection::All(),
                    std::string lineEnd = "\n") {
    StringSink sink(std::move(lineEnd));
    std::int64_t bytes = -1;
    EXPECT_TRUE(WriteEntry(sink, entry, selection, form, context, bytes));
    EXPECT_EQ(bytes, static_cast<std::int64_t>(sink.Text().size()));
    return sink.Text();
  }

  FieldTable fields;
  WriteContext context{fields};
  std::vector<Box> boxes;
};

struct LayoutCase {
  const char* name;
  std::string type;
  std::string key;
  Slots slots;
  FieldDelimiter delimiter;
  std::string expected;
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
  *out << c.name;
}

class WriterLayout : public WriterTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(WriterLayout, WritesTheNormalisedLayout) {
  const LayoutCase& c = GetParam();
  context.fieldDelimit = c.delimiter;
  EXPECT_EQ(Write(Make(c.type, c.key, c.slots)), c.expected);
  EXPECT_TRUE(boxes.empty());
}

const std::string kWord = "abcdefghi";

std::string Words(int count) {
  std::string words;
  for (int i = 0; i < count; ++i)
    words += (i == 0 ? "" : " ") + kWord;
  return words;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriterLayout,
    ::testing::Values(
        LayoutCase{"ArticleWithAuthorAndYear", "article", "Knuth84",
                   Slots{{"year", "1984"}, {"author", "Donald E. Knuth"}}, FieldDelimiter::kBraces,
                   "@ARTICLE{Knuth84,\n"
                   "  author = {Donald E. Knuth},\n"
                   "  year = 1984\n"
                   "}\n"},
        LayoutCase{"EmptyKey", "book", "", Slots{{"title", "T"}}, FieldDelimiter::kBraces,
                   "@BOOK{,\n  title = {T}\n}\n"},
        LayoutCase{"UnNamedKey", "book", "{UnNamed}", Slots{{"title", "T"}},
                   FieldDelimiter::kBraces, "@BOOK{,\n  title = {T}\n}\n"},
        LayoutCase{"EmptyValuesReadFromTheFileAreKept", "misc", "k",
                   Slots{{"title", ""}, {"note", ""}}, FieldDelimiter::kQuotes,
                   "@MISC{k,\n  title = \"\",\n  note = \"\"\n}\n"},
        LayoutCase{"NoFields", "misc", "k", Slots{}, FieldDelimiter::kBraces, "@MISC{k,\n\n}\n"},
        LayoutCase{"QuotesSetting", "misc", "k", Slots{{"title", "A B"}}, FieldDelimiter::kQuotes,
                   "@MISC{k,\n  title = \"A B\"\n}\n"},
        LayoutCase{"QuoteInsideGoesInBraces", "misc", "k", Slots{{"title", "A {\"}B"}},
                   FieldDelimiter::kQuotes, "@MISC{k,\n  title = {A {\"}B}\n}\n"},
        LayoutCase{"EscapedQuoteKeepsQuotes", "misc", "k", Slots{{"author", "G{\\\"o}del"}},
                   FieldDelimiter::kQuotes, "@MISC{k,\n  author = \"G{\\\"o}del\"\n}\n"},
        LayoutCase{"DigitsBareDigitsAndLetterDelimited", "misc", "k",
                   Slots{{"year", "1994a"}, {"note", "0042"}}, FieldDelimiter::kBraces,
                   "@MISC{k,\n  year = {1994a},\n  note = 0042\n}\n"},
        LayoutCase{"RawMacroAndConcatenation", "misc", "k",
                   Slots{{"month", "@jul"}, {"note", "@\"10~\" # jan"}}, FieldDelimiter::kQuotes,
                   "@MISC{k,\n  month = jul,\n  note = \"10~\" # jan\n}\n"},
        LayoutCase{"RunsOfBlanksCollapse", "misc", "k", Slots{{"title", "A   B  C"}},
                   FieldDelimiter::kBraces, "@MISC{k,\n  title = {A B C}\n}\n"},
        LayoutCase{"TableOrderAndTableNames", "misc", "k",
                   Slots{{"NOTE", "n"}, {"Title", "t"}, {"Author", "a"}}, FieldDelimiter::kBraces,
                   "@MISC{k,\n  author = {a},\n  title = {t},\n  note = {n}\n}\n"},
        LayoutCase{
            "TwoLineValueIndentsUnderTheDelimiter", "misc", "k", Slots{{"title", Words(8)}},
            FieldDelimiter::kBraces,
            "@MISC{k,\n  title = {" + Words(6) + "\n" + std::string(10, ' ') + Words(2) + "}\n}\n"},
        LayoutCase{
            "FirstWordTooLongForTheFirstLine", "misc", "k", Slots{{"note", std::string(70, 'x')}},
            FieldDelimiter::kBraces,
            "@MISC{k,\n  note = {\n" + std::string(9, ' ') + std::string(70, 'x') + "}\n}\n"},
        LayoutCase{"BareValueWrapsAfterTheBlank", "misc", "k",
                   Slots{{"note", "@" + std::string(70, 'x') + " # y"}}, FieldDelimiter::kBraces,
                   "@MISC{k,\n  note = \n" + std::string(9, ' ') + std::string(70, 'x') + "\n" +
                       std::string(9, ' ') + "# y\n}\n"},
        LayoutCase{"UndeclaredNameGetsATableRow", "misc", "k", Slots{{"zeta", "z"}, {"title", "t"}},
                   FieldDelimiter::kBraces, "@MISC{k,\n  title = {t},\n  zeta = {z}\n}\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WriterTest, SlotsNoFieldNumberReachesFollowInReadingOrder) {
  // The table is full, so the last two names have no field number.
  for (int i = fields.Length() + 1; i <= FieldTable::kMaxFields; ++i) {
    fields.Append(FieldDefinition{.name = "f" + std::to_string(i)});
  }
  const Entry entry = Make("misc", "k", {{"zz", "last"}, {"title", "t"}, {"aa", "first"}});
  ASSERT_EQ(fields.Find("zz"), 0);
  ASSERT_EQ(fields.Find("aa"), 0);
  EXPECT_EQ(Write(entry), "@MISC{k,\n  title = {t},\n  zz = {last},\n  aa = {first}\n}\n");
  // Field-list columns are field numbers only.
  FieldSelection title;
  title.numbers.set(2);
  title.unnumbered = true;
  EXPECT_EQ(Write(entry, EntryForm::kFieldList, title), "t;k\n");
  // Without them selected they stay out of the BibTeX form too.
  title.unnumbered = false;
  EXPECT_EQ(Write(entry, EntryForm::kBibTeX, title), "@MISC{k,\n  title = {t}\n}\n");
}

TEST_F(WriterTest, AClearedEntryIsTheHeaderAnEmptyLineAndTheClosingBrace) {
  Entry entry = Make("article", "k", {{"title", "t"}, {"zeta", "z"}});
  ClearEntry(entry, fields);
  EXPECT_EQ(Write(entry), "@ARTICLE{k,\n\n}\n");
}

TEST_F(WriterTest, SlotsBeyondACutBackTableAreStillWritten) {
  const Entry entry = Make("misc", "k", {{"title", "t"}, {"zeta", "z"}});
  fields.CutToDeclared();  // "zeta" loses its row, as when the next scan begins
  EXPECT_EQ(Write(entry), "@MISC{k,\n  title = {t},\n  zeta = {z}\n}\n");
}

TEST_F(WriterTest, AFieldNamedTwiceKeepsBothAndTheLaterStillCounts) {
  const Entry entry = Make("misc", "k", {{"title", "old"}, {"note", "n"}, {"title", "new"}});
  const std::string written = Write(entry);
  EXPECT_EQ(written, "@MISC{k,\n  title = {old},\n  title = {new},\n  note = {n}\n}\n");

  testing::TempDir dir;
  ReadingState state;
  ASSERT_TRUE(state.Open(dir.Write("twice.bib", written)));
  std::string header;
  ASSERT_TRUE(state.bibText.ReadLine(header));
  Entry back;
  ReadContext readContext{state, fields};
  ReadEntry(back, header, /*readFields=*/true, readContext);
  EXPECT_EQ(SlotsOf(back), (Slots{{"title", "old"}, {"title", "new"}, {"note", "n"}}));
  EXPECT_EQ(back.Value(fields.Find("title")), "new");
}

TEST_F(WriterTest, UnbalancedShortValueIsShownAndRepairedOnACopy) {
  const Entry entry = Make("misc", "k", {{"title", "a{b"}, {"note", "x}"}});
  EXPECT_EQ(Write(entry), "@MISC{k,\n  title = {a{b}},\n  note = {x}\n}\n");
  EXPECT_EQ(boxes, (std::vector<Box>{{"a{b", " The following text is unbalanced: ", "OK", ""},
                                     {"x}", " The following text is unbalanced: ", "OK", ""}}));
  EXPECT_EQ(SlotsOf(entry), (Slots{{"title", "a{b"}, {"note", "x}"}}));

  // Without a box the repair still happens.
  context.askButtons = nullptr;
  EXPECT_EQ(Write(entry, EntryForm::kFieldList, FieldSelection::All()), ";a{b};;;;x;k\n");
}

// The slots of the one entry `written` holds, as the reader reads them back (with `types`, a
// line opening one of them ends the entry).
Slots ReadBack(const std::string& written, FieldTable& fields,
               const EntryTypeTable* types = nullptr) {
  testing::TempDir dir;
  ReadingState state;
  state.entryTypes = types;
  EXPECT_TRUE(state.Open(dir.Write("back.bib", written)));
  std::string header;
  EXPECT_TRUE(state.bibText.ReadLine(header));
  Entry back;
  ReadContext readContext{state, fields};
  ReadEntry(back, header, /*readFields=*/true, readContext);
  return SlotsOf(back);
}

// A short value read from a file may hold as many "{" as "}" in the wrong order. Written between
// braces as it was, its first "}" would end it and the entry would read back otherwise: it is
// shown and repaired like any unbalanced value, and what was written reads back as written.
TEST_F(WriterTest, ShortValueClosingBeforeItOpensIsShownAndRepaired) {
  const struct {
    std::string value;
    std::string repaired;
  } cases[] = {
      {"a}{b", "a{b}"},
      {"}a{", "a{}"},
      {"}\"{", "\"{}"},  // a quote inside: written between braces whatever the setting
      {"x}}{{", "x{{}}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    boxes.clear();
    const std::string written = Write(Make("misc", "k", {{"note", c.value}}));
    EXPECT_EQ(written, "@MISC{k,\n  note = {" + c.repaired + "}\n}\n");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.value);
    EXPECT_EQ(boxes[0].title, kUnbalancedTitle);
    EXPECT_EQ(ReadBack(written, fields), (Slots{{"note", c.repaired}}));
  }
  // Braces in order, and escaped ones, are written as they are without a box.
  boxes.clear();
  EXPECT_EQ(Write(Make("misc", "k", {{"note", "{a}{b} \\{x\\}"}})),
            "@MISC{k,\n  note = {{a}{b} \\{x\\}}\n}\n");
  EXPECT_TRUE(boxes.empty());
}

// The reader pairs a backslash with the character after it, so "\\" is a backslash and the
// brace or quote after it counts. The writer must see it so too: otherwise a "}" after "\\" would
// end the value (and the entry) early, a quote after it would end a value written between quotes,
// and a backslash ending the value would take its closing delimiter along.
TEST_F(WriterTest, BackslashesAreWrittenSoTheReaderPairsThemAlike) {
  const struct {
    std::string value;
    FieldDelimiter delimiter;
    std::string line;  // how the value is written
    std::string back;  // what reads back
    bool shown;
  } cases[] = {
      {"a\\\\}", FieldDelimiter::kBraces, "note = {a\\\\}", "a\\\\", true},
      {"x\\\\\"y", FieldDelimiter::kQuotes, "note = {x\\\\\"y}", "x\\\\\"y", false},
      {"@\\\\\"", FieldDelimiter::kBraces, "note = \\\\\"\"", "@\\\\\"\"", true},
      // Any quote makes the value go between braces: BibTeX would end a quoted one at "\"".
      {"x\\\"y", FieldDelimiter::kQuotes, "note = {x\\\"y}", "x\\\"y", false},
      {"x\\", FieldDelimiter::kBraces, "note = {x\\ }", "x\\", false},
      {"x\\", FieldDelimiter::kQuotes, "note = \"x\\ \"", "x\\", false},
      {"x\\\\", FieldDelimiter::kBraces, "note = {x\\\\}", "x\\\\", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    boxes.clear();
    context.fieldDelimit = c.delimiter;
    const std::string written = Write(Make("misc", "k", {{"note", c.value}}));
    EXPECT_EQ(written, "@MISC{k,\n  " + c.line + "\n}\n");
    EXPECT_EQ(boxes.size(), c.shown ? 1u : 0u);
    EXPECT_EQ(ReadBack(written, fields), (Slots{{"note", c.back}}));
  }
}

// BibTeX counts an escaped brace as a brace, this program's reader does not: a value is written
// only when it reads back alike in both, so that "\{" cannot swallow what follows in BibTeX. An
// escaped "}" that closes nothing goes, an escaped "{" left open gets its escaped "}".
TEST_F(WriterTest, EscapedBracesAreWrittenSoBibTeXReadsTheSameValue) {
  const struct {
    std::string value;
    std::string written;  // and read back, by the reader and by BibTeX
    bool shown;
  } cases[] = {
      {"\\{", "\\{\\}", true},       {"\\}x\\{", "x\\{\\}", true},    {"{\\}}", "{}", true},
      {"\\{a\\}", "\\{a\\}", false}, {"{\\}\\{}", "{\\}\\{}", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    boxes.clear();
    const std::string written = Write(Make("misc", "k", {{"note", c.value}}));
    EXPECT_EQ(written, "@MISC{k,\n  note = {" + c.written + "}\n}\n");
    EXPECT_EQ(boxes.size(), c.shown ? 1u : 0u);
    EXPECT_EQ(ReadBack(written, fields), (Slots{{"note", c.written}}));
    EXPECT_EQ(testing::BibTeXBracedValue(written, "note"), c.written);
  }
}

// The delimiter is chosen on the text as it is written: a quote that the accent translation
// brings in outside braces (\"u for an 8-bit u umlaut) would end a value written between
// quotes; inside braces ({\"a}) it does not.
TEST_F(WriterTest, TranslatedTextWithABareQuoteGoesInBraces) {
  context.fieldDelimit = FieldDelimiter::kQuotes;
  context.translateOut = [](std::string& value, bool) {
    std::string translated;
    for (const char c : value) {
      if (c == '\x81') {
        translated += "\\\"u";
      } else if (c == '\x9A') {
        translated += "\\\"U";
      } else if (c == '\x84') {
        translated += "{\\\"a}";
      } else {
        translated += c;
      }
    }
    value = std::move(translated);
  };
  const Entry entry = Make("misc", "k",
                           {{"title",
                             "\x9A"
                             "ber M\x81ller"},
                            {"note", "J\x84rvi"}});
  EXPECT_EQ(Write(entry),
            "@MISC{k,\n  title = {\\\"Uber M\\\"uller},\n  note = \"J{\\\"a}rvi\"\n}\n");
  EXPECT_TRUE(boxes.empty());
}

// A leading "@" marks a raw expression, so a string in the file whose text begins with one is
// kept as a raw expression with its delimiters: written back it is the same string, where a
// plain value "@x, y" would lose its delimiters and end at its comma.
TEST_F(WriterTest, DelimitedTextBeginningWithAtIsWrittenBackAsItWas) {
  const struct {
    std::string line;  // in the file and as written back
    std::string stored;
  } cases[] = {
      {"note = {@ietsche, Luzia}", "@{@ietsche, Luzia}"},
      {"note = \"@x, y\"", "@\"@x, y\""},
      {"note = {@1}", "@{@1}"},
      {"note = {@}", "@{@}"},
  };
  for (const FieldDelimiter delimiter : {FieldDelimiter::kBraces, FieldDelimiter::kQuotes}) {
    context.fieldDelimit = delimiter;
    for (const auto& c : cases) {
      SCOPED_TRACE(c.line);
      const std::string file = "@MISC{k,\n  " + c.line + "\n}\n";
      const Slots read = ReadBack(file, fields);
      ASSERT_EQ(read, (Slots{{"note", c.stored}}));
      EXPECT_EQ(Write(Make("misc", "k", read)), file);
    }
  }
  EXPECT_TRUE(boxes.empty());
}

// The reader takes a CR just before a line end as part of the line end; a CR that ends a value
// written without delimiters, or a word before the long value's line breaks, stays in the value.
TEST_F(WriterTest, ACarriageReturnBeforeALineEndStaysInTheValue) {
  std::string words = "@";
  for (int i = 0; i < 60; ++i)
    words += i == 0 ? "abcdefg\r" : " abcdefg\r";
  for (const std::string& value : {std::string("@{}\r"), std::string("@x\r"), words}) {
    for (const std::string lineEnd : {"\n", "\r\n"}) {
      SCOPED_TRACE(::testing::PrintToString(value) + ::testing::PrintToString(lineEnd));
      const std::string written = Write(Make("misc", "k", {{"note", value}}), EntryForm::kBibTeX,
                                        FieldSelection::All(), lineEnd);
      EXPECT_EQ(ReadBack(written, fields), (Slots{{"note", value}}));
    }
  }
  EXPECT_TRUE(boxes.empty());
}

// A value may hold what looks like an entry's header ("see @article{x, ..."). Wrapped so that it
// began a line, it would end the entry when read: it stays on the line before, wherever the
// wrap falls.
TEST_F(WriterTest, AWordBeginningWithAtNeverBeginsALine) {
  EntryTypeTable types;
  types.Append(EntryTypeDefinition{.name = "article", .fields = {}});
  for (std::size_t shift = 0; shift < 80; ++shift) {
    const std::string value = std::string(shift + 1, 'a') + " bbbb cccc dddd eeee ffff gggg " +
                              "hhhh iiii jjjj @article{x, title = {T}} kkkk";
    SCOPED_TRACE(shift);
    const std::string written = Write(Make("misc", "k", {{"note", value}}));
    const std::vector<std::string> lines = text::Split(written, "\n", /*skipEmpty=*/true);
    EXPECT_TRUE(std::none_of(lines.begin() + 1, lines.end(), [](const std::string& line) {
      return line[line.find_first_not_of(' ')] == '@';
    })) << written;
    EXPECT_EQ(ReadBack(written, fields, &types), (Slots{{"note", value}})) << written;
  }
}

struct LongRepairCase {
  const char* name;
  std::string value;     // a prefix of filler words follows
  std::string repaired;  // the repaired prefix
  std::string suffix;    // what the repair appends after the filler
};

void PrintTo(const LongRepairCase& c, std::ostream* out) {
  *out << c.name;
}

class WriterLongRepair : public WriterTest, public ::testing::WithParamInterface<LongRepairCase> {};

// Long values get the order-aware test: "}{" is unbalanced although the counts match.
TEST_P(WriterLongRepair, RepairsTheWholeLongValue) {
  const LongRepairCase& c = GetParam();
  const std::string filler = Words(30);
  const Entry entry = Make("misc", "k", {{"note", c.value + filler}});
  FieldSelection note;
  note.numbers.set(6);
  EXPECT_EQ(Write(entry, EntryForm::kFieldList, note), c.repaired + filler + c.suffix + ";k\n");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, (c.value + filler).substr(0, 252) + "...");
  EXPECT_EQ(boxes[0].title, kUnbalancedTitle);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriterLongRepair,
    ::testing::Values(LongRepairCase{"CloserBeforeOpener", "a}{b ", "a{b ", "}"},
                      LongRepairCase{"LeadingClosersGo", "}}a{b ", "a{b ", "}"},
                      LongRepairCase{"OpenGroupIsClosedAtTheEnd", "{{a ", "{{a ", "}}"},
                      LongRepairCase{"BraceEndsQuotedStringOfRawValue", "@\"a} # b ", "@\"a\" # b ",
                                     ""},
                      LongRepairCase{"RawValueStrayCloserGoes", "@x } # {y ", "@x  # {y ", "}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WriterTest, LongBalancedValuesAreNotShown) {
  const Entry entry = Make("misc", "k", {{"note", "\\{\\} {a} " + Words(30)}});
  Write(entry);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(WriterTest, LongValueWithAQuoteGoesInBracesAndDigitsAfterThe255thCount) {
  context.fieldDelimit = FieldDelimiter::kQuotes;
  const std::string quoted = Words(30) + " {\"}";
  const std::string digits = std::string(300, '1') + "x";
  const std::string written = Write(Make("misc", "k", {{"title", quoted}, {"note", digits}}));
  EXPECT_EQ(written.substr(0, 20), "@MISC{k,\n  title = {");
  EXPECT_NE(written.find(" {\"}},\n"), std::string::npos) << written;
  // The one word does not fit after the delimiter, so it starts the next line.
  EXPECT_NE(written.find("  note = \"\n" + std::string(9, ' ') + digits + "\"\n}"),
            std::string::npos)
      << written;
}

TEST_F(WriterTest, LongValueIsWrittenInFullAndWrapped) {
  std::string value;
  for (int i = 0; i < 400; ++i)
    value += "w" + std::to_string(i) + (i % 7 == 0 ? "\t" : " ");
  value += "end";
  const Entry entry = Make("article", "k", {{"title", value}, {"year", "2001"}});
  const std::string written = Write(entry);

  std::istringstream lines(written);
  std::string line;
  std::vector<std::string> all;
  while (std::getline(lines, line))
    all.push_back(line);
  ASSERT_GT(all.size(), 20u);
  EXPECT_EQ(all[1].substr(0, 11), "  title = {");
  for (std::size_t i = 2; i + 3 < all.size(); ++i) {
    EXPECT_EQ(all[i].substr(0, 11), std::string(10, ' ') + "w") << i;
  }
  for (const std::string& l : all)
    EXPECT_LE(l.size(), 78u) << l;

  // Read back, it is the value with its tabs as blanks.
  testing::TempDir dir;
  ReadingState state;
  ASSERT_TRUE(state.Open(dir.Write("long.bib", written)));
  std::string header;
  ASSERT_TRUE(state.bibText.ReadLine(header));
  Entry back;
  ReadContext readContext{state, fields};
  ReadEntry(back, header, /*readFields=*/true, readContext);
  std::replace(value.begin(), value.end(), '\t', ' ');
  EXPECT_EQ(SlotsOf(back), (Slots{{"title", value}, {"year", "2001"}}));
}

TEST_F(WriterTest, FieldListFormWritesChosenValuesAndTheKey) {
  const Entry entry = Make("article", "k1", {{"note", "n"}, {"author", "A  B"}, {"month", "@jul"}});
  FieldSelection three;  // author, title (absent), month
  three.numbers.set(1).set(2).set(5);
  EXPECT_EQ(Write(entry, EntryForm::kFieldList, three), "A  B;;@jul;k1\n");
  EXPECT_EQ(Write(entry, EntryForm::kFieldList, FieldSelection{}), ";k1\n");

  // A long value is written whole on the one line.
  const Entry big = Make("article", "k2", {{"title", Words(40)}});
  FieldSelection title;
  title.numbers.set(2);
  EXPECT_EQ(Write(big, EntryForm::kFieldList, title), Words(40) + ";k2\n");
}

TEST_F(WriterTest, CountsEveryByteWithTheFilesLineEnding) {
  const Entry entry = Make("article", "key", {{"title", "T"}, {"year", "1999"}});
  const std::string crlf = Write(entry, EntryForm::kBibTeX, FieldSelection::All(), "\r\n");
  EXPECT_EQ(crlf, "@ARTICLE{key,\r\n  title = {T},\r\n  year = 1999\r\n}\r\n");

  // Header: type + key + 5; "," and its line end: 3; entry end: 5.
  const std::size_t header = 7 + 3 + 5;
  const std::size_t title = 13, year = 13;
  EXPECT_EQ(crlf.size(), header + title + 3 + year + 5);

  StringSink lf;
  std::int64_t bytes = 0;
  ASSERT_TRUE(WriteEntry(lf, entry, FieldSelection::All(), EntryForm::kBibTeX, context, bytes));
  EXPECT_EQ(bytes, static_cast<std::int64_t>(crlf.size()) - 4);

  // No 16-bit limit: a value of 40000 characters counts whole.
  const Entry big = Make("misc", "k", {{"note", Words(4000)}});
  StringSink bigSink;
  ASSERT_TRUE(WriteEntry(bigSink, big, FieldSelection::All(), EntryForm::kBibTeX, context, bytes));
  EXPECT_GT(bytes, 40000);
  EXPECT_EQ(bytes, static_cast<std::int64_t>(bigSink.Text().size()));
}

TEST_F(WriterTest, OutputTranslationWorksOnACopyWithTheAuthorClass) {
  std::vector<std::pair<std::string, bool>> calls;
  context.translateOut = [&calls](std::string& value, bool author) {
    calls.emplace_back(value, author);
    std::replace(value.begin(), value.end(), '\xE4', 'a');
    if (author) value.insert(0, "{\\\"a}");
  };
  const Entry entry = Make("misc", "k", {{"author", "B\xE4r"}, {"month", "@m\xE4r"}});
  EXPECT_EQ(Write(entry), "@MISC{k,\n  author = {{\\\"a}Bar},\n  month = mar\n}\n");
  EXPECT_EQ(calls,
            (std::vector<std::pair<std::string, bool>>{{"B\xE4r", true}, {"m\xE4r", false}}));
  EXPECT_EQ(entry.slots[0].value, "B\xE4r");
  // The field-list form writes values as held.
  calls.clear();
  Write(entry, EntryForm::kFieldList, FieldSelection::All());
  EXPECT_TRUE(calls.empty());
}

// A sink that accepts a fixed number of writes and then fails, like a full disk.
class FailingSink : public TextSink {
 public:
  explicit FailingSink(int writes) : writesLeft_(writes) {}
  bool Write(std::string_view text) override {
    if (writesLeft_-- <= 0) {
      ++failedWrites;
      return false;
    }
    text_ += text;
    return true;
  }
  std::string_view LineEnd() const override { return "\n"; }
  std::string text_;
  int failedWrites = 0;

 private:
  int writesLeft_;
};

TEST_F(WriterTest, AFailedWriteStopsTheEntryAndIsReported) {
  const Entry entry = Make("misc", "k", {{"title", Words(20)}, {"note", "n"}});
  FailingSink sink(3);
  std::int64_t bytes = 0;
  EXPECT_FALSE(WriteEntry(sink, entry, FieldSelection::All(), EntryForm::kBibTeX, context, bytes));
  EXPECT_EQ(sink.failedWrites, 1);  // nothing is tried after the failure
  EXPECT_EQ(bytes, static_cast<std::int64_t>(sink.text_.size()));
}

TEST_F(WriterTest, FileSinkReportsAFullDevice) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  FileSink sink;
  ASSERT_TRUE(sink.Open("/dev/full", /*append=*/false));
  std::int64_t bytes = 0;
  const Entry entry = Make("misc", "k", {{"title", "t"}});
  WriteEntry(sink, entry, FieldSelection::All(), EntryForm::kBibTeX, context, bytes);
  EXPECT_FALSE(sink.Close());
  EXPECT_TRUE(sink.Failed());
}

// Reads every entry of `file` and hands each to `visit` while the field table still holds the
// rows the reader added for it.
template <typename Visit>
void ForEachEntry(const fs::path& file, FieldTable& fields, Visit visit,
                  text::Encoding encoding = text::Encoding::kUtf8) {
  static const std::set<std::string> kSkipped = {"preamble", "string", "comment"};
  ReadingState state;
  ASSERT_TRUE(state.Open(file.string()));
  ReadContext readContext{state, fields};
  readContext.encoding = encoding;
  std::string line;
  std::string raw;
  for (;;) {
    line = state.pendingLine;
    state.pendingLine.clear();
    while ((line.empty() || line[0] != '@') && state.bibText.ReadLine(raw)) {
      ++state.lineCounter;
      line = text::TrimLeft(text::TabsToBlanks(raw));
    }
    if (line.empty() || line[0] != '@') break;
    const std::size_t open = line.find_first_of("{(");
    if (open == std::string::npos ||
        kSkipped.count(text::Lower(text::RemoveBlanks(line.substr(1, open - 1)))) > 0) {
      continue;
    }
    fields.CutToDeclared();
    Entry entry;
    ReadEntry(entry, line, /*readFields=*/true, readContext);
    visit(entry);
  }
}

// An entry kept while later entries are read (queued by an import, held on the clipboard) keeps
// the names of its undeclared fields, although the rows the reader appended for them were cut
// off and taken by other names since.
TEST_F(WriterTest, UndeclaredFieldsKeepTheirNamesAfterLaterReads) {
  testing::TempDir dir;
  const std::string path = dir.Write("two.bib",
                                     "@misc{first, paper = {p1}, title = {T}, pages = {3}}\n"
                                     "@misc{second, isbn = {i2}, volume = {v2}}\n");
  std::vector<Entry> kept;
  ForEachEntry(path, fields, [&](const Entry& entry) { kept.push_back(entry); });
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(Write(kept[0]), "@MISC{first,\n  title = {T},\n  paper = {p1},\n  pages = 3\n}\n");
  EXPECT_EQ(Write(kept[1]), "@MISC{second,\n  isbn = {i2},\n  volume = {v2}\n}\n");
}

struct UnparsedCase {
  const char* name;
  std::string file;     // one entry as it stands in a file
  std::string written;  // the same entry as the writer lays it out
};

void PrintTo(const UnparsedCase& c, std::ostream* out) {
  *out << c.name;
}

class WriterUnparsed : public WriterTest, public ::testing::WithParamInterface<UnparsedCase> {};

// Text the reader could not take as a field is written back as it stood, after the field read
// before it, and reads back the same.
TEST_P(WriterUnparsed, KeepsUnparsedTextAfterTheFieldBeforeIt) {
  const UnparsedCase& c = GetParam();
  testing::TempDir dir;
  std::vector<Entry> read;
  ForEachEntry(dir.Write("one.bib", c.file), fields,
               [&](const Entry& entry) { read.push_back(entry); });
  ASSERT_EQ(read.size(), 1u);
  const std::string written = Write(read[0]);
  EXPECT_EQ(written, c.written);
  EXPECT_TRUE(boxes.empty());

  std::vector<Entry> back;
  ForEachEntry(dir.Write("back.bib", written), fields,
               [&](const Entry& entry) { back.push_back(entry); });
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(Write(back[0]), written);
  const auto unparsed = [](const Entry& entry) {
    std::vector<std::string> texts;
    for (const EntrySlot& slot : entry.slots) {
      if (slot.unparsed) texts.push_back(slot.value);
    }
    return texts;
  };
  EXPECT_EQ(unparsed(back[0]), unparsed(read[0]));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriterUnparsed,
    ::testing::Values(
        // The field before the comment moves to its place in the table; the comment goes along.
        UnparsedCase{"CommentAfterAField",
                     "@BOOK{gxd1,\n  YEAR = 2000,\n  AUTHOR = {Simon Smith}, % Picks name 1\n"
                     "  TITLE = {T}\n}\n",
                     "@BOOK{gxd1,\n  author = {Simon Smith},\n  % Picks name 1\n  title = {T},\n"
                     "  year = 2000\n}\n"},
        // A bare value before unparsed text gets its comma, or it would take the text along.
        UnparsedCase{"AfterTheLastFieldABareValue", "@misc{a, year = 1990, % last\n}\n",
                     "@MISC{a,\n  year = 1990,\n  % last\n}\n"},
        UnparsedCase{"BeforeEveryField", "@misc{a, % first\n  title = {T}}\n",
                     "@MISC{a,\n  % first\n  title = {T}\n}\n"},
        UnparsedCase{"TabsAndABraceGroupOverLines",
                     "@misc{a,\n  title = {T},\n  %\tsee {the\n    other} note\n}\n",
                     "@MISC{a,\n  title = {T},\n  %\tsee {the\n  other} note\n}\n"},
        // The field after it is gone (emptied in the editor, say): the text stays where it was.
        UnparsedCase{"OnlyUnparsedText", "@misc{a,\n  stray words\n}\n",
                     "@MISC{a,\n  stray words\n}\n"}),
    [](const auto& info) { return std::string(info.param.name); });

struct Read {
  std::string type, key;
  Slots slots;  // sorted: the writer puts fields in table order
  bool operator==(const Read&) const = default;
};

void PrintTo(const Read& r, std::ostream* out) {
  *out << r.type << " " << r.key << " (" << r.slots.size() << " fields)";
}

// Runs of blanks in a value come out as one blank; nothing else may change.
std::string CollapseBlanks(std::string value) {
  value.erase(
      std::unique(value.begin(), value.end(), [](char a, char b) { return a == ' ' && b == ' '; }),
      value.end());
  return value;
}

Read Summary(const Entry& entry) {
  Read read{entry.entryType, entry.key, SlotsOf(entry)};
  for (auto& slot : read.slots)
    slot.second = CollapseBlanks(slot.second);
  std::sort(read.slots.begin(), read.slots.end());
  return read;
}

struct RoundTripCase {
  const char* name;
  const char* file;
  FieldDelimiter delimiter;
  std::string lineEnd;
  std::size_t entries;
  // The code page of files that are not UTF-8.
  text::Encoding legacy = text::Encoding::kCp1252;
};

class WriterRoundTrip : public WriterTest, public ::testing::WithParamInterface<RoundTripCase> {};

// Every entry of a real bibliography, written and read back in the file's encoding, gives the
// same type, key, field names and values.
TEST_P(WriterRoundTrip, EntriesReadBackUnchanged) {
  context.fieldDelimit = GetParam().delimiter;
  const fs::path file = fs::path(QUARTO_TEST_DATA_DIR) / "corpus" / GetParam().file;
  const EncodingSetting setting{.legacy = GetParam().legacy};
  const text::Encoding encoding = DetectFileEncoding(file.string(), setting);
  context.encoding = encoding;
  fields.Clear();
  for (const char* name : {"author", "title", "journal", "year"}) {
    fields.Append(FieldDefinition{.name = name, .author = std::string(name) == "author"});
  }
  fields.MarkAllDeclared();

  testing::TempDir dir;
  const std::string written = (dir.Path() / "written.bib").string();
  FileSink sink(GetParam().lineEnd);
  ASSERT_TRUE(sink.Open(written, /*append=*/false));
  std::vector<Read> original;
  std::int64_t total = 0;
  ForEachEntry(
      file, fields,
      [&](const Entry& entry) {
        original.push_back(Summary(entry));
        std::int64_t bytes = 0;
        EXPECT_TRUE(
            WriteEntry(sink, entry, FieldSelection::All(), EntryForm::kBibTeX, context, bytes));
        total += bytes;
      },
      encoding);
  ASSERT_TRUE(sink.Close());
  ASSERT_EQ(original.size(), GetParam().entries);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(total, static_cast<std::int64_t>(fs::file_size(written)));

  // What was written is in the file's encoding still.
  EXPECT_EQ(DetectFileEncoding(written, setting), encoding);
  std::vector<Read> back;
  ForEachEntry(
      written, fields, [&](const Entry& entry) { back.push_back(Summary(entry)); }, encoding);
  EXPECT_EQ(back, original);

  const std::string text = testing::TempDir::Read(written);
  const auto crlf = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r'));
  const auto lf = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  EXPECT_EQ(crlf, GetParam().lineEnd == "\r\n" ? lf : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriterRoundTrip,
    ::testing::Values(
        RoundTripCase{"XamplBraces", "xampl.bib", FieldDelimiter::kBraces, "\n", 36},
        RoundTripCase{"XamplQuotesCrLf", "xampl.bib", FieldDelimiter::kQuotes, "\r\n", 36},
        RoundTripCase{"BiblatexExamples", "biblatex-examples.bib", FieldDelimiter::kQuotes, "\n",
                      92},
        RoundTripCase{"IEEEExample", "IEEEexample.bib", FieldDelimiter::kBraces, "\n", 72},
        RoundTripCase{"Texjourn", "texjourn.bib", FieldDelimiter::kQuotes, "\n", 68},
        RoundTripCase{"Dtk", "dtk-bibliography.bib", FieldDelimiter::kBraces, "\r\n", 1706},
        RoundTripCase{"PsychoLatin1", "psycho-dipl-latin1.bib", FieldDelimiter::kBraces, "\n", 2},
        RoundTripCase{"TipaLatin1", "tipa-de-latin1.bib", FieldDelimiter::kQuotes, "\n", 17},
        RoundTripCase{"GostCp1251", "gost-ex24-cp1251.bib", FieldDelimiter::kBraces, "\n", 2,
                      text::Encoding::kCp1251}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quarto::store

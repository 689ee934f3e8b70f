/*
 * Tests that splicing an edited entry back into its source text rewrites only the bytes the edit
 * touched and keeps the file's own layout. Each test reads the text with ReadEntryText, applies an
 * Edit to a copy of that entry, and gives the text, both entries, the reading settings and the
 * write context to SplicedEntryText. Table-driven cases compare the spliced text byte for byte.
 * Refusal cases check the fallback reason and that no text comes back. The last tests cover
 * characters the encoding cannot hold, the writer's translation and brace repair, and a layout
 * that does not match the entries. Encodings and hooks are set on the fixture's shared reading and
 * context before Splice is called, because Splice reads and writes with those same settings.
 */
#include "store/entry_splice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace quarto::store {
namespace {

using Edit = std::function<void(Entry&)>;

// Changes every parsed slot with this name and skips unparsed slots such as comment lines. If the
// name is repeated, every copy changes. If the name is absent, the entry is left as it was.
Edit SetValue(std::string name, std::string value) {
  return [name = std::move(name), value = std::move(value)](Entry& entry) {
    for (EntrySlot& slot : entry.slots) {
      if (!slot.unparsed && slot.name == name) slot.value = value;
    }
  };
}

// The new slot goes after every existing slot, so the splice has to place it after the entry's
// last field.
Edit AddField(std::string name, std::string value) {
  return [name = std::move(name), value = std::move(value)](Entry& entry) {
    entry.slots.push_back(EntrySlot{.name = name, .value = value});
  };
}

// Erases every parsed slot with this name. Unparsed slots stay, even if their name is the same.
Edit RemoveField(std::string name) {
  return [name = std::move(name)](Entry& entry) {
    std::erase_if(entry.slots,
                  [&name](const EntrySlot& slot) { return !slot.unparsed && slot.name == name; });
  };
}

Edit SetKey(std::string key) {
  return [key = std::move(key)](Entry& entry) { entry.key = key; };
}

Edit SetType(std::string type) {
  return [type = std::move(type)](Entry& entry) { entry.entryType = type; };
}

// Runs the edits in order on one entry. For example, RemoveField("year") followed by AddField puts
// the new field where the removed last field was.
Edit Both(Edit first, Edit second) {
  return [first = std::move(first), second = std::move(second)](Entry& entry) {
    first(entry);
    second(entry);
  };
}

// A declared vocabulary, the reading and writing settings of one file, and an entry's text read
// by the real reader, edited, and spliced.
class EntrySpliceTest : public ::testing::Test {
 protected:
  // Only author is flagged as an author field. MarkAllDeclared makes all six names declared before
  // any text is read.
  EntrySpliceTest() {
    for (const char* name : {"author", "title", "journal", "year", "note", "publisher"}) {
      fields.Append(FieldDefinition{.name = name, .author = std::string(name) == "author"});
    }
    fields.MarkAllDeclared();
  }

  // Reading and writing must use the same encoding, or the bytes written back would not match the
  // bytes that were read.
  void UseEncoding(text::Encoding encoding) {
    reading.encoding = encoding;
    context.encoding = encoding;
  }

  // Both the entry as read and the edited copy are passed, so the splice can tell which slots
  // differ and leave the rest of the text alone.
  SpliceResult Splice(std::string_view text, const Edit& edit) {
    const Entry before = ReadEntryText(text, reading);
    Entry after = before;
    edit(after);
    return SplicedEntryText(text, before, after, reading, context);
  }

  FieldTable fields;
  EntryTextReading reading{fields};
  WriteContext context{fields};
};

// The encoding defaults to UTF-8; only the 8-bit cases override it.
struct SpliceCase {
  const char* name;
  std::string text;
  Edit edit;
  std::string expected;
  text::Encoding encoding = text::Encoding::kUtf8;
};

// Makes gtest print the case's name instead of dumping the struct's bytes.
void PrintTo(const SpliceCase& c, std::ostream* out) {
  *out << c.name;
}

class EntrySpliceCases : public EntrySpliceTest,
                         public ::testing::WithParamInterface<SpliceCase> {};

TEST_P(EntrySpliceCases, ChangesOnlyTheEditedBytes) {
  const SpliceCase& c = GetParam();
  UseEncoding(c.encoding);
  const SpliceResult result = Splice(c.text, c.edit);
  // On a refusal, the failure message shows the fallback reason and its detail.
  ASSERT_TRUE(result.Spliced()) << DescribeFallback(result.fallback) << ": " << result.detail;
  EXPECT_EQ(result.text, c.expected);
}

// Names are padded so the "=" signs line up, the year is a bare number, and the last field ends
// with a comma.
const std::string kAligned =
    "@article{knuth84,\n"
    "  author  = {Donald Knuth},\n"
    "  title   = {Literate Programming},\n"
    "  year    = 1984,\n"
    "}";

const std::string kPlain =
    "@Article{key,\n"
    "  author = {A. Author},\n"
    "  title = {Old},\n"
    "  year = {1990}\n"
    "}";

const std::string kOneLine = "@misc{k, title = {A}, year = 1994, note = {n}}";

const std::string kQuoted =
    "@book{q,\n"
    "\ttitle = \"Quoted Title\",\n"
    "\tpublisher = \"Pub\"\n"
    "}";

const std::string kConcatenated =
    "@article{cat,\n"
    "  journal = jnl # \" Letters\",\n"
    "  year = 2000\n"
    "}";

const std::string kCrLf =
    "@article{crlf,\r\n"
    "  title = {T},\r\n"
    "  year = {2000}\r\n"
    "}";

const std::string kComment =
    "@article{c,\n"
    "  title = {T},\n"
    "  % a remark\n"
    "  year = {2000},\n"
    "}";

const std::string kMultiLine =
    "@article{m,\n"
    "  title = {A long title that goes on\n"
    "           over two lines},\n"
    "  year = {2001}\n"
    "}";

const std::string kBlankHeader =
    "@article {k,\n"
    "  title = {T}\n"
    "}";

const std::string kParentheses =
    "@misc(p,\n"
    "  title = {A}\n"
    ")";

const std::string kLatin1 =
    "@article{l,\n"
    "  title = {Caf\xE9},\n"
    "  note = {x}\n"
    "}";

// The expectations show the splice copying the file's style. A new value of digits stays bare
// where the old one was bare (1985) and gets braces otherwise ("about 1984"), while a braced
// number keeps its braces. An added field copies the indentation, the "=" column, quotes or
// braces, the trailing comma and the case of existing names (Title gives Year, TITLE gives YEAR).
// Removing a last field that has no trailing comma also removes the comma before it. A new type
// copies the old type's capitals (Article gives Inproceedings).
const SpliceCase kEntrySpliceCases[] = {
    // Aligned "=", trailing comma.
    {"AlignedValue", kAligned, SetValue("title", "Structured Programming"),
     "@article{knuth84,\n"
     "  author  = {Donald Knuth},\n"
     "  title   = {Structured Programming},\n"
     "  year    = 1984,\n"
     "}"},
    {"AlignedAdd", kAligned, AddField("note", "Draft"),
     "@article{knuth84,\n"
     "  author  = {Donald Knuth},\n"
     "  title   = {Literate Programming},\n"
     "  year    = 1984,\n"
     "  note    = {Draft},\n"
     "}"},
    {"AlignedRemove", kAligned, RemoveField("title"),
     "@article{knuth84,\n"
     "  author  = {Donald Knuth},\n"
     "  year    = 1984,\n"
     "}"},
    {"AlignedRemoveLast", kAligned, RemoveField("year"),
     "@article{knuth84,\n"
     "  author  = {Donald Knuth},\n"
     "  title   = {Literate Programming},\n"
     "}"},
    {"AlignedKey", kAligned, SetKey("knuth1984"),
     "@article{knuth1984,\n"
     "  author  = {Donald Knuth},\n"
     "  title   = {Literate Programming},\n"
     "  year    = 1984,\n"
     "}"},
    {"AlignedType", kAligned, SetType("book"),
     "@book{knuth84,\n"
     "  author  = {Donald Knuth},\n"
     "  title   = {Literate Programming},\n"
     "  year    = 1984,\n"
     "}"},
    {"AlignedNumberBecomesText", kAligned, SetValue("year", "about 1984"),
     "@article{knuth84,\n"
     "  author  = {Donald Knuth},\n"
     "  title   = {Literate Programming},\n"
     "  year    = {about 1984},\n"
     "}"},
    {"AlignedNumberStaysBare", kAligned, SetValue("year", "1985"),
     "@article{knuth84,\n"
     "  author  = {Donald Knuth},\n"
     "  title   = {Literate Programming},\n"
     "  year    = 1985,\n"
     "}"},

    // One field per line, no trailing comma, a capitalised type.
    {"PlainNumberKeepsBraces", kPlain, SetValue("year", "1991"),
     "@Article{key,\n"
     "  author = {A. Author},\n"
     "  title = {Old},\n"
     "  year = {1991}\n"
     "}"},
    {"PlainAdd", kPlain, AddField("note", "X"),
     "@Article{key,\n"
     "  author = {A. Author},\n"
     "  title = {Old},\n"
     "  year = {1990},\n"
     "  note = {X}\n"
     "}"},
    {"PlainRemoveLastTakesTheCommaBefore", kPlain, RemoveField("year"),
     "@Article{key,\n"
     "  author = {A. Author},\n"
     "  title = {Old}\n"
     "}"},
    {"PlainRemoveFirst", kPlain, RemoveField("author"),
     "@Article{key,\n"
     "  title = {Old},\n"
     "  year = {1990}\n"
     "}"},
    {"PlainTypeKeepsItsCase", kPlain, SetType("inproceedings"),
     "@Inproceedings{key,\n"
     "  author = {A. Author},\n"
     "  title = {Old},\n"
     "  year = {1990}\n"
     "}"},
    {"PlainRemoveLastAndAdd", kPlain, Both(RemoveField("year"), AddField("note", "N")),
     "@Article{key,\n"
     "  author = {A. Author},\n"
     "  title = {Old},\n"
     "  note = {N}\n"
     "}"},

    // Several fields on the header's line.
    {"OneLineValue", kOneLine, SetValue("year", "1995"),
     "@misc{k, title = {A}, year = 1995, note = {n}}"},
    {"OneLineAdd", kOneLine, AddField("author", "B. Writer"),
     "@misc{k, title = {A}, year = 1994, note = {n}, author = {B. Writer}}"},
    {"OneLineRemoveMiddle", kOneLine, RemoveField("year"), "@misc{k, title = {A}, note = {n}}"},
    {"OneLineRemoveLast", kOneLine, RemoveField("note"), "@misc{k, title = {A}, year = 1994}"},
    {"OneLineRemoveFirst", kOneLine, RemoveField("title"), "@misc{k, year = 1994, note = {n}}"},
    {"OneLineKey", kOneLine, SetKey("k2"), "@misc{k2, title = {A}, year = 1994, note = {n}}"},

    // Quotes and tabs.
    {"QuotesStayQuotes", kQuoted, SetValue("title", "New Title"),
     "@book{q,\n"
     "\ttitle = \"New Title\",\n"
     "\tpublisher = \"Pub\"\n"
     "}"},
    {"AQuoteInsideNeedsBraces", kQuoted, SetValue("title", "Say \"hi\""),
     "@book{q,\n"
     "\ttitle = {Say \"hi\"},\n"
     "\tpublisher = \"Pub\"\n"
     "}"},
    {"QuotedAddTakesQuotesAndTabs", kQuoted, AddField("year", "in press"),
     "@book{q,\n"
     "\ttitle = \"Quoted Title\",\n"
     "\tpublisher = \"Pub\",\n"
     "\tyear = \"in press\"\n"
     "}"},

    // "#" concatenation: an unchanged concatenated value stays as it is.
    {"ConcatenatedOtherValue", kConcatenated, SetValue("year", "2001"),
     "@article{cat,\n"
     "  journal = jnl # \" Letters\",\n"
     "  year = 2001\n"
     "}"},
    {"ConcatenatedRemoved", kConcatenated, RemoveField("journal"),
     "@article{cat,\n"
     "  year = 2000\n"
     "}"},

    // CR LF line ends.
    {"CrLfValue", kCrLf, SetValue("title", "U"),
     "@article{crlf,\r\n"
     "  title = {U},\r\n"
     "  year = {2000}\r\n"
     "}"},
    {"CrLfAdd", kCrLf, AddField("note", "N"),
     "@article{crlf,\r\n"
     "  title = {T},\r\n"
     "  year = {2000},\r\n"
     "  note = {N}\r\n"
     "}"},
    {"CrLfRemove", kCrLf, RemoveField("title"),
     "@article{crlf,\r\n"
     "  year = {2000}\r\n"
     "}"},

    // A comment line inside the entry stays where it is.
    {"CommentRemoveBefore", kComment, RemoveField("title"),
     "@article{c,\n"
     "  % a remark\n"
     "  year = {2000},\n"
     "}"},
    {"CommentAdd", kComment, AddField("note", "N"),
     "@article{c,\n"
     "  title = {T},\n"
     "  % a remark\n"
     "  year = {2000},\n"
     "  note = {N},\n"
     "}"},
    {"CommentAfterTheLastFieldAdd",
     "@article{c,\n"
     "  title = {T},\n"
     "  % closing remark\n"
     "}",
     AddField("year", "2002"),
     "@article{c,\n"
     "  title = {T},\n"
     "  % closing remark\n"
     "  year = 2002,\n"
     "}"},

    // A value over several lines keeps its continuation indentation.
    {"MultiLineGrows", kMultiLine,
     SetValue("title",
              "A much longer title that now needs more room than the old one had and then "
              "some more words"),
     "@article{m,\n"
     "  title = {A much longer title that now needs more room than the old one had\n"
     "           and then some more words},\n"
     "  year = {2001}\n"
     "}"},
    {"MultiLineShrinks", kMultiLine, SetValue("title", "Short"),
     "@article{m,\n"
     "  title = {Short},\n"
     "  year = {2001}\n"
     "}"},
    {"MultiLineRemoved", kMultiLine, RemoveField("title"),
     "@article{m,\n"
     "  year = {2001}\n"
     "}"},
    {"TextOnLinesOfItsOwn",
     "@article{a,\n"
     "  abstract = {\n"
     "    Old text\n"
     "  },\n"
     "}",
     SetValue("abstract", "New text"),
     "@article{a,\n"
     "  abstract = {\n"
     "    New text\n"
     "  },\n"
     "}"},
    {"MultiLineOtherValue", kMultiLine, SetValue("year", "2002"),
     "@article{m,\n"
     "  title = {A long title that goes on\n"
     "           over two lines},\n"
     "  year = {2002}\n"
     "}"},

    // A header with blanks keeps them.
    {"BlankHeaderKey", kBlankHeader, SetKey("k2"),
     "@article {k2,\n"
     "  title = {T}\n"
     "}"},
    {"BlankHeaderType", kBlankHeader, SetType("book"),
     "@book {k,\n"
     "  title = {T}\n"
     "}"},
    {"CapitalsHeaderType", "@ARTICLE{K,\n  TITLE = {T}\n}", SetType("book"),
     "@BOOK{K,\n  TITLE = {T}\n}"},
    {"CapitalsAddedName", "@ARTICLE{K,\n  TITLE = {T}\n}", AddField("year", "2003"),
     "@ARTICLE{K,\n  TITLE = {T},\n  YEAR = 2003\n}"},

    {"CapitalisedAddedName", "@Book{K,\n  Title = {T},\n}", AddField("year", "2003"),
     "@Book{K,\n  Title = {T},\n  Year = 2003,\n}"},

    // Parentheses as the entry's delimiters.
    {"ParenthesesAdd", kParentheses, AddField("year", "2000"),
     "@misc(p,\n"
     "  title = {A},\n"
     "  year = 2000\n"
     ")"},
    {"ParenthesesValue", kParentheses, SetValue("title", "B"),
     "@misc(p,\n"
     "  title = {B}\n"
     ")"},

    // An 8-bit file: new values in its encoding, the others untouched.
    {"Latin1Value", kLatin1, SetValue("note", "Cr\xC3\xA8me"),
     "@article{l,\n"
     "  title = {Caf\xE9},\n"
     "  note = {Cr\xE8me}\n"
     "}",
     text::Encoding::kCp1252},
    {"Latin1ValueWithAccent", kLatin1, SetValue("title", "Caf\xC3\xA9 au lait"),
     "@article{l,\n"
     "  title = {Caf\xE9 au lait},\n"
     "  note = {x}\n"
     "}",
     text::Encoding::kCp1252},
};

// Each instance is named after its case, so a failure names the layout and the edit.
INSTANTIATE_TEST_SUITE_P(Styles, EntrySpliceCases, ::testing::ValuesIn(kEntrySpliceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An edit that changes nothing must return the input unchanged for every layout. The 8-bit text is
// left out because the fixture reads as UTF-8 here.
TEST_F(EntrySpliceTest, NothingChangedGivesTheTextBack) {
  for (const std::string& text : {kAligned, kPlain, kOneLine, kQuoted, kConcatenated, kCrLf,
                                  kComment, kMultiLine, kBlankHeader, kParentheses}) {
    const SpliceResult result = Splice(text, [](Entry&) {});
    ASSERT_TRUE(result.Spliced()) << text;
    EXPECT_EQ(result.text, text);
  }
}

struct FallbackCase {
  const char* name;
  std::string text;
  Edit edit;
  SpliceFallback reason;
};

void PrintTo(const FallbackCase& c, std::ostream* out) {
  *out << c.name;
}

class EntrySpliceFallbacks : public EntrySpliceTest,
                             public ::testing::WithParamInterface<FallbackCase> {};

// A refusal returns empty text, so the caller must write the entry in the writer's own layout
// instead.
TEST_P(EntrySpliceFallbacks, FallBackToTheWritersLayout) {
  const FallbackCase& c = GetParam();
  const SpliceResult result = Splice(c.text, c.edit);
  EXPECT_EQ(result.fallback, c.reason) << DescribeFallback(result.fallback);
  EXPECT_TRUE(result.text.empty());
}

// Refusals covered: a changed value that uses "#" or has text after its group; a name given twice;
// a header the reader had to repair (key on the next line, or no comma after it); no closer; a
// field added to an entry that has no field to follow; a changed unparsed slot; and a result that
// reads back differently.
const FallbackCase kEntrySpliceFallbacks[] = {
    {"ChangedConcatenation", kConcatenated, SetValue("journal", "Other"),
     SpliceFallback::kConcatenatedChanged},
    {"ChangedTextAfterItsGroup", "@misc{k,\n  title = {A} more,\n}", SetValue("title", "B"),
     SpliceFallback::kConcatenatedChanged},
    {"NameTwice", "@misc{k,\n  note = {a},\n  note = {b}\n}", SetValue("note", "c"),
     SpliceFallback::kDuplicateName},
    {"KeyOnTheNextLine", "@misc{\n  k,\n  title = {A}\n}", SetValue("title", "B"),
     SpliceFallback::kHeaderRepaired},
    {"KeyWithoutItsComma", "@misc{k\n  title = {A}\n}", SetValue("title", "B"),
     SpliceFallback::kHeaderRepaired},
    {"NoCloser", "@misc{k,\n  title = {A},\n", SetValue("title", "B"),
     SpliceFallback::kCloserMissing},
    {"AddedToAnEntryWithoutFields", "@misc{k}", AddField("title", "A"),
     SpliceFallback::kNoFieldToFollow},
    {"CommentChanged", kComment,
     [](Entry& entry) {
       // Only the comment line's unparsed slot changes; the parsed fields stay as they were.
       for (EntrySlot& slot : entry.slots) {
         if (slot.unparsed) slot.value = "% another remark";
       }
     },
     SpliceFallback::kUnparsedChanged},
    // The splice writes the line end into the value; read back, it is a blank.
    {"ReadBackDiffers", kPlain, SetValue("title", "two\nlines"), SpliceFallback::kReadBackDiffers},
};

INSTANTIATE_TEST_SUITE_P(Refusals, EntrySpliceFallbacks, ::testing::ValuesIn(kEntrySpliceFallbacks),
                         [](const auto& info) { return std::string(info.param.name); });

// Code page 1252 cannot hold U+4E2D, so the splice first refuses with the field name as detail and
// reports the character and the entry key. Then, with a TeX fallback set, a character that has a
// command is written as that command instead.
TEST_F(EntrySpliceTest, ACharacterTheFileCannotHoldIsToldOrBecomesItsTexCommand) {
  UseEncoding(text::Encoding::kCp1252);
  std::vector<char32_t> told;
  std::vector<std::string> toldKeys;  // the entry each refusal names
  // Captures by reference so the test can check what was reported after Splice returns.
  context.tellUnencodable = [&](const text::Unencodable& failure, std::string_view key) {
    told.push_back(failure.character);
    toldKeys.emplace_back(key);
  };
  const SpliceResult result = Splice(kLatin1, SetValue("note", "\xE4\xB8\xAD"));
  EXPECT_EQ(result.fallback, SpliceFallback::kUnencodable);
  EXPECT_EQ(result.detail, "note");
  EXPECT_EQ(told, std::vector<char32_t>{U'\u4E2D'});
  EXPECT_EQ(toldKeys, std::vector<std::string>{"l"});

  // With the TeX fallback the character is written as its command, as the writer writes it,
  // and the translation in reads it back as the character.
  reading.translateIn = [](std::string& value, bool) {
    const std::size_t at = value.find("{\\H o}");
    if (at != std::string::npos) value.replace(at, 6, "\xC5\x91");
  };
  // Gives a command only for U+0151. Any other character still has no fallback and is refused.
  context.texFallback = [](char32_t character) -> std::optional<std::string> {
    if (character == U'\u0151') return "{\\H o}";
    return std::nullopt;
  };
  // The command is written inside the value's own braces, giving doubled braces.
  EXPECT_EQ(Splice(kLatin1, SetValue("note", "\xC5\x91")).text,
            "@article{l,\n  title = {Caf\xE9},\n  note = {{\\H o}}\n}");
}

TEST_F(EntrySpliceTest, NewValuesTakeTheWritersPathOut) {
  // Accent translation out and the brace repair with its question, as WriteEntry does them.
  context.translateOut = [](std::string& value, bool) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (value.compare(i, 2, "\xC3\xA9") == 0) {
        out += "{\\'e}";
        ++i;
      } else {
        out += value[i];
      }
    }
    value = out;
  };
  std::vector<std::string> asked;
  // Records each question's text and answers yes, which lets the writer repair the value.
  context.askButtons = [&asked](std::string_view text, std::string_view, std::string_view,
                                std::string_view) {
    asked.emplace_back(text);
    return true;
  };
  // Read back without the translation in, the accent command is what the entry holds.
  reading.translateIn = [](std::string& value, bool) {
    const std::size_t at = value.find("{\\'e}");
    if (at != std::string::npos) value.replace(at, 5, "\xC3\xA9");
  };
  const std::string text = "@misc{k,\n  title = {A},\n  note = {n}\n}";
  EXPECT_EQ(Splice(text, SetValue("title", "Caf\xC3\xA9")).text,
            "@misc{k,\n  title = {Caf{\\'e}},\n  note = {n}\n}");
  // Translating the accent asks nothing; only an unbalanced brace prompts a question.
  EXPECT_TRUE(asked.empty());
  // Repaired after the writer's question, as the writer's layout would write it.
  EXPECT_EQ(Splice(text, SetValue("note", "a}b")).text,
            "@misc{k,\n  title = {A},\n  note = {ab}\n}");
  // Exactly one question was asked, and it carried the value before repair; "a}b" became "ab".
  EXPECT_EQ(asked, std::vector<std::string>{"a}b"});
}

// The layout is parsed from kPlain, but the entry gains a slot that the text does not hold.
// Passing that entry as both before and after makes the layout and the entry disagree, so the
// splice refuses.
TEST_F(EntrySpliceTest, ALayoutThatIsNotTheReadersIsRefused) {
  const EntryLayout layout = ParseEntryLayout(kPlain);
  Entry before = ReadEntryText(kPlain, reading);
  before.slots.push_back(EntrySlot{.name = "note", .value = "n"});
  const SpliceResult result = SpliceEditedEntry(kPlain, layout, before, before, context);
  EXPECT_EQ(result.fallback, SpliceFallback::kLayoutDisagrees);
}

}  // namespace
}  // namespace quarto::store

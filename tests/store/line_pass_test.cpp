// The header-only scan passes many lines at once where reading them one by one would change
// nothing but the line count: it must arrive at every entry exactly where the line-by-line scan
// arrives, with the SSE2 and the portable way alike, on real files, generated ones and random
// pieces.
#include "store/line_pass.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "generated_file.h"
#include "store/bib_file_set.h"
#include "store/corpus_files.h"
#include "store/entry_filter.h"
#include "store/entry_type_table.h"
#include "store/field_table.h"
#include "store/header_line.h"
#include "store/reader.h"
#include "store/reading_state.h"
#include "store/scanner.h"
#include "support/recording_messages.h"
#include "support/temp_dir.h"

namespace quarto::store {
namespace {

constexpr LinePass kFastWays[] = {LinePass::kPortable, LinePass::kSse2};

const char* Name(LinePass how) {
  switch (how) {
    case LinePass::kLineByLine:
      return "line by line";
    case LinePass::kPortable:
      return "portable";
    case LinePass::kSse2:
      return "SSE2";
  }
  return "?";
}

// What one pass over a piece of text went over.
struct PassCase {
  const char* name;
  enum Kind { kGroup, kFields, kBetweenEntries } kind;
  std::string text;
  int depth;  // the open group's depth (kGroup)
  bool quoted;
  std::int32_t lines;
  int depthAfter;
};

void PrintTo(const PassCase& c, std::ostream* out) {
  *out << c.name;
}

class LinePassCases : public ::testing::TestWithParam<PassCase> {};

TEST_P(LinePassCases, PassesTheLinesThatChangeNothingElse) {
  const PassCase& c = GetParam();
  for (const LinePass how : kFastWays) {
    int depth = c.depth;
    LinesPassed passed;
    switch (c.kind) {
      case PassCase::kGroup:
        passed = PassGroupLines(c.text, depth, c.quoted, how);
        break;
      case PassCase::kFields:
        passed = PassFieldLines(c.text, how);
        break;
      case PassCase::kBetweenEntries:
        passed = PassLinesWithoutAt(c.text, how);
        break;
    }
    EXPECT_EQ(passed.lines, c.lines) << Name(how);
    EXPECT_EQ(depth, c.depthAfter) << Name(how);
    // Whole lines only, the last of them beginning where the pass says.
    if (passed.lines > 0) {
      ASSERT_LE(passed.bytes, c.text.size());
      EXPECT_EQ(c.text[passed.bytes - 1], '\n') << Name(how);
      EXPECT_TRUE(passed.lastLineStart == 0 || c.text[passed.lastLineStart - 1] == '\n');
      EXPECT_EQ(c.text.find('\n', passed.lastLineStart), passed.bytes - 1) << Name(how);
    } else {
      EXPECT_EQ(passed.bytes, 0U);
    }
    // Looking at lines one by one passes nothing.
    int unchanged = c.depth;
    EXPECT_EQ(PassGroupLines(c.text, unchanged, c.quoted, LinePass::kLineByLine).lines, 0);
  }
}

// Lines long enough that braces fall on both sides of the sixteen-character steps.
const std::string kLong = "a long line of plain words that spans several steps of sixteen";

INSTANTIATE_TEST_SUITE_P(
    LinePass, LinePassCases,
    ::testing::Values(
        PassCase{"GroupStaysOpen", PassCase::kGroup,
                 "  one {two} three\n" + kLong + " {x}\n\n  four\nrest", 1, false, 4, 1},
        PassCase{"GroupDeepensAcrossLines", PassCase::kGroup, kLong + " {\n{{ x\n} y\nz", 1, false,
                 3, 3},
        PassCase{"StopsBeforeTheLineThatClosesIt", PassCase::kGroup,
                 "  one\n  two} tail\n  three\n", 1, false, 1, 1},
        PassCase{"EscapedBracesDoNotCount", PassCase::kGroup,
                 "a \\} b \\{ c\n" + kLong + "\\\\\\}\nx", 1, false, 2, 1},
        PassCase{"EvenBackslashesLeaveTheBrace", PassCase::kGroup, "a \\\\} b\nx\n", 2, false, 1,
                 1},
        PassCase{"StopsBeforeAnAtAtALineStart", PassCase::kGroup, "one\n \t@misc{b,\nthree\n", 1,
                 false, 1, 1},
        PassCase{"AnAtInsideALineIsText", PassCase::kGroup, "mail me@example.org\nx\n", 1, false, 1,
                 1},
        PassCase{"NeverTheLastLine", PassCase::kGroup, "one\ntwo\n", 1, false, 1, 1},
        PassCase{"QuoteClosesAtDepthOne", PassCase::kGroup, "one\ntwo \" three\nx\n", 1, true, 1,
                 1},
        PassCase{"QuoteInsideBracesIsText", PassCase::kGroup, "{ \" }\n" + kLong + "\nx", 1, true,
                 2, 1},
        PassCase{"BraceClosesAQuotedGroup", PassCase::kGroup, "one\n}\nx\n", 1, true, 1, 1},
        PassCase{"CrLfLines", PassCase::kGroup, "one {\r\ntwo\r\nx", 1, false, 2, 2},
        PassCase{"FieldLines", PassCase::kFields,
                 "  title = {A {nested} title},\n\tyear\t=\t\"1994\" ,\t\n\n  \r\n  abstract = {" +
                     kLong + "},\r\n}\n",
                 0, false, 5, 0},
        PassCase{"FieldOverLinesStops", PassCase::kFields, "  a = {x},\n  b = {open\n  c}\n", 0,
                 false, 1, 0},
        PassCase{"FieldWithoutCommaStops", PassCase::kFields, "  a = {x},\n  b = {x}\n}\n", 0,
                 false, 1, 0},
        PassCase{"BareValues", PassCase::kFields, "  year = 1994,\n  month =\tnov\t,\n}\n", 0,
                 false, 2, 0},
        PassCase{"ConcatenationStops", PassCase::kFields, "  month = nov # \" 1\",\n}\n", 0, false,
                 0, 0},
        PassCase{"ValueOverLines", PassCase::kFields,
                 "  abstract = {one\n\n  two {x}\n  three},\n  b = \"x\n y\",\n}\n", 0, false, 6,
                 0},
        PassCase{"ValueOverLinesStopsAtAnAt", PassCase::kFields,
                 "  a = {one\n @misc{b,\n  c},\n}\n", 0, false, 0, 0},
        PassCase{"TextAfterTheCommaStops", PassCase::kFields, "  a = {x}, b = {y},\n}\n", 0, false,
                 0, 0},
        PassCase{"CommaFirstStops", PassCase::kFields, ", a = {x},\n}\n", 0, false, 0, 0},
        PassCase{"HeaderLikeNameStops", PassCase::kFields, "  @a = {x},\n}\n", 0, false, 0, 0},
        PassCase{"StrayCarriageReturnStops", PassCase::kFields, "  a = {x},\r \n}\n", 0, false, 0,
                 0},
        PassCase{"EscapedCloserKeepsTheGroupOpen", PassCase::kFields, "  a = {x\\},\n}\n", 0, false,
                 0, 0},
        PassCase{"QuotedValueClosedByItsQuote", PassCase::kFields, "  a = \"x {\"} y\",\n}\n", 0,
                 false, 1, 0},
        PassCase{"BetweenEntries", PassCase::kBetweenEntries,
                 "\n% comment @misc{x}\n  \t\r\n text\n  @article{a,\n", 0, false, 4, 0},
        PassCase{"BetweenEntriesNeverTheLastLine", PassCase::kBetweenEntries, "one\ntwo\n", 0,
                 false, 1, 0}));

// With a test of names, field lines are passed only while their names pass it: the pass stops
// before the first line of a field whose name does not, however many lines it has.
TEST(LinePassNamesTest, StopsBeforeAFieldWhoseNameIsKept) {
  const FieldNameTest notAuthor = [](std::string_view name) {
    return name != "author" && name != "Author";
  };
  const struct {
    const char* name;
    std::string text;
    std::int32_t lines;
  } cases[] = {
      {"BeforeTheKeptField", "  title = {T},\n\n  year = 1994,\n  author = {A},\n}\n", 3},
      {"KeptFieldFirst", "  Author = {A},\n  title = {T},\n}\n", 0},
      {"OverLinesUpToIt", "  abstract = {one\n  two},\n  author = \"A\",\n}\n", 2},
      {"NoneKept", "  title = {T},\n  note = {N},\n}\n", 2},
  };
  for (const auto& c : cases) {
    for (const LinePass how : kFastWays) {
      EXPECT_EQ(PassFieldLines(c.text, how, &notAuthor).lines, c.lines)
          << c.name << ", " << Name(how);
    }
  }
}

// The pass to the next header goes over whatever stands before a header line, "@" lines that are
// no header among it, and gives up at an "@" inside a line, where an entry's closer may stand
// before it, and where the text shows no whole header line.
TEST(LinePassToHeaderTest, PassesUpToTheNextHeaderLineOrGivesUp) {
  EntryTypeTable types;
  for (const char* type : {"article", "misc"}) {
    types.Append(EntryTypeDefinition{.name = type, .fields = {}});
  }
  const HeaderTest isHeader = [&types](std::string_view fromAt) {
    return IsEntryHeader(fromAt, types);
  };
  const struct {
    const char* name;
    std::string text;
    bool found;
    std::int32_t lines;
  } cases[] = {
      {"OverFieldsAndBlankLines", "  title = {x},\n}\n\n@article{next,\n", true, 3},
      {"RightAfterTheHeader", "@misc{next,\n", true, 0},
      {"AfterBlanksAndTabs", "}\n  \t@Article {next,\n", true, 1},
      {"OverAnAtLineThatIsNoHeader", "}\n@string{s = {x}}\n@ note\n@article{n,\n", true, 3},
      {"CarriageReturns", "}\r\n\r\n@article{n,\r\n", true, 2},
      {"AtInsideALine", "  note = {a@b},\n}\n@article{n,\n", false, 0},
      {"HeaderAfterTheCloser", "  title = {x}} @article{n,\n@misc{m,\n", false, 0},
      {"HeaderLineNotWhole", "}\n@article{n,", false, 0},
      {"NoHeader", "}\n% the end\n", false, 0},
  };
  for (const auto& c : cases) {
    for (const LinePass how : kFastWays) {
      const LinesToHeader ahead = PassToNextHeader(c.text, how, isHeader);
      EXPECT_EQ(ahead.found, c.found) << c.name << ", " << Name(how);
      EXPECT_EQ(ahead.passed.lines, c.lines) << c.name << ", " << Name(how);
      if (c.found) {
        // The pass ends with a line, before the header's "@".
        const std::size_t passed = ahead.passed.bytes;
        EXPECT_TRUE(passed == 0 || c.text[passed - 1] == '\n') << c.name << ", " << Name(how);
        EXPECT_EQ(c.text[c.text.find_first_not_of(" \t", passed)], '@') << c.name;
      }
    }
    EXPECT_FALSE(PassToNextHeader(c.text, LinePass::kLineByLine, isHeader).found) << c.name;
  }
}

// Where a walk through a file arrived at each entry.
struct Step {
  std::uint32_t position = 0;
  std::int32_t lineNumber = 0;
  std::string header;
  std::optional<std::uint64_t> headerLineOffset;
  std::string key;

  bool operator==(const Step&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Step& s) {
  return out << "{@" << s.position << " line " << s.lineNumber << " offset "
             << (s.headerLineOffset ? std::to_string(*s.headerLineOffset) : "-") << " key " << s.key
             << ": " << s.header << "}";
}

// Steps through `path` as Goto lAst and Count do, reading headers only: one number at a time,
// or `stride` numbers a step, which passes the bodies of the entries in between unread.
std::vector<Step> Walk(const std::string& path, const EntryTypeTable& types, LinePass how,
                       std::uint32_t stride = 1) {
  FieldTable fields;
  ReadingState state;
  ReadContext context{state, fields};
  BibFileSet files;
  testing::RecordingMessages messages;
  Scanner scanner(files, context, types, messages);
  scanner.SetLinePass(how);
  files.File(1).fileName = path;
  Entry entry;
  scanner.RewindFiles(entry);
  const PassEveryEntry everyEntry;
  std::vector<Step> steps;
  for (;;) {
    const std::uint32_t before = entry.number;
    if (!scanner.LocateEntry(entry, before + stride, /*readFields=*/false, "", everyEntry) ||
        entry.number != before + stride) {
      break;
    }
    const auto place = scanner.CurrentHeaderLinePlace();
    steps.push_back({entry.position, entry.lineNumber, scanner.HeaderLine(),
                     place ? std::optional(place->lineOffset) : std::nullopt, entry.key});
  }
  return steps;
}

EntryTypeTable CorpusTypes() {
  EntryTypeTable types;
  for (const std::string& type : testing::kCorpusEntryTypes) {
    types.Append(EntryTypeDefinition{.name = type, .fields = {}});
  }
  return types;
}

// Every fast way arrives where the line-by-line scan arrives, stepping one entry at a time and
// three at a time; the count of entries found is returned.
std::size_t ExpectSameWalks(const std::string& path, const EntryTypeTable& types) {
  const std::vector<Step> plain = Walk(path, types, LinePass::kLineByLine);
  for (const LinePass how : kFastWays) {
    for (const std::uint32_t stride : {1U, 3U}) {
      const std::vector<Step> fast = Walk(path, types, how, stride);
      EXPECT_EQ(fast.size(), plain.size() / stride) << Name(how) << " in " << path;
      for (std::size_t i = 0; i < fast.size() && (i + 1) * stride <= plain.size(); ++i) {
        const Step& expected = plain[(i + 1) * stride - 1];
        if (fast[i] != expected) {
          ADD_FAILURE() << Name(how) << " by " << stride << " in " << path << " at entry "
                        << (i + 1) * stride << ": " << fast[i] << " instead of " << expected;
          break;
        }
      }
    }
  }
  return plain.size();
}

TEST(LinePassWalkTest, EveryCorpusFileWalksAsLineByLine) {
  const EntryTypeTable types = CorpusTypes();
  std::size_t entries = 0;
  for (const std::filesystem::path& path : testing::CorpusAndExtraBibFiles()) {
    entries += ExpectSameWalks(path.string(), types);
  }
  EXPECT_GT(entries, 1000U);
}

TEST(LinePassWalkTest, GeneratedFilesWalkAsLineByLine) {
  for (const bool realShaped : {false, true}) {
    for (const bool utf8 : {false, true}) {
      const bench::GeneratedFile file(
          bench::GeneratedFileShape{.entries = 400, .utf8Text = utf8, .realShaped = realShaped});
      ASSERT_GT(file.Bytes(), 0U);
      EntryTypeTable types;
      for (const char* type : bench::kTypes) {
        types.Append(EntryTypeDefinition{.name = type, .fields = {}});
      }
      EXPECT_EQ(ExpectSameWalks(file.Path(), types), file.Entries());
    }
  }
}

// Lines that put the rules to the test, joined at random: fields of every shape, groups over
// lines, escapes, quotes, "@" lines inside entries, stray carriage returns and blanks.
const std::vector<std::string> kPieces = {
    "@article{key,",
    "@misc(paren, title = \"T\")",
    "@book{",
    "  k2,",
    "@string{j = {J}}",
    "@comment{ x",
    "  title = {A {nested} title},",
    "  title = \"Quoted {with} braces\",",
    "  note = {escaped \\} brace},",
    "  note = {escaped \\\\} two},",
    "  abstract = {First line of a long value",
    "    goes on {deeper",
    "    and closes} here",
    "    closes the value}, year = 1990,",
    "    @ at the start of a line inside",
    "  @misc{inside, x = {y}},",
    "  year = 1994,",
    "  month = nov # \" 1\",",
    "}",
    ")",
    "} @book{next,",
    "  },",
    "",
    "   \t ",
    " \r",
    "% a comment with { brace",
    ", title = {T},",
    "  title = {T} ,  ",
    "  title = {T}\t,",
    "  title = {T}, extra",
    "  \"weird\" = {x},",
    "  a = {\"}\"},",
    "  b = \"{\\\"}\",",
    "  c = {\\\\{},",
    "  t=\"x\"},",
    "  q = {x}},",
    "  u = {x},\r ",
    "  author = {M{\\\"u}ller, J{\\\"{u}}rgen and Fran{\\c{c}}ois},",
};

std::string RandomText(std::mt19937& random) {
  const std::string alphabet = "ab {}\\\"@,=%\t)";
  std::string text;
  const std::size_t lines = 50 + random() % 4000;
  for (std::size_t i = 0; i < lines; ++i) {
    if (random() % 8 == 0) {
      const std::size_t length = random() % 90;
      for (std::size_t k = 0; k < length; ++k) {
        text += random() % 3 == 0 ? alphabet[random() % alphabet.size()] : 'w';
      }
    } else {
      text += kPieces[random() % kPieces.size()];
    }
    text += random() % 5 == 0 ? "\r\n" : "\n";
  }
  if (random() % 6 == 0) text += "\x1a@misc{after, note = {never}}\n";
  if (random() % 3 == 0) text.pop_back();
  return text;
}

TEST(LinePassWalkTest, RandomPiecesWalkAsLineByLine) {
  EntryTypeTable types;
  for (const char* type : {"article", "misc", "book"}) {
    types.Append(EntryTypeDefinition{.name = type, .fields = {}});
  }
  testing::TempDir dir;
  std::mt19937 random(26);
  for (int n = 0; n < 60; ++n) {
    const std::string path = dir.Write("piece" + std::to_string(n) + ".bib", RandomText(random));
    ExpectSameWalks(path, types);
  }
}

}  // namespace
}  // namespace quarto::store

/*
 * Tests the fixed 7355-byte record a search Pattern is stored in, and the file loaders built on
 * it. EncodePattern and DecodePattern have to agree byte for byte. DecodePattern refuses a record
 * of the wrong size, or one whose program or field lists break the rules that CheckPattern applies
 * to an in-memory Pattern. LoadPatternFile decodes only the first record in a file and reads any
 * field-name lines that follow the record. LoadSortPatternFile wraps that loader: it reports one
 * fixed error message and leaves the caller's pattern as it was when loading fails.
 */
#include "search/pattern_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/recording_messages.h"
#include "support/temp_dir.h"

namespace quarto::search {
namespace {

using Layout = PatternRecordLayout;

// A 255-character text with every byte value from 1 up, so that 8-bit characters and the
// full length both go through.
std::string LongestText() {
  std::string text;
  for (int i = 1; i <= 255; ++i)
    text.push_back(static_cast<char>(i));
  // 255 is the most a text slot holds, because each slot is 256 bytes: one length byte followed by
  // up to 255 characters.
  return text;
}

// "1 2 AND 3 NOT OR" over: knuth in key or author; a text in the type; the longest text in
// fields 36, 2 and 3. Respecting case.
Pattern SamplePattern() {
  Pattern pattern;
  // Operators are negative int8 constants; in the record they appear as the bytes 254 (AND), 253
  // (NOT) and 255 (OR).
  pattern.program = {1, 2, Pattern::kAnd, 3, Pattern::kNot, Pattern::kOr};
  pattern.programLength = 6;
  pattern.termCount = 3;
  // Depth is what the postfix program leaves on its stack: 1 and 2 push two values, AND leaves
  // one, 3 makes two, NOT keeps two, and OR leaves one.
  pattern.depth = 1;
  pattern.active = true;
  pattern.ignoreCase = false;
  pattern.texts[0] = "knuth";
  pattern.fieldCounts[0] = 2;
  pattern.fieldLists[0][0] = Pattern::kKeyField;
  pattern.fieldLists[0][1] = 1;
  pattern.texts[1] = "Literate Programming";
  pattern.fieldCounts[1] = 1;
  pattern.fieldLists[1][0] = Pattern::kTypeField;
  pattern.texts[2] = LongestText();
  pattern.fieldCounts[2] = 3;
  pattern.fieldLists[2][0] = 36;
  pattern.fieldLists[2][1] = 2;
  pattern.fieldLists[2][2] = 3;
  return pattern;
}

// Comparing member by member makes a failure name the part that differs instead of reporting two
// whole patterns.
void ExpectSamePattern(const Pattern& actual, const Pattern& expected) {
  EXPECT_EQ(actual.program, expected.program);
  EXPECT_EQ(actual.fieldCounts, expected.fieldCounts);
  EXPECT_EQ(actual.texts, expected.texts);
  EXPECT_EQ(actual.fieldLists, expected.fieldLists);
  EXPECT_EQ(actual.fieldNames, expected.fieldNames);
  EXPECT_EQ(actual.programLength, expected.programLength);
  EXPECT_EQ(actual.termCount, expected.termCount);
  EXPECT_EQ(actual.depth, expected.depth);
  EXPECT_EQ(actual.active, expected.active);
  EXPECT_EQ(actual.ignoreCase, expected.ignoreCase);
}

// Viewing the record as a string lets whole records compare with EXPECT_EQ and lets a mismatch
// print as text.
std::string AsBytes(const PatternRecord& record) {
  return std::string(reinterpret_cast<const char*>(record.data()), record.size());
}

// Each differing byte is reported with its offset, so a layout slip shows exactly which slot
// moved.
TEST(PatternRecordTest, LaysOutEveryPartAtItsOffset) {
  // Written out by hand from the layout: term n's text at 50 + 256 (n - 1), its field list at
  // 6450 + 36 (n - 1); every other byte zero.
  PatternRecord expected{};
  const std::vector<std::uint8_t> program = {1, 2, 254, 3, 253, 255};
  std::copy(program.begin(), program.end(), expected.begin());
  // The field counts of terms 1 to 3 sit at bytes 25, 26 and 27, one byte per term.
  expected[25] = 2;
  expected[26] = 1;
  expected[27] = 3;
  // Each text slot starts with its length: 5 for "knuth" at byte 50, then the characters from byte
  // 51.
  expected[50] = 5;
  std::copy_n("knuth", 5, expected.begin() + 51);
  expected[306] = 20;
  std::copy_n("Literate Programming", 20, expected.begin() + 307);
  expected[562] = 255;
  const std::string longest = LongestText();
  std::copy(longest.begin(), longest.end(), expected.begin() + 563);
  // The key field is stored as code 0, so this byte equals the zero fill; the type field is stored
  // as 255 at 6486, the start of term 2's list (6450 + 36).
  expected[6450] = 0;
  expected[6451] = 1;
  expected[6486] = 255;
  // Term 3's list starts at 6450 + 2 × 36 = 6522.
  expected[6450 + 72] = 36;
  expected[6450 + 72 + 1] = 2;
  expected[6450 + 72 + 2] = 3;
  // The last five bytes hold programLength, termCount, depth, active and ignoreCase, in that
  // order.
  expected[7350] = 6;
  expected[7351] = 3;
  expected[7352] = 1;
  expected[7353] = 1;
  expected[7354] = 0;

  const PatternRecord record = EncodePattern(SamplePattern());
  // 25 program bytes + 25 field counts + 25 × 256 text bytes + 25 × 36 field codes + 5 trailing
  // bytes = 7355.
  EXPECT_EQ(record.size(), 7355u);
  for (std::size_t i = 0; i < record.size(); ++i) {
    if (record[i] != expected[i]) {
      ADD_FAILURE() << "byte " << i << " is " << int{record[i]} << ", expected "
                    << int{expected[i]};
    }
  }
}

// A default Pattern ignores case, so its record differs from all zeros only in that one byte.
TEST(PatternRecordTest, FreshPatternIsZeroButForIgnoreCase) {
  PatternRecord expected{};
  expected[Layout::kIgnoreCase] = 1;
  EXPECT_EQ(EncodePattern(Pattern{}), expected);
}

// Decoding and then re-encoding must give back the same bytes, not merely an equal pattern.
TEST(PatternRecordTest, RoundTripKeepsEveryByte) {
  const Pattern sample = SamplePattern();
  const PatternRecord record = EncodePattern(sample);
  const LoadedPattern decoded = DecodePattern(record);
  ASSERT_TRUE(decoded.Ok()) << decoded.reason;
  EXPECT_EQ(decoded.reason, "");
  ExpectSamePattern(decoded.pattern, sample);
  EXPECT_EQ(AsBytes(EncodePattern(decoded.pattern)), AsBytes(record));
}

// The 301-character text is cut to 255 'a's, its length byte becomes 255, and the final 'b' is
// dropped, so the write stays inside term 1's 256-byte slot.
TEST(PatternRecordTest, TextLongerThanARecordHoldsKeepsItsFirst255Characters) {
  Pattern pattern = SamplePattern();
  pattern.texts[0] = std::string(300, 'a') + "b";
  const PatternRecord record = EncodePattern(pattern);
  EXPECT_EQ(record[50], 255);
  const LoadedPattern decoded = DecodePattern(record);
  ASSERT_TRUE(decoded.Ok()) << decoded.reason;
  EXPECT_EQ(decoded.pattern.texts[0], std::string(255, 'a'));
  // The next term's text is untouched.
  EXPECT_EQ(decoded.pattern.texts[1], "Literate Programming");
}

// The flags are read as non-zero tests; this test compares no bytes after decoding.
TEST(PatternRecordTest, AnyNonZeroByteIsTrue) {
  PatternRecord record = EncodePattern(SamplePattern());
  record[Layout::kActive] = 7;
  record[Layout::kIgnoreCase] = 200;
  const LoadedPattern decoded = DecodePattern(record);
  ASSERT_TRUE(decoded.Ok()) << decoded.reason;
  EXPECT_TRUE(decoded.pattern.active);
  EXPECT_TRUE(decoded.pattern.ignoreCase);
}

// Any size other than 7355 gives kWrongSize, and the reason states the actual count, even for
// empty input.
TEST(PatternRecordTest, RefusesARecordOfAnyOtherSize) {
  const PatternRecord record = EncodePattern(SamplePattern());
  const std::vector<std::uint8_t> shorter(record.begin(), record.end() - 1);
  LoadedPattern decoded = DecodePattern(shorter);
  EXPECT_EQ(decoded.error, PatternFileError::kWrongSize);
  EXPECT_EQ(decoded.reason, "the record holds 7354 bytes instead of 7355");

  std::vector<std::uint8_t> longer(record.begin(), record.end());
  longer.push_back(0);
  decoded = DecodePattern(longer);
  EXPECT_EQ(decoded.error, PatternFileError::kWrongSize);
  EXPECT_EQ(decoded.reason, "the record holds 7356 bytes instead of 7355");

  decoded = DecodePattern({});
  EXPECT_EQ(decoded.error, PatternFileError::kWrongSize);
  EXPECT_EQ(decoded.reason, "the record holds 0 bytes instead of 7355");
}

// Each case damages the sample's record. problem is what CheckPattern reports for the same damage
// in memory; reason is the decoder's message.
struct DamageCase {
  std::string label;
  std::function<void(PatternRecord&)> damage;  // applied to the sample's record
  PatternCheck::Problem problem;
  std::string reason;
};

// Lets gtest name each instance by its label instead of dumping the struct.
void PrintTo(const DamageCase& c, std::ostream* os) {
  *os << c.label;
}

// Sets the program bytes and their count; the sample has three terms.
void SetProgram(PatternRecord& record, const std::vector<std::uint8_t>& tokens, int depth) {
  // Zeroes all 25 program slots so that no token of the sample stays behind the new, shorter
  // program.
  std::fill_n(record.begin(), 25, 0);
  std::copy(tokens.begin(), tokens.end(), record.begin());
  record[Layout::kProgramLength] = static_cast<std::uint8_t>(tokens.size());
  record[Layout::kDepth] = static_cast<std::uint8_t>(depth);
}

class PatternRecordDamageTest : public ::testing::TestWithParam<DamageCase> {};

// Each damage is checked twice: through DecodePattern on the bytes, and through CheckPattern on a
// Pattern rebuilt from them.
TEST_P(PatternRecordDamageTest, RefusesWithItsReason) {
  const DamageCase& c = GetParam();
  PatternRecord record = EncodePattern(SamplePattern());
  c.damage(record);
  const LoadedPattern decoded = DecodePattern(record);
  EXPECT_EQ(decoded.error, PatternFileError::kInvalid);
  EXPECT_EQ(decoded.reason, c.reason);
  // The same pattern built in memory is refused for the same problem.
  Pattern unchecked = SamplePattern();
  // The program bytes are copied as signed values, so 254 becomes -2, which is the value kAnd has
  // in the record.
  unchecked.program.fill(0);
  for (int i = 0; i < 25; ++i)
    unchecked.program[i] = static_cast<std::int8_t>(record[i]);
  unchecked.fieldCounts[0] = record[25];
  unchecked.fieldCounts[1] = record[26];
  unchecked.fieldCounts[2] = record[27];
  // Only term 2's field list is copied back, because it is the only list any damage case changes.
  for (int j = 0; j < 36; ++j)
    unchecked.fieldLists[1][j] = record[6450 + 36 + j];
  unchecked.programLength = record[Layout::kProgramLength];
  unchecked.termCount = record[Layout::kTermCount];
  unchecked.depth = record[Layout::kDepth];
  EXPECT_EQ(CheckPattern(unchecked).problem, c.problem);
}

using P = PatternCheck::Problem;

// Reasons number tokens from 1 and show operators by name; a byte that is no operator is shown
// signed, so 252 appears as -4.
INSTANTIATE_TEST_SUITE_P(
    Damages, PatternRecordDamageTest,
    ::testing::Values(
        DamageCase{"ProgramLength26", [](PatternRecord& r) { r[Layout::kProgramLength] = 26; },
                   P::kProgramTooLong, "the program has 26 tokens; at most 25 are allowed"},
        DamageCase{"ProgramLength255", [](PatternRecord& r) { r[Layout::kProgramLength] = 255; },
                   P::kProgramTooLong, "the program has 255 tokens; at most 25 are allowed"},
        DamageCase{"TermCount26", [](PatternRecord& r) { r[Layout::kTermCount] = 26; },
                   P::kTooManyTerms, "the pattern has 26 terms; at most 25 are allowed"},
        DamageCase{"TermAboveTermCount", [](PatternRecord& r) { r[3] = 4; }, P::kUndefinedTerm,
                   "token 4 uses term 4, but only 3 terms are defined"},
        DamageCase{"TermCountBelowAUsedTerm", [](PatternRecord& r) { r[Layout::kTermCount] = 2; },
                   P::kUndefinedTerm, "token 4 uses term 3, but only 2 terms are defined"},
        DamageCase{"TermZero", [](PatternRecord& r) { r[0] = 0; }, P::kBadToken,
                   "token 1 (0) is neither a term nor an operator"},
        DamageCase{"UnknownOperator", [](PatternRecord& r) { r[2] = 252; }, P::kBadToken,
                   "token 3 (-4) is neither a term nor an operator"},
        DamageCase{"AndWithOneOperand",
                   [](PatternRecord& r) {
                     // "1 AND" pushes only one value, so AND, the second token, finds too few
                     // operands.
                     SetProgram(r, {1, 254}, 1);
                   },
                   P::kMissingOperand, "token 2 (AND) finds too few values to work on"},
        DamageCase{"OrWithNoOperand", [](PatternRecord& r) { SetProgram(r, {255}, 1); },
                   P::kMissingOperand, "token 1 (OR) finds too few values to work on"},
        DamageCase{"NotWithNoOperand",
                   [](PatternRecord& r) {
                     // NOT comes first and finds an empty stack.
                     SetProgram(r, {253, 1}, 1);
                   },
                   P::kMissingOperand, "token 1 (NOT) finds too few values to work on"},
        DamageCase{"TwoValuesLeft",
                   [](PatternRecord& r) {
                     // The stored depth 2 matches what "1 2" leaves, so the failure is kIncomplete
                     // and not a depth mismatch.
                     SetProgram(r, {1, 2}, 2);
                   },
                   P::kIncomplete, "the program leaves 2 values instead of one"},
        DamageCase{"DepthDisagrees", [](PatternRecord& r) { r[Layout::kDepth] = 2; },
                   P::kDepthMismatch, "the stored depth 2 does not match the program"},
        DamageCase{"EmptyProgramWithDepth", [](PatternRecord& r) { SetProgram(r, {}, 1); },
                   P::kDepthMismatch, "the stored depth 1 does not match the program"},
        DamageCase{"ThirtySevenFields", [](PatternRecord& r) { r[26] = 37; }, P::kTooManyFields,
                   "term 2 searches 37 fields; at most 36 are allowed"},
        DamageCase{"FieldCode37", [](PatternRecord& r) { r[6450 + 36] = 37; }, P::kBadFieldCode,
                   "term 2 names the field code 37, which is no field"},
        DamageCase{"FieldCode254",
                   [](PatternRecord& r) {
                     // A count of 36 is allowed, so the last used code, at index 35, is the one
                     // that gets checked.
                     r[26] = 36;
                     r[6450 + 36 + 35] = 254;
                   },
                   P::kBadFieldCode, "term 2 names the field code 254, which is no field"}));

// Bytes past programLength, past termCount, and past each term's field count are not validated,
// and re-encoding the decoded pattern keeps them unchanged.
TEST(PatternRecordTest, UnusedPartsAreNotChecked) {
  // Left-overs from earlier terms and tokens mean nothing and must not make a file unreadable.
  PatternRecord record = EncodePattern(SamplePattern());
  record[6] = 0;                // after the program
  record[7] = 200;              // after the program
  record[25 + 3] = 99;          // term 4's field count, above termCount
  record[6450 + 3 * 36] = 100;  // term 4's first field code
  record[25 + 1] = 1;           // term 2 searches one field...
  record[6450 + 36 + 1] = 77;   // ...so its second code is unused
  const LoadedPattern decoded = DecodePattern(record);
  ASSERT_TRUE(decoded.Ok()) << decoded.reason;
  EXPECT_EQ(AsBytes(EncodePattern(decoded.pattern)), AsBytes(record));
}

// A pattern with no terms and no program decodes without error, and the default ignoreCase
// survives the round trip.
TEST(PatternRecordTest, EmptyPatternIsValid) {
  Pattern empty;
  empty.termCount = 0;
  const LoadedPattern decoded = DecodePattern(EncodePattern(empty));
  ASSERT_TRUE(decoded.Ok()) << decoded.reason;
  EXPECT_EQ(decoded.pattern.programLength, 0);
  EXPECT_TRUE(decoded.pattern.ignoreCase);
}

// Returns the path of the file it wrote, which the loaders then take.
std::string WriteRecord(const testing::TempDir& temp, const std::string& name,
                        const std::string& bytes) {
  return temp.Write(name, bytes);
}

// Only the first 7355 bytes are decoded; bytes after the record do not cause a refusal.
TEST(PatternFileTest, LoadsTheFirstRecord) {
  testing::TempDir temp;
  const std::string record = AsBytes(EncodePattern(SamplePattern()));
  for (const std::string& content : {record, record + "trailing bytes"}) {
    SCOPED_TRACE(content.size());
    const LoadedPattern loaded = LoadPatternFile(WriteRecord(temp, "sample.ptn", content));
    ASSERT_TRUE(loaded.Ok()) << loaded.reason;
    ExpectSamePattern(loaded.pattern, SamplePattern());
  }
}

// Every refusal leaves an empty pattern (programLength 0). The file-level size message says "less
// than one record", unlike the record-level wording.
TEST(PatternFileTest, SaysWhyAFileIsRefused) {
  testing::TempDir temp;
  const std::string record = AsBytes(EncodePattern(SamplePattern()));
  std::string damaged = record;
  damaged[Layout::kProgramLength] = 26;
  struct Case {
    std::string path;
    PatternFileError error;
    std::string reason;
  };
  // A missing parent directory counts as kNotFound, and a directory given as the file counts as
  // kCannotOpen.
  const std::vector<Case> cases = {
      {(temp.Path() / "missing.ptn").string(), PatternFileError::kNotFound,
       "the file does not exist"},
      {(temp.Path() / "missing" / "x.ptn").string(), PatternFileError::kNotFound,
       "the file does not exist"},
      {temp.Path().string(), PatternFileError::kCannotOpen, "it is a directory"},
      {temp.Write("empty.ptn", ""), PatternFileError::kWrongSize,
       "the file holds 0 bytes, less than one record of 7355"},
      {temp.Write("short.ptn", record.substr(0, 7354)), PatternFileError::kWrongSize,
       "the file holds 7354 bytes, less than one record of 7355"},
      {temp.Write("damaged.ptn", damaged), PatternFileError::kInvalid,
       "the program has 26 tokens; at most 25 are allowed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const LoadedPattern loaded = LoadPatternFile(c.path);
    EXPECT_EQ(loaded.error, c.error);
    EXPECT_EQ(loaded.reason, c.reason);
    EXPECT_EQ(loaded.pattern.programLength, 0);
  }
}

// Fields the terms name rather than number follow the record as lines of text: a file with
// them loads them back, a reader of the record alone still finds a sound pattern (its terms
// search their declared fields), and lines after the heading that name no term, or no field,
// refuse the file. Bytes after the record that are not such lines are ignored, as before.
TEST(PatternFileTest, FieldNamesFollowTheRecord) {
  testing::TempDir temp;
  Pattern named = SamplePattern();
  named.fieldNames[0] = {"urldate"};
  named.fieldNames[2] = {"langid", "zotero:key"};
  const std::string record = AsBytes(EncodePattern(named));
  const std::string names = EncodeFieldNames(named);
  // Each line gives a term number counted from 1, then its names separated by spaces. Terms
  // without names get no line, so a pattern without names encodes to an empty string.
  EXPECT_EQ(names, std::string(kFieldNamesHeading) + "1 urldate\n3 langid zotero:key\n");
  EXPECT_EQ(EncodeFieldNames(SamplePattern()), "");

  const LoadedPattern loaded = LoadPatternFile(temp.Write("named.ptn", record + names));
  ASSERT_TRUE(loaded.Ok()) << loaded.reason;
  ExpectSamePattern(loaded.pattern, named);
  // The record alone carries no names, so decoding just the record gives back the unnamed sample.
  const LoadedPattern recordOnly = DecodePattern(EncodePattern(named));
  ASSERT_TRUE(recordOnly.Ok()) << recordOnly.reason;
  ExpectSamePattern(recordOnly.pattern, SamplePattern());

  const std::string heading(kFieldNamesHeading);
  const struct {
    const char* label;
    std::string after;
    bool ok;
  } cases[] = {
      {"Windows line ends", heading + "1 urldate\r\n", true},
      {"other bytes", "notes of another program\n1 urldate\n", true},
      {"a term beyond the pattern's", heading + "4 urldate\n", false},
      {"no term number", heading + "urldate\n", false},
      {"a term without names", heading + "1\n", false},
      {"a name no field can have", heading + "1 Url/Date\n", false},
  };
  // A CRLF line end is accepted, bytes that do not begin with the heading are ignored, and a bad
  // line after the heading gives kInvalid.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const LoadedPattern read = LoadPatternFile(temp.Write("case.ptn", record + c.after));
    EXPECT_EQ(read.Ok(), c.ok) << read.reason;
    EXPECT_EQ(read.error, c.ok ? PatternFileError::kNone : PatternFileError::kInvalid);
  }
}

TEST(PatternFileTest, FileThatCannotBeOpenedIsRefused) {
  testing::TempDir temp;
  const std::string path = temp.Write("locked.ptn", AsBytes(EncodePattern(SamplePattern())));
  // Removing every permission must make opening fail; a process whose rights get past file
  // permissions skips the test instead.
  std::filesystem::permissions(path, std::filesystem::perms::none);
  if (std::ifstream(path).is_open()) GTEST_SKIP() << "running with rights that read any file";
  const LoadedPattern loaded = LoadPatternFile(path);
  EXPECT_EQ(loaded.error, PatternFileError::kCannotOpen);
  EXPECT_EQ(loaded.reason, "the file cannot be opened");
}

// On success the record is decoded straight into the caller's pattern, and no error is recorded.
TEST(SortPatternFileTest, LoadsTheRecordIntoThePattern) {
  testing::TempDir temp;
  testing::RecordingMessages messages;
  const std::string path = temp.Write("sort.ptn", AsBytes(EncodePattern(SamplePattern())));
  Pattern pattern;
  EXPECT_TRUE(LoadSortPatternFile(path, pattern, messages));
  ExpectSamePattern(pattern, SamplePattern());
  EXPECT_TRUE(messages.errors.empty());
}

// An empty path means there is no sort pattern: the call succeeds and the given pattern is
// untouched.
TEST(SortPatternFileTest, EmptyPathLoadsNothing) {
  testing::RecordingMessages messages;
  Pattern pattern = SamplePattern();
  EXPECT_TRUE(LoadSortPatternFile("", pattern, messages));
  ExpectSamePattern(pattern, SamplePattern());
  EXPECT_TRUE(messages.errors.empty());
}

TEST(SortPatternFileTest, UnreadableFileIsReportedAndLeavesThePattern) {
  testing::TempDir temp;
  const std::string record = AsBytes(EncodePattern(SamplePattern()));
  std::string damaged = record;
  // Term 9 is above the sample's termCount of 3, so decoding refuses the file as invalid.
  damaged[0] = 9;  // a term the pattern does not have
  const std::vector<std::string> paths = {
      (temp.Path() / "missing.ptn").string(),
      temp.Write("short.ptn", record.substr(0, 100)),
      temp.Write("damaged.ptn", damaged),
  };
  // A missing, short or invalid file all give the same single error message, return false, and
  // leave the caller's pattern as it was.
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    testing::RecordingMessages messages;
    Pattern pattern;
    pattern.texts[0] = "kept";
    EXPECT_FALSE(LoadSortPatternFile(path, pattern, messages));
    EXPECT_EQ(messages.errors, std::vector<std::string>{" Couldn't open pattern file! "});
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(pattern.texts[0], "kept");
    EXPECT_EQ(pattern.programLength, 0);
  }
}

}  // namespace
}  // namespace quarto::search

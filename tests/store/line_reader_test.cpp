#include "store/line_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace quarto::store {
namespace {

// One line as the reader reported it.
struct LineSeen {
  std::string text;
  bool cr = false;
  bool lf = false;
  std::uint64_t offset = 0;

  bool operator==(const LineSeen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const LineSeen& line) {
  return out << "{\"" << line.text << "\" cr=" << line.cr << " lf=" << line.lf
             << " at=" << line.offset << "}";
}

class LineReaderTest : public ::testing::Test {
 protected:
  // Reads the whole of `content` and lists every line with its facts.
  std::vector<LineSeen> ReadAll(std::string_view content) {
    EXPECT_TRUE(reader.Open(dir.Write("file.txt", content)));
    std::vector<LineSeen> lines;
    std::string line;
    while (reader.ReadLine(line)) {
      lines.push_back({line, reader.LastLineEndedWithCr(), reader.LastLineEndedWithLf(),
                       reader.LastLineOffset()});
    }
    EXPECT_TRUE(line.empty());
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_FALSE(reader.Failed());
    return lines;
  }

  testing::TempDir dir;
  LineReader reader;
};

struct LinesCase {
  const char* name;
  std::string content;
  std::vector<LineSeen> lines;
  std::uint64_t endOffset;
};

void PrintTo(const LinesCase& c, std::ostream* out) {
  *out << c.name;
}

class LineReaderCases : public LineReaderTest, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(LineReaderCases, SplitsLinesAndRemembersTheirEndings) {
  const LinesCase& c = GetParam();
  EXPECT_EQ(ReadAll(c.content), c.lines);
  EXPECT_EQ(reader.Offset(), c.endOffset);
}

const LinesCase kLinesCases[] = {
    {"EmptyFile", "", {}, 0},
    {"MixedEndings",
     "a\r\nbb\nccc",
     {{"a", true, true, 0}, {"bb", false, true, 3}, {"ccc", false, false, 6}},
     9},
    {"EmptyLines",
     "\n\r\n\n",
     {{"", false, true, 0}, {"", true, true, 1}, {"", false, true, 3}},
     4},
    // Only a CR right before the LF belongs to the line ending.
    {"LoneCrStaysInText", "a\rb\nend\r", {{"a\rb", false, true, 0}, {"end\r", false, false, 4}}, 8},
    {"CtrlZEndsTheFileMidLine",
     "one\ntwo\x1a three\nfour\n",
     {{"one", false, true, 0}, {"two", false, false, 4}},
     7},
    {"CtrlZAtLineStart", "one\r\n\x1a\ntwo\n", {{"one", true, true, 0}}, 5},
    {"BytesPassThrough", "\x01\xff\xc3\xa4\t\n", {{"\x01\xff\xc3\xa4\t", false, true, 0}}, 6},
    // A UTF-8 byte-order mark at the start is no part of the first line, which begins after it;
    // the same bytes anywhere else are text.
    {"ByteOrderMarkBeforeTheFirstLine",
     "\xEF\xBB\xBF@misc{a}\r\n\xEF\xBB\xBF@misc{b}\n",
     {{"@misc{a}", true, true, 3}, {"\xEF\xBB\xBF@misc{b}", false, true, 13}},
     25},
    {"ByteOrderMarkAlone", "\xEF\xBB\xBF", {}, 3},
    {"HalfAByteOrderMark", "\xEF\xBB\n", {{"\xEF\xBB", false, true, 0}}, 3},
};

INSTANTIATE_TEST_SUITE_P(LineReader, LineReaderCases, ::testing::ValuesIn(kLinesCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Back at the start, the first line again begins after the mark.
TEST_F(LineReaderTest, ASeekToTheStartStepsOverTheByteOrderMarkAgain) {
  ASSERT_EQ(ReadAll("\xEF\xBB\xBF@misc{a}\n@misc{b}\n").size(), 2u);
  ASSERT_TRUE(reader.Seek(0));
  std::string line;
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, "@misc{a}");
  EXPECT_EQ(reader.LastLineOffset(), 3u);
}

TEST_F(LineReaderTest, LinesLongerThanTheBufferAreWhole) {
  // The first line's CR is the last byte of the first 64 KiB buffer and its LF the first of
  // the next; the second line spans several buffers; a Ctrl-Z lies beyond the third buffer.
  const std::string first(64 * 1024 - 1, 'a');
  const std::string second(200 * 1000, 'b');
  const std::string third(70 * 1000, 'c');
  const std::string content = first + "\r\n" + second + "\n" + third + "\x1a" + "ignored\n";
  const std::uint64_t secondAt = first.size() + 2;
  const std::uint64_t thirdAt = secondAt + second.size() + 1;
  EXPECT_EQ(ReadAll(content), (std::vector<LineSeen>{{first, true, true, 0},
                                                     {second, false, true, secondAt},
                                                     {third, false, false, thirdAt}}));
  EXPECT_EQ(reader.Offset(), thirdAt + third.size());
}

TEST_F(LineReaderTest, ManyShortLinesKeepTheirOffsets) {
  std::string content;
  std::vector<LineSeen> expected;
  for (int i = 0; i < 30000; ++i) {
    const std::string line = "line " + std::to_string(i);
    expected.push_back({line, false, true, content.size()});
    content += line + "\n";
  }
  EXPECT_EQ(ReadAll(content), expected);
  EXPECT_EQ(reader.Offset(), content.size());
}

TEST_F(LineReaderTest, AtEndTurnsTrueRightAfterTheLastLine) {
  ASSERT_TRUE(reader.Open(dir.Write("file.txt", "one\ntwo\n")));
  std::string line;
  EXPECT_FALSE(reader.AtEnd());
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_FALSE(reader.AtEnd());
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, "two");
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_FALSE(reader.ReadLine(line));
}

TEST_F(LineReaderTest, ReopeningStartsAfreshAndMissingFilesFail) {
  ASSERT_TRUE(reader.Open(dir.Write("first.txt", "first\n\x1a")));
  std::string line;
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_TRUE(reader.AtEnd());

  const std::string second = dir.Write("second.txt", "second\n");
  ASSERT_TRUE(reader.Open(second));
  EXPECT_EQ(reader.Path(), second);
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, "second");
  EXPECT_EQ(reader.LastLineOffset(), 0u);

  EXPECT_FALSE(reader.Open((dir.Path() / "missing.txt").string()));
  EXPECT_FALSE(reader.IsOpen());
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_FALSE(reader.ReadLine(line));
}

}  // namespace
}  // namespace quarto::store

// Going on reading from a byte offset: inside the buffered text and beyond it, with the facts
// about the last line read put back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "store/line_reader.h"
#include "support/temp_dir.h"

namespace quarto::store {
namespace {

// Numbered lines, CR LF ended, long enough together to need several buffer fills.
std::string ManyLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i)
    text += "line " + std::to_string(i) + " of the file\r\n";
  return text;
}

TEST(LineReaderSeekTest, ReadingGoesOnAtAnyLineStartNearOrFar) {
  testing::TempDir dir;
  const std::string text = ManyLines(20000);  // about 430 KB
  ASSERT_GT(text.size(), 4u * 64 * 1024);
  LineReader reader;
  ASSERT_TRUE(reader.Open(dir.Write("many.txt", text)));
  std::string line;
  for (int i = 0; i < 100; ++i)
    ASSERT_TRUE(reader.ReadLine(line));

  // Forward far, back into the buffer, back to the very start, to the last line.
  for (const int wanted : {15000, 15001, 14990, 1, 2, 3000, 20000, 50, 19999}) {
    SCOPED_TRACE(wanted);
    const std::string expected = "line " + std::to_string(wanted) + " of the file";
    const std::size_t at = text.find(expected + "\r\n");
    ASSERT_TRUE(reader.Seek(at));
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, expected);
    EXPECT_TRUE(reader.LastLineEndedWithCr());
    EXPECT_EQ(reader.LastLineOffset(), at);
    EXPECT_EQ(reader.Offset(), at + expected.size() + 2);
    // And the line after it follows.
    if (wanted < 20000) {
      ASSERT_TRUE(reader.ReadLine(line));
      EXPECT_EQ(line, "line " + std::to_string(wanted + 1) + " of the file");
    }
  }
  EXPECT_FALSE(reader.Failed());
}

TEST(LineReaderSeekTest, AMarkBringsBackThePlaceAndTheLastLinesFacts) {
  testing::TempDir dir;
  LineReader reader;
  ASSERT_TRUE(reader.Open(dir.Write("mixed.txt", "first\r\nsecond\nthird\r\nfourth")));
  std::string line;
  ASSERT_TRUE(reader.ReadLine(line));
  ASSERT_TRUE(reader.ReadLine(line));
  const LineReader::Mark mark = reader.Tell();
  ASSERT_TRUE(reader.ReadLine(line));
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_TRUE(reader.AtEnd());

  ASSERT_TRUE(reader.Seek(mark));
  EXPECT_FALSE(reader.LastLineEndedWithCr());
  EXPECT_TRUE(reader.LastLineEndedWithLf());
  EXPECT_EQ(reader.LastLineOffset(), 7u);
  EXPECT_EQ(reader.Offset(), 14u);
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, "third");
  EXPECT_TRUE(reader.LastLineEndedWithCr());
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, "fourth");
  EXPECT_FALSE(reader.ReadLine(line));
}

TEST(LineReaderSeekTest, TheEndAndACtrlZStillEndTheFileAfterASeek) {
  testing::TempDir dir;
  LineReader reader;
  ASSERT_TRUE(reader.Open(dir.Write("z.txt", std::string("one\ntwo\x1a"
                                                         "after\n"))));
  std::string line;
  while (reader.ReadLine(line)) {
  }
  EXPECT_EQ(line, "");
  // Back from the Ctrl-Z to the line that holds it: it ends there again.
  ASSERT_TRUE(reader.Seek(4));
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, "two");
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_FALSE(reader.ReadLine(line));
  // Past the physical end nothing is read, and that is not a failure.
  ASSERT_TRUE(reader.Seek(1000));
  EXPECT_FALSE(reader.ReadLine(line));
  EXPECT_FALSE(reader.Failed());

  LineReader closed;
  EXPECT_FALSE(closed.Seek(0));
}

TEST(LineReaderSeekTest, TheStampTellsAChangedFileFromTheSameOne) {
  testing::TempDir dir;
  const std::string path = dir.Write("s.bib", "@misc{a}\n");
  LineReader reader;
  EXPECT_FALSE(reader.Stamp().has_value());
  ASSERT_TRUE(reader.Open(path));
  const auto before = reader.Stamp();
  ASSERT_TRUE(before.has_value());
  EXPECT_EQ(before->size, 9);
  EXPECT_EQ(reader.Stamp(), before);
  dir.Write("s.bib", "@misc{a}\n@misc{b}\n");
  EXPECT_NE(reader.Stamp(), before);
}

}  // namespace
}  // namespace quarto::store

// The value scan passes over the text inside groups many characters at a time; it must end where
// a scan of one character at a time ends, with the same depth and flags, for any text.
#include "store/value_scan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "store/corpus_files.h"
#include "support/temp_dir.h"

namespace quarto::store {
namespace {

// The rules one character at a time.
std::size_t PlainScan(std::string_view rest, ValueScan& scan) {
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    if (c == '\\' && i + 1 < rest.size() && IsEscapedByBackslash(rest[i + 1])) {
      if (scan.depth == 0) scan.bare = true;
      ++i;
      continue;
    }
    if (scan.depth == 0) {
      if (c == '{' || c == '"') {
        scan.depth = 1;
        scan.delimited = true;
        scan.closer = c == '{' ? '}' : '"';
      } else if (c == ',') {
        scan.ended = true;
        return i;
      } else if (c == ')' || c == '}') {
        scan.depth = -1;
        scan.ended = true;
        return i;
      } else if (c != ' ') {
        const bool afterBlank = i == 0 || rest[i - 1] == ' ' || rest[i - 1] == '\t';
        if ((scan.bare || scan.delimited) && afterBlank && StartsWithFieldName(rest.substr(i))) {
          scan.atField = true;
          scan.ended = true;
          return i;
        }
        scan.bare = true;
      }
    } else if (c == '{') {
      ++scan.depth;
    } else if (scan.depth == 1 && c == scan.closer) {
      scan.depth = 0;
    } else if (c == '}') {
      --scan.depth;
    }
  }
  return std::string_view::npos;
}

// The states a piece may start in: between values, inside braces, inside quotes, deeper.
const std::vector<ValueScan> kStarts = {
    {},
    {.depth = 1, .closer = '}', .delimited = true, .bare = false, .ended = false},
    {.depth = 1, .closer = '"', .delimited = true, .bare = false, .ended = false},
    {.depth = 3, .closer = '}', .delimited = true, .bare = true, .ended = false},
    {.depth = 2, .closer = '"', .delimited = true, .bare = false, .ended = false},
};

void ExpectSameScan(std::string_view piece) {
  for (const ValueScan& start : kStarts) {
    ValueScan fast = start;
    ValueScan plain = start;
    const std::size_t fastEnd = ScanValuePiece(piece, fast);
    const std::size_t plainEnd = PlainScan(piece, plain);
    ASSERT_EQ(fastEnd, plainEnd) << "depth " << start.depth << " in: " << piece;
    ASSERT_EQ(fast.depth, plain.depth) << piece;
    ASSERT_EQ(fast.closer, plain.closer) << piece;
    ASSERT_EQ(fast.delimited, plain.delimited) << piece;
    ASSERT_EQ(fast.bare, plain.bare) << piece;
    ASSERT_EQ(fast.ended, plain.ended) << piece;
    ASSERT_EQ(fast.atField, plain.atField) << piece;
  }
}

TEST(ValueScanTest, PiecesOfEveryLengthEndAsTheOneByOneScan) {
  // Few letters and many of the characters that matter, so that stops fall at every place of
  // the wide steps, across their edges and at the ends of pieces.
  const std::string alphabet = "ab {}{}\\\\\"\",)%x=\t";
  std::mt19937 random(7);
  for (int n = 0; n < 20000; ++n) {
    const std::size_t length = random() % 200;
    std::string piece;
    for (std::size_t i = 0; i < length; ++i) {
      // Long runs of plain letters now and then, so that whole steps hold no stop.
      piece += random() % 4 == 0 ? alphabet[random() % alphabet.size()] : 'w';
    }
    ExpectSameScan(piece);
  }
}

TEST(ValueScanTest, EveryCorpusLineEndsAsTheOneByOneScan) {
  int files = 0;
  for (const std::filesystem::path& path : testing::CorpusBibFiles()) {
    ++files;
    const std::string text = testing::TempDir::Read(path);
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      const std::string_view line(text.data() + start, end - start);
      // From the start of the line and from just after its first "=", as a value begins.
      ExpectSameScan(line);
      const std::size_t equals = line.find('=');
      if (equals != std::string_view::npos) ExpectSameScan(line.substr(equals + 1));
      start = end + 1;
    }
  }
  EXPECT_GE(files, 10);
}

}  // namespace
}  // namespace quarto::store

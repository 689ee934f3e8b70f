// Lines taken as views of the reader's buffer are the lines a plain splitting of the file's bytes
// gives, with the same facts, wherever they fall against the buffer's edges, a Ctrl-Z or a seek.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "store/corpus_files.h"
#include "store/line_reader.h"
#include "support/temp_dir.h"

namespace quarto::store {
namespace {

// One line with everything the reader tells about it.
struct Line {
  std::string text;
  bool cr = false;
  bool lf = false;
  std::uint64_t start = 0;
  std::uint64_t after = 0;

  bool operator==(const Line&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Line& line) {
  return out << "{\"" << line.text << "\" cr=" << line.cr << " lf=" << line.lf
             << " at=" << line.start << ".." << line.after << "}";
}

// The rules said plainly, over the whole of the bytes: a line ends at LF, a CR just before the
// LF is not text, and a Ctrl-Z ends the file (what stands before it on its line is a line).
std::vector<Line> PlainLines(std::string_view bytes, std::uint64_t from = 0) {
  std::vector<Line> lines;
  std::uint64_t at = from;
  while (at < bytes.size() && bytes[at] != LineReader::kCtrlZ) {
    Line line;
    line.start = at;
    while (at < bytes.size() && bytes[at] != '\n' && bytes[at] != LineReader::kCtrlZ) {
      line.text += bytes[at++];
    }
    if (at < bytes.size() && bytes[at] == '\n') {
      ++at;
      line.lf = true;
      if (!line.text.empty() && line.text.back() == '\r') {
        line.text.pop_back();
        line.cr = true;
      }
    }
    line.after = at;
    lines.push_back(line);
  }
  return lines;
}

Line Seen(const LineReader& reader, std::string_view text) {
  return {std::string(text), reader.LastLineEndedWithCr(), reader.LastLineEndedWithLf(),
          reader.LastLineOffset(), reader.Offset()};
}

// Every line, taken by views or by copies, asking AtEnd between lines as the scanner does.
std::vector<Line> ReaderLines(const std::string& path, bool views, std::uint64_t from = 0) {
  LineReader reader;
  EXPECT_TRUE(reader.Open(path));
  if (from > 0) {
    EXPECT_TRUE(reader.Seek(from));
  }
  std::vector<Line> lines;
  std::string_view view;
  std::string copy;
  while (views ? reader.NextLine(view) : reader.ReadLine(copy)) {
    const std::string_view text = views ? view : std::string_view(copy);
    // The view must still show the line after the end has been asked about.
    reader.AtEnd();
    lines.push_back(Seen(reader, text));
  }
  EXPECT_TRUE(views ? view.empty() : copy.empty());
  EXPECT_FALSE(reader.Failed());
  return lines;
}

// Text whose lines end just before, at and just after each edge of the reader's buffer, in
// whatever size that buffer has: every line length from 1 to 70 in turn, with CR LF now and then.
std::string LinesOfEveryLength(std::size_t bytes) {
  std::string text;
  for (std::size_t n = 0; text.size() < bytes; ++n) {
    const std::size_t length = 1 + n % 70;
    text.append(length, static_cast<char>('a' + n % 26));
    text += n % 7 == 0 ? "\r\n" : "\n";
  }
  return text;
}

struct ViewCase {
  const char* name;
  std::string content;
  std::uint64_t from = 0;  // where reading starts, by a seek
};

void PrintTo(const ViewCase& c, std::ostream* out) {
  *out << c.name;
}

std::vector<ViewCase> ViewCases() {
  const std::string long3 = LinesOfEveryLength(3 * 65536 + 123);
  std::string twoCtrlZ = long3;
  twoCtrlZ[1000] = LineReader::kCtrlZ;
  twoCtrlZ[70000] = LineReader::kCtrlZ;
  std::string ctrlZLater = long3;
  ctrlZLater[140000] = LineReader::kCtrlZ;
  return {
      {"Empty", ""},
      {"NoFinalNewline", "one\ntwo"},
      {"CrLfAndLoneCr", "a\r\nb\rc\r\n\r\n\rd\r"},
      {"BlankLines", "\n\n  \n\t\n"},
      {"CtrlZMidLine", "abc\ndef\x1aghi\njkl\n"},
      {"CtrlZAtLineStart", "abc\n\x1a\ndef\n"},
      {"CrBeforeCtrlZStays", "abc\r\x1a"},
      {"LineLongerThanTheBuffer", std::string(200000, 'x') + "\r\nshort\n"},
      {"LinesAtEveryBufferEdge", long3},
      {"CtrlZInALaterBuffer", ctrlZLater},
      // Reading starts past the first Ctrl-Z: the second one still ends the file.
      {"SeekPastACtrlZ", twoCtrlZ, 1001},
      {"SeekIntoTheMiddle", long3, 65530},
  };
}

class LineReaderViewCases : public ::testing::TestWithParam<ViewCase> {};

TEST_P(LineReaderViewCases, ViewsAndCopiesAreThePlainLines) {
  const ViewCase& c = GetParam();
  testing::TempDir dir;
  const std::string path = dir.Write("file.txt", c.content);
  const std::vector<Line> plain = PlainLines(c.content, c.from);
  EXPECT_EQ(ReaderLines(path, /*views=*/true, c.from), plain);
  EXPECT_EQ(ReaderLines(path, /*views=*/false, c.from), plain);
}

INSTANTIATE_TEST_SUITE_P(LineReaderViews, LineReaderViewCases, ::testing::ValuesIn(ViewCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LineReaderViewCorpusTest, EveryCorpusFileSplitsAsThePlainRulesSay) {
  int files = 0;
  for (const std::filesystem::path& path : testing::CorpusBibFiles()) {
    SCOPED_TRACE(path.filename().string());
    ++files;
    const std::string bytes = testing::TempDir::Read(path);
    EXPECT_EQ(ReaderLines(path.string(), /*views=*/true), PlainLines(bytes));
  }
  EXPECT_GE(files, 10);
}

TEST(LineReaderViewSeekTest, ASeekBackAfterViewsReadsTheSameLinesAgain) {
  testing::TempDir dir;
  const std::string content = LinesOfEveryLength(2 * 65536);
  LineReader reader;
  ASSERT_TRUE(reader.Open(dir.Write("file.txt", content)));
  std::string_view line;
  for (int i = 0; i < 500; ++i) {
    ASSERT_TRUE(reader.NextLine(line));
  }
  const LineReader::Mark mark = reader.Tell();
  std::vector<Line> first;
  while (first.size() < 3000 && reader.NextLine(line)) {
    first.push_back(Seen(reader, line));
  }
  ASSERT_TRUE(reader.Seek(mark));
  std::vector<Line> again;
  while (again.size() < first.size() && reader.NextLine(line)) {
    again.push_back(Seen(reader, line));
  }
  EXPECT_EQ(again, first);
}

}  // namespace
}  // namespace quarto::store

#include "exchange/dump_entries.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "exchange/dump_fixture.h"
#include "exchange/dump_state.h"
#include "store/line_reader.h"
#include "store/writer.h"
#include "support/browse_world.h"

namespace quarto::exchange {
namespace {

const std::string& kHeader = testing::kDumpHeader;
const std::string& kSix = testing::kDumpSix;

std::string Keys(const std::vector<std::string>& keys) {
  std::string text;
  for (const std::string& key : keys)
    text += key + "\n";
  return text;
}

// Dumps with a fresh dumper writing `selection` in `form` to a string.
struct Dump {
  explicit Dump(testing::BrowseWorld& world, store::FieldSelection selection = {},
                store::EntryForm form = store::EntryForm::kBibTeX,
                std::uint64_t freeSpace = 1 << 20, std::uint64_t required = 0)
      : write(world.fields),
        dumper(sink, selection, form, write, freeSpace, required,
               [this](int count) { shownCounts.push_back(count); }) {}

  store::StringSink sink;
  store::WriteContext write;
  std::vector<int> shownCounts;
  EntryDumper dumper;
};

// Which entries a numbered dump writes: ranges, a range past the last entry, and the numbers of
// the active pattern.
TEST(DumpNumberedTest, WritesTheEntriesOfTheRange) {
  const struct {
    std::uint32_t first;
    std::uint32_t last;
    bool pattern;
    std::vector<std::string> keys;
  } cases[] = {
      {1, 0, false, {"k1", "k2", "K3", "k4", "k5", "k6"}},
      {5, 0, false, {"k5", "k6"}},
      {2, 3, false, {"k2", "K3"}},
      {6, 6, false, {"k6"}},
      {4, 99, false, {"k4", "k5", "k6"}},
      // Nothing lies there: the scan ends after one round instead of going on for ever.
      {9, 0, false, {}},
      {1, 0, true, {"k1", "K3", "k5"}},
      // The pattern's numbers: its second and third entries.
      {2, 0, true, {"K3", "k5"}},
      {1, 1, true, {"k1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last) +
                 (c.pattern ? " with pattern" : ""));
    testing::BrowseWorld world;
    world.UseFile(kSix);
    if (c.pattern) world.UseFieldPattern("note", "red");
    Dump dump(world);
    const DumpResult result =
        DumpNumbered(world.scanner, world.entry, world.filter, c.first, c.last, dump.dumper);
    EXPECT_EQ(result.end, DumpEnd::kFinished);
    EXPECT_EQ(result.count, static_cast<int>(c.keys.size()));
    EXPECT_EQ(dump.sink.Text(), Keys(c.keys));
    std::vector<int> expectedCounts;
    for (int i = 1; i <= result.count; ++i)
      expectedCounts.push_back(i);
    EXPECT_EQ(dump.shownCounts, expectedCounts);
  }
}

// The three ways an entry is written: whole, as one line of chosen values, as its key.
TEST(DumpNumberedTest, EntryForms) {
  testing::BrowseWorld world;
  world.UseFile(kSix);
  const int author = world.fields.Find("author");
  const int year = world.fields.Find("year");
  ASSERT_LT(author, year);

  Dump values(world, SelectFields({year, author}), store::EntryForm::kFieldList);
  DumpNumbered(world.scanner, world.entry, world.filter, 1, 3, values.dumper);
  // Author before year, as the field table has them, whatever order they were chosen in; an
  // absent field leaves its column empty.
  EXPECT_EQ(values.sink.Text(), "Ann;2001;k1\nBob;2002;k2\n;2003;K3\n");

  Dump whole(world, store::FieldSelection::All());
  DumpNumbered(world.scanner, world.entry, world.filter, 2, 2, whole.dumper);
  EXPECT_EQ(whole.sink.Text(), world.Written(world.entry));
  EXPECT_EQ(whole.sink.Text().rfind("@BOOK{k2,\n", 0), 0u) << whole.sink.Text();
}

// No entry is written once the room left falls below what must stay free; the entries written
// before stay.
TEST(DumpNumberedTest, StopsWhenTheRoomRunsOut) {
  testing::BrowseWorld world;
  world.UseFile(kSix);
  // Each key line costs 3 bytes: 100 + 7 leaves room for three lines above 100.
  Dump dump(world, {}, store::EntryForm::kBibTeX, 107, 100);
  const DumpResult result =
      DumpNumbered(world.scanner, world.entry, world.filter, 1, 0, dump.dumper);
  EXPECT_EQ(result.end, DumpEnd::kNoRoom);
  EXPECT_EQ(result.count, 3);
  EXPECT_EQ(dump.sink.Text(), "k1\nk2\nK3\n");

  Dump none(world, {}, store::EntryForm::kBibTeX, 99, 100);
  EXPECT_EQ(DumpNumbered(world.scanner, world.entry, world.filter, 1, 0, none.dumper).count, 0);
  EXPECT_EQ(none.sink.Text(), "");
}

// A sink that refuses every write after the first `allowed` ones.
class FailingSink : public store::TextSink {
 public:
  explicit FailingSink(int allowed) : allowed_(allowed) {}
  bool Write(std::string_view text) override {
    if (allowed_-- <= 0) return false;
    text_ += text;
    return true;
  }
  std::string_view LineEnd() const override { return "\n"; }
  const std::string& Text() const { return text_; }

 private:
  int allowed_;
  std::string text_;
};

TEST(DumpNumberedTest, AFailedWriteStopsTheDump) {
  testing::BrowseWorld world;
  world.UseFile(kSix);
  FailingSink sink(4);  // two key lines of two writes each
  const store::WriteContext write(world.fields);
  EntryDumper dumper(sink, {}, store::EntryForm::kBibTeX, write, 1 << 20, 0, nullptr);
  const DumpResult result = DumpNumbered(world.scanner, world.entry, world.filter, 1, 0, dumper);
  EXPECT_EQ(result.end, DumpEnd::kWriteFailed);
  EXPECT_EQ(result.count, 2);
  EXPECT_EQ(sink.Text(), "k1\nk2\n");
}

TEST(OrderFileLabelTest, TakesTheTextAfterTheLastSemicolon) {
  const struct {
    const char* line;
    const char* label;
  } cases[] = {
      {"k1", "k1"}, {"Ann;2001;K1", "k1"}, {"a;b;c;  Key2 \t", "key2"}, {"value;", ""},
      {"", ""},     {"   ", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OrderFileLabel(c.line), c.label) << c.line;
  }
}

// The entries of an order file come out in the order of its lines, found whatever the letter
// case and the active pattern; labels no entry has are passed over.
TEST(DumpLabelledTest, DumpsInTheOrderOfTheLines) {
  testing::BrowseWorld world;
  world.UseFile(kSix);
  world.UseFieldPattern("note", "red");
  const std::string orderName =
      world.dir.Write("order.txt", "Fay;2006;k6\nnobody;1999;ghost\n\nx;k3\nk2\nk2extra\nk\n;K1\n");
  store::LineReader order;
  ASSERT_TRUE(order.Open(orderName));
  Dump dump(world);
  const DumpResult result = DumpLabelled(world.scanner, world.entry, order, dump.dumper);
  EXPECT_EQ(result.end, DumpEnd::kFinished);
  EXPECT_EQ(result.count, 4);
  // "k2extra" and "k" are no keys: the label must be the whole key.
  EXPECT_EQ(dump.sink.Text(), "k6\nK3\nk2\nk1\n");
  EXPECT_TRUE(world.pattern.active);
}

TEST(CopyDumpPreambleTest, CopiesTheHeaderTextWithOrWithoutTheSortEnvironment) {
  const std::string longLine = "% " + std::string(400, 'x');
  const struct {
    std::string file;
    bool skip;
    std::string expected;
  } cases[] = {
      {kSix, true, "% Reading list\n@string{acm = \"ACM\"}\n\n"},
      {kSix, false, kHeader},
      // Nested braces keep the environment open until its own closing brace.
      {"\\SORT {\nsortkey{\n author}\n}\n% after\n@book{a, title={A}}\n", true, "% after\n"},
      // Only the first five lines may open an environment.
      {"1\n2\n3\n4\n5\n\\sort{\n}\n@book{a, title={A}}\n", true, "1\n2\n3\n4\n5\n\\sort{\n}\n"},
      {longLine + "\n@book{a, title={A}}\n", true, longLine + "\n"},
      {"@book{a, title={A}}\n", true, ""},
      {"% no entries\n", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.substr(0, 40));
    testing::BrowseWorld world;
    world.UseFile(c.file);
    // Away from the start, where a dump begins (a file without entries has none to stand at).
    world.scanner.LocateEntry(world.entry, 1, true, "", world.filter);
    store::StringSink sink;
    EXPECT_TRUE(CopyDumpPreamble(world.scanner, world.entry, world.files, c.skip, sink));
    EXPECT_EQ(sink.Text(), c.expected);
    EXPECT_EQ(world.entry.position, 0u);  // rewound
  }
}

// The first entry in memory is found with the pattern off, and the header is that of the first
// linked file.
TEST(CopyDumpPreambleTest, IgnoresThePatternAndTakesTheFirstFile) {
  testing::BrowseWorld world;
  world.UseFiles({"% one\n@book{a, note={blue}}\n@book{b, note={red}}\n", "% two\n@book{c}\n"},
                 /*link=*/true);
  world.UseFieldPattern("note", "red");
  store::StringSink sink("\r\n");
  EXPECT_TRUE(CopyDumpPreamble(world.scanner, world.entry, world.files, true, sink));
  EXPECT_EQ(sink.Text(), "% one\r\n");
}

}  // namespace
}  // namespace quarto::exchange

#include "exchange/dump_output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "support/file_faults.h"
#include "support/temp_dir.h"

namespace quarto::exchange {
namespace {

using Mode = DumpOutput::Mode;

// What a dump of one line leaves in a file that held `before`.
TEST(DumpOutputTest, AppendKeepsTheTextAndOverwriteEmptiesIt) {
  const struct {
    const char* name;
    std::string before;
    Mode mode;
    std::string after;
  } cases[] = {
      {"append", "old\n", Mode::kAppend, "old\nnew\n"},
      // The old last line keeps its own line: the new text starts on the next.
      {"no final line end", "old", Mode::kAppend, "old\nnew\n"},
      // New lines take the ending the file's first line has.
      {"CRLF file", "old\r\nmore\r\n", Mode::kAppend, "old\r\nmore\r\nnew\r\n"},
      {"overwrite", "old\r\nmore\r\n", Mode::kOverwrite, "new\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    const std::string path = dir.Write("dump.txt", c.before);
    DumpOutput out;
    ASSERT_TRUE(out.Open(path, c.mode));
    EXPECT_EQ(out.IsEmpty(), c.mode == Mode::kOverwrite);
    EXPECT_TRUE(out.Write("new") && out.Write(out.LineEnd()));
    EXPECT_TRUE(out.Close());
    EXPECT_EQ(testing::TempDir::Read(path), c.after);
  }
}

TEST(DumpOutputTest, EmptyUntilSomethingIsWritten) {
  testing::TempDir dir;
  const std::string path = (dir.Path() / "new.txt").string();
  DumpOutput out;
  ASSERT_TRUE(out.Open(path, Mode::kCreate));
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_EQ(out.LineEnd(), "\n");
  EXPECT_TRUE(out.Write(""));
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_TRUE(out.Write("x"));
  EXPECT_FALSE(out.IsEmpty());
  EXPECT_TRUE(out.Close());

  // An empty file appended to is empty too, and gets no extra line end.
  const std::string empty = dir.Write("empty.txt", "");
  ASSERT_TRUE(out.Open(empty, Mode::kAppend));
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_TRUE(out.Write("a\n"));
  EXPECT_TRUE(out.Close());
  EXPECT_EQ(testing::TempDir::Read(empty), "a\n");
}

// Creating never empties a file that exists; a file that cannot be made is a failure.
TEST(DumpOutputTest, CreateRefusesAnExistingFile) {
  testing::TempDir dir;
  const std::string path = dir.Write("dump.txt", "keep me\n");
  DumpOutput out;
  EXPECT_FALSE(out.Open(path, Mode::kCreate));
  EXPECT_FALSE(out.IsOpen());
  EXPECT_FALSE(out.Write("x"));
  EXPECT_EQ(testing::TempDir::Read(path), "keep me\n");
  EXPECT_FALSE(out.Open((dir.Path() / "no" / "such.txt").string(), Mode::kCreate));
}

// A full device: the write or the closing flush fails, and the output says so.
TEST(DumpOutputTest, AFullDeviceIsReported) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  DumpOutput out;
  ASSERT_TRUE(out.Open("/dev/full", Mode::kAppend));
  const std::string block(1 << 16, 'x');
  bool written = true;
  for (int i = 0; i < 4 && written; ++i)
    written = out.Write(block);
  const bool closed = out.Close();
  EXPECT_FALSE(written && closed);
  EXPECT_TRUE(out.Failed());
}

// An overwrite goes into a working file beside the dump: until it is complete the old dump stays
// whole under its name, and whatever becomes of the dump no working file is left.
TEST(DumpOutputTest, OverwriteReplacesTheOldDumpOnlyWhenComplete) {
  const struct {
    const char* name;
    bool closed;           // Close ran; otherwise the output was dropped, as when the program ends
    bool sizeLimited;      // every write fails
    const char* expected;  // the dump file afterwards
  } cases[] = {
      {"completed", true, false, "new\n"},
      {"ended mid-dump", false, false, "old\n"},
      {"failed write", true, true, "old\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    const std::string path = dir.Write("dump.txt", "old\n");
    {
      DumpOutput out;
      ASSERT_TRUE(out.Open(path, Mode::kOverwrite));
      std::optional<testing::FileSizeLimit> limit;
      if (c.sizeLimited) limit.emplace(0);
      const bool written = out.Write("new") && out.Write(out.LineEnd());
      // What a kill now would leave: the old dump, whole.
      EXPECT_EQ(testing::TempDir::Read(path), "old\n");
      if (c.closed) {
        const bool closed = out.Close();
        EXPECT_EQ(written && closed, !c.sizeLimited);
      }
    }
    EXPECT_EQ(testing::TempDir::Read(path), c.expected);
    EXPECT_EQ(testing::NamesIn(dir.Path()), std::set<std::string>{"dump.txt"});
  }
}

// The process killed at any moment of repeated overwrites: the dump file holds the old dump or a
// whole new one, never a cut one.
TEST(DumpOutputTest, AKilledOverwriteLeavesAWholeDump) {
  testing::TempDir dir;
  const std::string old = "old dump\n";
  const std::string block(1 << 16, 'x');
  const std::string whole = [&] {
    std::string text;
    for (int i = 0; i < 64; ++i)
      text += block;
    return text;
  }();
  for (int run = 0; run < 20; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const std::string path = dir.Write("dump.txt", old);
    const auto overwrite = [&](long) {
      DumpOutput out;
      if (!out.Open(path, Mode::kOverwrite)) return false;
      for (int i = 0; i < 64; ++i) {
        if (!out.Write(block)) return false;
      }
      return out.Close();
    };
    ASSERT_TRUE(testing::KillWhileRepeating(overwrite, 1000 + 1500 * run));
    const std::string text = testing::TempDir::Read(path);
    EXPECT_TRUE(text == old || text == whole) << "a dump of " << text.size() << " bytes";
  }
}

}  // namespace
}  // namespace quarto::exchange

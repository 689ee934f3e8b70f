// The new text of a file: what the writer writes and what the system copies arrive in the file in
// their order whatever the buffer, the first failure stops everything after it, and Finish makes
// the file durable before it is closed.
#include "store/new_file_sink.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "store/reader.h"
#include "store/working_copy.h"
#include "support/file_faults.h"
#include "support/recording_file_steps.h"
#include "support/recording_messages.h"
#include "support/temp_dir.h"

namespace quarto::store {
namespace {

namespace fs = std::filesystem;
using testing::RecordingFileSteps;
using testing::TempDir;

class NewFileSinkTest : public ::testing::Test {
 protected:
  platform::StreamFile Create(const std::string& path,
                              platform::FileSteps& steps = platform::SystemFileSteps()) {
    std::optional<platform::StreamFile> file = CreateWorkingFile(path, messages, steps);
    EXPECT_TRUE(file.has_value()) << path;
    return file ? std::move(*file) : platform::StreamFile();
  }

  TempDir dir;
  testing::RecordingMessages messages;
  const std::string path = (dir.Path() / "new.tmp").string();
};

// Buffers so small that every piece falls across their edges, and the one the program uses.
TEST_F(NewFileSinkTest, WrittenAndCopiedBytesArriveInTheirOrderWhateverTheBuffer) {
  const std::string source = dir.Write("source.txt", "0123456789");
  const std::string longLine = std::string(100000, 'x') + "end\r\n";
  const std::string odd = std::string("a NUL \0, a lone \r and a Ctrl-Z \x1A stay\n", 36);
  const std::string expected = "ab23456z\n" + longLine + odd + "0123456789";
  for (const std::size_t bufferSize :
       {std::size_t{1}, std::size_t{5}, std::size_t{16}, NewFileSink::kDefaultBufferSize}) {
    SCOPED_TRACE(bufferSize);
    {
      NewFileSink sink(Create(path), "\r\n", bufferSize);
      ASSERT_TRUE(sink.Write("ab"));
      EXPECT_EQ(sink.Size(), 2u);  // counted while it still waits in the buffer
      ASSERT_EQ(sink.CopyFileBytes(source, 2, 7), std::optional<bool>(true));
      ASSERT_TRUE(sink.Write("z\n"));
      ASSERT_EQ(sink.CopyFileBytes(source, 4, 4), std::optional<bool>(true));  // nothing to copy
      ASSERT_TRUE(sink.Write(longLine));
      ASSERT_TRUE(sink.Write(odd));
      ASSERT_EQ(sink.CopyFileBytes(source, 0, 10), std::optional<bool>(true));
      ASSERT_TRUE(sink.Write(""));
      EXPECT_EQ(sink.Size(), expected.size());
      EXPECT_EQ(sink.LineEnd(), "\r\n");
      ASSERT_TRUE(sink.Finish());
      EXPECT_FALSE(sink.Write("after"));  // a finished file takes nothing more
    }
    EXPECT_TRUE(TempDir::Read(path) == expected);  // not EXPECT_EQ: it would print 100 000 bytes
  }
  EXPECT_TRUE(messages.errors.empty());
}

TEST_F(NewFileSinkTest, BytesTheSourceDoesNotHaveFailTheSinkForGood) {
  const std::string source = dir.Write("source.txt", "0123456789");
  NewFileSink sink(Create(path), "\n");
  ASSERT_TRUE(sink.Write("kept"));
  EXPECT_EQ(sink.CopyFileBytes(source, 8, 20), std::optional<bool>(false));
  EXPECT_FALSE(sink.Ok());
  EXPECT_EQ(sink.CopyFileBytes((dir.Path() / "missing.txt").string(), 0, 1),
            std::optional<bool>(false));
  EXPECT_FALSE(sink.Write("more"));
  EXPECT_EQ(sink.CopyFileBytes(source, 0, 2), std::optional<bool>(false));
  EXPECT_FALSE(sink.Finish());
}

// Whether finished or given up, the sink leaves the file closed with everything written in it;
// only Finish syncs it, and a sync that fails still closes the file.
TEST_F(NewFileSinkTest, FinishSyncsAndClosesAndAnUnfinishedSinkOnlyCloses) {
  const struct {
    const char* name;
    bool finish;
    bool syncFails;
    std::vector<std::string> calls;
  } cases[] = {
      {"Finished", true, false, {"write new.tmp", "fsync new.tmp", "close new.tmp"}},
      {"SyncFails", true, true, {"write new.tmp", "fsync new.tmp", "close new.tmp"}},
      {"GivenUp", false, false, {"write new.tmp", "close new.tmp"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingFileSteps steps;
    if (c.syncFails) steps.Fail(RecordingFileSteps::Step::kSync, 1, EIO);
    {
      NewFileSink sink(Create(path, steps), "\r\n");
      ASSERT_TRUE(sink.Write("kept\r\n"));
      ASSERT_TRUE(sink.Write("pending"));  // still buffered: neither way may lose it
      if (c.finish) {
        EXPECT_EQ(sink.Finish(), !c.syncFails);
      }
    }
    EXPECT_EQ(steps.Calls(), c.calls);
    EXPECT_EQ(TempDir::Read(path), "kept\r\npending");
  }
}

// A write that finds no room fails, and nothing is written after it.
TEST_F(NewFileSinkTest, AFullDiskFailsTheWriteAndEveryOneAfterIt) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "this system has no /dev/full";
  NewFileSink sink(Create("/dev/full"), "\n", 8);
  EXPECT_TRUE(sink.Write("12345\n"));  // still in the buffer
  // Passing the buffer on to the file is where the write fails.
  EXPECT_FALSE(sink.Write("67890\n"));
  EXPECT_FALSE(sink.Ok());
  EXPECT_FALSE(sink.Write("x"));
  EXPECT_FALSE(sink.Finish());
  EXPECT_TRUE(messages.errors.empty());
}

TEST_F(NewFileSinkTest, CreatingEmptiesTheChosenFileAndKeepsANewOnePrivate) {
  const std::string chosen = dir.Write("chosen.tmp", "left over from before\n");
  ASSERT_TRUE(CreateWorkingFile(chosen, messages).has_value());
  EXPECT_EQ(fs::file_size(chosen), 0u);

  ASSERT_TRUE(CreateWorkingFile(path, messages).has_value());
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(messages.errors.empty());
}

struct CreateFailure {
  const char* name;
  std::string message;
};

void PrintTo(const CreateFailure& c, std::ostream* out) {
  *out << c.name;
}

class CreateWorkingFileFailure : public ::testing::TestWithParam<CreateFailure> {};

TEST_P(CreateWorkingFileFailure, ReportsTheDosErrorAndGivesNoFile) {
  const CreateFailure& c = GetParam();
  TempDir dir;
  testing::RecordingMessages messages;
  std::string location;
  std::optional<testing::WriteLock> lock;
  const std::string name = c.name;
  if (name == "UnwritableDirectory") {
    fs::create_directory(dir.Path() / "locked");
    lock.emplace(dir.Path() / "locked");
    if (!lock->Holds()) GTEST_SKIP() << "this system lets the directory be written anyway";
    location = (dir.Path() / "locked" / "work.tmp").string();
  } else if (name == "MissingDirectory") {
    location = (dir.Path() / "missing" / "work.tmp").string();
  } else if (name == "SymbolicLink") {
    const std::string target = dir.Write("someone-elses.bib", "precious\n");
    fs::create_symlink(target, dir.Path() / "work.tmp");
    location = (dir.Path() / "work.tmp").string();
  } else {
    location = "";
  }
  EXPECT_FALSE(CreateWorkingFile(location, messages).has_value());
  EXPECT_EQ(messages.errors, std::vector<std::string>{c.message});
  if (name == "SymbolicLink") {
    EXPECT_EQ(TempDir::Read(dir.Path() / "someone-elses.bib"), "precious\n");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CreateWorkingFileFailure,
    ::testing::Values(CreateFailure{"UnwritableDirectory", " DOS error 5 in MakeStream! "},
                      CreateFailure{"MissingDirectory", " DOS error 3 in MakeStream! "},
                      CreateFailure{"SymbolicLink", " DOS error 31 in MakeStream! "},
                      CreateFailure{"EmptyLocation", " DOS error 3 in MakeStream! "}),
    [](const auto& info) { return std::string(info.param.name); });

// The entry writer writes through the sink: the file holds the text the writer made, and the
// entry reader reads the same entry from it again.
class NewFileSinkEntryTest : public NewFileSinkTest {
 protected:
  NewFileSinkEntryTest() {
    for (const char* name : {"author", "title", "year"}) {
      fields.Append(FieldDefinition{.name = name, .author = std::string(name) == "author"});
    }
    fields.MarkAllDeclared();
    entry.entryType = "article";
    entry.key = "Knuth84";
    AddSlot("author", "Donald E. Knuth");
    AddSlot("title", "Literate " + std::string(4000, 'p') + " programming");
    AddSlot("year", "1984");
  }

  void AddSlot(const std::string& name, const std::string& value) {
    entry.slots.push_back(EntrySlot{.name = name, .value = value});
    entry.slotOf[fields.Find(name)] = entry.SlotCount();
  }

  FieldTable fields;
  WriteContext context{fields};
  Entry entry;
};

TEST_F(NewFileSinkEntryTest, AnEntryWrittenIntoTheSinkReadsBack) {
  StringSink expected("\r\n");
  std::int64_t expectedBytes = 0;
  ASSERT_TRUE(WriteEntry(expected, entry, FieldSelection::All(), EntryForm::kBibTeX, context,
                         expectedBytes));
  {
    NewFileSink sink(Create(path), "\r\n");
    std::int64_t bytes = 0;
    ASSERT_TRUE(WriteEntry(sink, entry, FieldSelection::All(), EntryForm::kBibTeX, context, bytes));
    EXPECT_EQ(bytes, expectedBytes);
    ASSERT_TRUE(sink.Finish());
  }
  EXPECT_EQ(TempDir::Read(path), expected.Text());

  ReadingState state;
  ReadContext readContext(state, fields);
  ASSERT_TRUE(state.Open(path));
  std::string header;
  ASSERT_TRUE(state.bibText.ReadLine(header));
  ++state.lineCounter;
  Entry readBack;
  ReadEntry(readBack, header, /*readFields=*/true, readContext);
  EXPECT_EQ(readBack.entryType, entry.entryType);
  EXPECT_EQ(readBack.key, entry.key);
  for (int field = 1; field <= 3; ++field) {
    EXPECT_EQ(readBack.Value(field), entry.Value(field)) << field;
  }
}

TEST_F(NewFileSinkEntryTest, TheWriterStopsWhenTheSinkFails) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "this system has no /dev/full";
  NewFileSink sink(Create("/dev/full"), "\n", 16);
  std::int64_t bytes = 0;
  EXPECT_FALSE(WriteEntry(sink, entry, FieldSelection::All(), EntryForm::kBibTeX, context, bytes));
  EXPECT_FALSE(sink.Ok());
}

}  // namespace
}  // namespace quarto::store

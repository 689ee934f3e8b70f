/*
 * Tests a stream that stores lines and raw bytes in one of three stores, chosen by MakeStream from
 * the location string: "[xms]", "[ems]", or any other string, which becomes a disk file. Lines are
 * written with an explicit ending and read back with that ending rebuilt from the stream's LF and
 * CR flags, so every byte must come back unchanged. Positions, seeking, truncating and appending
 * are checked with small buffers as well as the default one. Once a stream fails it refuses every
 * later call, and a failed creation returns no stream and reports one error message. The last
 * tests write a whole entry through StreamSink and compare it with the same entry written into a
 * StringSink.
 */
#include "store/working_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "store/reader.h"
#include "support/file_faults.h"
#include "support/recording_messages.h"
#include "support/temp_dir.h"

namespace quarto::store {
namespace {

namespace fs = std::filesystem;

// One line as written: its text and the ending it got ("" for a last line without one).
struct Line {
  std::string text;
  // The ending is "", "\n" or "\r\n"; only the last line of a stream may have "".
  std::string end;
};

// Concatenates each text with its ending, giving the exact bytes the stream must hold. GetSize and
// the raw byte comparison are checked against this.
std::string Joined(const std::vector<Line>& lines) {
  std::string all;
  for (const Line& line : lines)
    all += line.text + line.end;
  return all;
}

// Every store kind, each with the default buffer and with buffers so small that line ends, CRs
// and long lines fall across their edges.
using StreamKind = std::tuple<std::string, std::size_t>;

// Runs once for each (kind, buffer size) pair listed in INSTANTIATE_TEST_SUITE_P below.
class WorkingStreamTest : public ::testing::TestWithParam<StreamKind> {
 protected:
  void SetUp() override {
    const auto& [kind, bufferSize] = GetParam();
    // "disk" becomes a file inside the temporary directory. The memory kinds are passed verbatim,
    // since MakeStream recognises only those exact spellings.
    location = kind == "disk" ? (dir.Path() / "work.tmp").string() : kind;
    stream = MakeStream(location, 4096, messages);
    ASSERT_NE(stream, nullptr);
    // Set after creation, so a buffer of 1 or 5 bytes makes CRs, LFs and long lines fall across
    // buffer edges.
    stream->SetBufferSize(bufferSize);
  }

  // OpenWrite starts at position 0 and overwrites rather than appends, as
  // WritingAgainLeavesTheOldTailUntilTruncate shows. An ASSERT failing here ends only this helper,
  // not the calling test.
  void WriteAll(const std::vector<Line>& lines) {
    ASSERT_TRUE(stream->OpenWrite());
    for (const Line& line : lines)
      ASSERT_TRUE(stream->WriteLine(line.text, line.end));
    ASSERT_TRUE(stream->Close());
  }

  // Reads the stream from its start to its end.
  std::vector<Line> ReadAll() {
    // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function that returns void.
    EXPECT_TRUE(stream->OpenRead());
    std::vector<Line> lines;
    std::string text;
    while (stream->ReadLine(text)) {
      // No LF means a last line with no ending. LF with CR means CRLF. For "ends in a CR of its
      // own\r" followed by CRLF, only the final CR counts as ending, so the text keeps one CR.
      const std::string end = !stream->LastLineEndedWithLf()  ? ""
                              : stream->LastLineEndedWithCr() ? "\r\n"
                                                              : "\n";
      lines.push_back(Line{text, end});
    }
    EXPECT_TRUE(stream->AtEnd());
    EXPECT_TRUE(stream->Ok());
    // A failed ReadLine empties its output, as ReadingOrSeekingPastTheEndFailsForGood checks with
    // "stale".
    EXPECT_TRUE(text.empty());
    return lines;
  }

  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const Line& line : ReadAll())
      texts.push_back(line.text);
    return texts;
  }

  // Declared before stream, so members are destroyed in reverse order and the stream goes before
  // its directory does.
  testing::TempDir dir;
  testing::RecordingMessages messages;
  std::string location;
  std::unique_ptr<WorkingStream> stream;
};

// Lets EXPECT_EQ compare vectors of Line.
bool operator==(const Line& a, const Line& b) {
  return a.text == b.text && a.end == b.end;
}

// gtest prints a Line through this. The text is cut to 40 characters, so the 100000-byte line does
// not flood the output.
void PrintTo(const Line& line, std::ostream* out) {
  *out << line.text.size() << " bytes \"" << line.text.substr(0, 40) << "\" ending "
       << (line.end == "\r\n" ? "CRLF"
           : line.end == "\n" ? "LF"
                              : "none");
}

TEST_P(WorkingStreamTest, LinesComeBackExactlyAsWritten) {
  // Covers empty lines, a line far longer than any buffer, a lone CR inside a line, CR CR LF, and
  // a last line with no ending. The explicit length 37 keeps the NUL byte from ending the string.
  const std::vector<Line> lines = {
      {"@ARTICLE{k,", "\n"},
      {"", "\n"},
      {"crlf line", "\r\n"},
      {std::string(100000, 'x') + "end", "\r\n"},
      {"a lone \r inside stays", "\n"},
      {"ends in a CR of its own\r", "\r\n"},  // CR CR LF: the first CR is text
      {std::string("utf-8 \xC3\xA4, a NUL \0 and a Ctrl-Z \x1A stay", 37), "\n"},
      {"", "\r\n"},
      {"last line without an ending", ""},
  };
  WriteAll(lines);
  const std::string bytes = Joined(lines);
  // The raw bytes must equal the joined lines, so no ending is added, dropped or translated on the
  // way in.
  ASSERT_EQ(stream->GetSize(), bytes.size());
  std::string stored(bytes.size(), '?');
  ASSERT_TRUE(stream->Seek(0));
  ASSERT_TRUE(stream->ReadBytes(stored.data(), stored.size()));
  EXPECT_TRUE(stored == bytes);  // not EXPECT_EQ: a failure would print 100 000 bytes
  EXPECT_EQ(ReadAll(), lines);
  EXPECT_TRUE(messages.errors.empty());
  // Read again: the stream is not used up by reading.
  EXPECT_EQ(ReadAll(), lines);
}

TEST_P(WorkingStreamTest, AnEmptyStreamHasNoLines) {
  // Opening and closing with nothing written must leave a stream of size 0.
  WriteAll({});
  EXPECT_EQ(stream->GetSize(), 0u);
  EXPECT_TRUE(ReadAll().empty());
}

TEST_P(WorkingStreamTest, WritingAgainLeavesTheOldTailUntilTruncate) {
  // The first write is 11 + 12 = 23 bytes. The second overwrites only the first 4 bytes with
  // "new\n", so the size stays 23 and "t line" is left over from "first line".
  WriteAll({{"first line", "\n"}, {"second line", "\n"}});
  WriteAll({{"new", "\n"}});
  EXPECT_EQ(stream->GetSize(), 23u);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"new", "t line", "second line"}));

  ASSERT_TRUE(stream->OpenWrite());
  ASSERT_TRUE(stream->WriteLine("new"));
  // With the default one-byte ending, "new" plus ending is 4 bytes, so the cut leaves a size of 4.
  ASSERT_TRUE(stream->Truncate());  // at the end of what was just written, buffered or not
  ASSERT_TRUE(stream->Close());
  EXPECT_EQ(stream->GetSize(), 4u);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"new"}));

  // While reading, the cut falls after the last line read, not after what was read ahead.
  WriteAll({{"keep", "\n"}, {"drop", "\n"}});
  ASSERT_TRUE(stream->OpenRead());
  std::string line;
  ASSERT_TRUE(stream->ReadLine(line));
  // After reading "keep\n" the position is 5. The cut falls there even though the buffer may
  // already hold "drop".
  ASSERT_TRUE(stream->Truncate());
  EXPECT_EQ(stream->GetSize(), 5u);
  EXPECT_TRUE(stream->AtEnd());
  EXPECT_EQ(Texts(), (std::vector<std::string>{"keep"}));

  // Truncating at position 0 empties the stream.
  ASSERT_TRUE(stream->Seek(0));
  ASSERT_TRUE(stream->Truncate());
  EXPECT_EQ(stream->GetSize(), 0u);
  EXPECT_TRUE(Texts().empty());
}

TEST_P(WorkingStreamTest, AppendingWritesAfterTheEnd) {
  WriteAll({{"one", "\n"}});
  for (const char* text : {"two", "three"}) {
    ASSERT_TRUE(stream->OpenAppend());
    // OpenAppend places the position at the current size, so old lines are never overwritten.
    EXPECT_EQ(stream->GetPos(), stream->GetSize());
    ASSERT_TRUE(stream->WriteLine(text, "\r\n"));
    ASSERT_TRUE(stream->Close());
  }
  EXPECT_EQ(ReadAll(), (std::vector<Line>{{"one", "\n"}, {"two", "\r\n"}, {"three", "\r\n"}}));
}

TEST_P(WorkingStreamTest, PositionsAreThoseOfTheTextReadOrWritten) {
  ASSERT_TRUE(stream->OpenWrite());
  EXPECT_EQ(stream->GetPos(), 0u);
  ASSERT_TRUE(stream->WriteLine("alpha"));
  // "alpha" plus its one-byte default ending is 6. "beta" plus CRLF brings it to 12, and "gamma"
  // to 18.
  EXPECT_EQ(stream->GetPos(), 6u);  // counted while it still sits in the buffer
  ASSERT_TRUE(stream->WriteLine("beta", "\r\n"));
  EXPECT_EQ(stream->GetPos(), 12u);
  ASSERT_TRUE(stream->WriteLine("gamma"));
  ASSERT_TRUE(stream->Close());

  ASSERT_TRUE(stream->OpenRead());
  std::string line;
  // The first start is taken right after OpenRead; each later one after a line, ending with 18 for
  // the end.
  std::vector<std::uint64_t> starts = {stream->GetPos()};
  while (stream->ReadLine(line))
    starts.push_back(stream->GetPos());
  EXPECT_EQ(starts, (std::vector<std::uint64_t>{0, 6, 12, 18}));

  // A remembered position finds its line again, while reading or after reopening.
  ASSERT_TRUE(stream->Seek(6));
  ASSERT_TRUE(stream->ReadLine(line));
  EXPECT_EQ(line, "beta");
  EXPECT_TRUE(stream->LastLineEndedWithCr());
  // OpenRead again rewinds to 0; the Seek(12) that follows jumps over a line just read.
  ASSERT_TRUE(stream->OpenRead());
  ASSERT_TRUE(stream->ReadLine(line));
  ASSERT_TRUE(stream->Seek(12));
  ASSERT_TRUE(stream->ReadLine(line));
  EXPECT_EQ(line, "gamma");
  EXPECT_TRUE(stream->AtEnd());

  // Writing from a position overwrites from there.
  ASSERT_TRUE(stream->OpenWrite());
  ASSERT_TRUE(stream->Seek(6));
  ASSERT_TRUE(stream->Write("BETA"));
  ASSERT_TRUE(stream->Close());
  EXPECT_EQ(Texts(), (std::vector<std::string>{"alpha", "BETA", "gamma"}));
}

TEST_P(WorkingStreamTest, BytesAtAnyOffsetComeBack) {
  // Raw byte calls are used here with no view open, unlike Write and ReadLine. Bytes 3 to 7 are
  // replaced, so reading 5 from 3 leaves the position at 8.
  ASSERT_TRUE(stream->WriteBytes("0123456789"));
  ASSERT_TRUE(stream->Seek(3));
  ASSERT_TRUE(stream->WriteBytes("abcde"));  // odd count at an odd offset
  ASSERT_TRUE(stream->Seek(3));
  std::string back(5, '?');
  ASSERT_TRUE(stream->ReadBytes(back.data(), back.size()));
  EXPECT_EQ(back, "abcde");
  EXPECT_EQ(stream->GetPos(), 8u);
  ASSERT_TRUE(stream->Seek(0));
  std::string all(10, '?');
  ASSERT_TRUE(stream->ReadBytes(all.data(), all.size()));
  EXPECT_EQ(all, "012abcde89");
}

TEST_P(WorkingStreamTest, ReadingOrSeekingPastTheEndFailsForGood) {
  // The stream holds "abc\n", 4 bytes, so asking for 5 must fail.
  WriteAll({{"abc", "\n"}});
  std::string bytes(5, '?');
  ASSERT_TRUE(stream->Seek(0));
  EXPECT_FALSE(stream->ReadBytes(bytes.data(), bytes.size()));
  EXPECT_EQ(stream->Status(), kStreamReadError);
  EXPECT_EQ(stream->ErrorDetail(), 0);
  // TextErrorCode maps the read error status to 100.
  EXPECT_EQ(TextErrorCode(stream->Status()), 100);
  // Once failed, nothing more is done.
  EXPECT_FALSE(stream->OpenRead());
  EXPECT_FALSE(stream->Seek(0));
  std::string line = "stale";
  EXPECT_FALSE(stream->ReadLine(line));
  EXPECT_EQ(line, "");
  EXPECT_TRUE(stream->AtEnd());
}

TEST_P(WorkingStreamTest, SeekingBeyondTheSizeKeepsTheLow16BitsOfTheOffset) {
  WriteAll({{"abc", "\n"}});
  // Position 4 equals the size, which is a valid place; anything beyond it fails.
  EXPECT_TRUE(stream->Seek(4));  // the very end is a place
  EXPECT_FALSE(stream->Seek(0x10005));
  EXPECT_EQ(stream->Status(), kStreamReadError);
  // 0x10005 keeps only its low 16 bits as the detail: 0x0005, i.e. 5.
  EXPECT_EQ(stream->ErrorDetail(), 5);
  EXPECT_FALSE(stream->OpenWrite());
  EXPECT_FALSE(stream->Write("x"));
}

// Write on a closed view, ReadLine while writing, and Write while reading are each refused.
TEST_P(WorkingStreamTest, TextGoesOnlyWhereTheViewIsOpenForIt) {
  std::string line;
  EXPECT_FALSE(stream->Write("closed"));
  EXPECT_FALSE(stream->ReadLine(line));
  ASSERT_TRUE(stream->OpenWrite());
  EXPECT_FALSE(stream->ReadLine(line));
  ASSERT_TRUE(stream->OpenRead());
  EXPECT_FALSE(stream->Write("reading"));
  EXPECT_EQ(stream->GetSize(), 0u);
  // Misuse is refused without spoiling the stream.
  EXPECT_TRUE(stream->Ok());
}

TEST_P(WorkingStreamTest, DisposeDeletesADiskFileAndNothingElse) {
  const fs::path other = dir.Write("keep.bib", "@MISC{k,}\n");
  WriteAll({{"text", "\n"}});
  // Deletes the disk file and nulls the pointer. For the memory kinds the existence checks hold
  // trivially.
  DisposeStream(stream);
  EXPECT_EQ(stream, nullptr);
  EXPECT_FALSE(fs::exists(dir.Path() / "work.tmp"));
  EXPECT_TRUE(fs::exists(other));
  DisposeStream(stream);  // disposing of nothing is harmless
}

TEST_P(WorkingStreamTest, DestroyingWithoutDeletingKeepsEverythingWritten) {
  ASSERT_TRUE(stream->OpenWrite());
  ASSERT_TRUE(stream->WriteLine("kept", "\r\n"));
  ASSERT_TRUE(stream->Write("pending"));  // still buffered: destroying must not lose it
  // Must pass the still-buffered "pending" on to the store before letting go of the stream.
  EXPECT_TRUE(DestroyStreamKeepFile(stream));
  EXPECT_EQ(stream, nullptr);
  // Only a disk stream leaves anything to read after destruction.
  if (std::get<0>(GetParam()) == "disk") {
    EXPECT_EQ(testing::TempDir::Read(location), "kept\r\npending");
  }
}

TEST_P(WorkingStreamTest, FreeSpaceIsReported) {
  EXPECT_GT(stream->FreeSpace(), 0u);
}

// Three kinds times three buffer sizes gives nine runs per test.
INSTANTIATE_TEST_SUITE_P(Stores, WorkingStreamTest,
                         ::testing::Combine(::testing::Values("[xms]", "[ems]", "disk"),
                                            ::testing::Values(WorkingStream::kDefaultBufferSize, 1,
                                                              5)),
                         [](const auto& info) {
                           std::string kind = std::get<0>(info.param);
                           // "[xms]" becomes "xms", because gtest test names allow only letters,
                           // digits and underscores.
                           if (kind.front() == '[') kind = kind.substr(1, 3);
                           return kind + "Buffer" + std::to_string(std::get<1>(info.param));
                         });

TEST(MakeStreamTest, ADiskStreamEmptiesTheChosenFileAndKeepsItPrivate) {
  testing::TempDir dir;
  testing::RecordingMessages messages;
  const std::string chosen = dir.Write("chosen.tmp", "left over from before\n");
  fs::permissions(chosen, fs::perms::owner_read | fs::perms::owner_write);
  auto stream = MakeStream(chosen, 0, messages);
  ASSERT_NE(stream, nullptr);
  // The existing content of the chosen file is dropped on creation, leaving size 0 both in the
  // stream and on disk.
  EXPECT_TRUE(stream->IsDisk());
  EXPECT_EQ(stream->GetSize(), 0u);
  EXPECT_EQ(fs::file_size(chosen), 0u);

  const fs::path fresh = dir.Path() / "fresh.tmp";
  auto other = MakeStream(fresh.string(), 0, messages);
  ASSERT_NE(other, nullptr);
  // A newly created file gets only owner read and write bits; perms::all masks out the other
  // flags.
  EXPECT_EQ(fs::status(fresh).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(messages.errors.empty());
}

TEST(MakeStreamTest, MemoryLocationsAreComparedExactly) {
  testing::TempDir dir;
  testing::RecordingMessages messages;
  for (const char* memory : {"[xms]", "[ems]"}) {
    auto stream = MakeStream(memory, -1, messages);
    ASSERT_NE(stream, nullptr);
    EXPECT_FALSE(stream->IsDisk());
    // Name returns the location exactly as given.
    EXPECT_EQ(stream->Name(), memory);
  }
  // Any other spelling is a file name.
  const fs::path upper = dir.Path() / "[XMS]";
  auto stream = MakeStream(upper.string(), 0, messages);
  ASSERT_NE(stream, nullptr);
  EXPECT_TRUE(stream->IsDisk());
  EXPECT_TRUE(fs::exists(upper));
}

// name picks the setup in the test below; message is the one error MakeStream must report.
struct CreateFailure {
  const char* name;
  std::string message;
};

void PrintTo(const CreateFailure& c, std::ostream* out) {
  *out << c.name;
}

class MakeStreamFailure : public ::testing::TestWithParam<CreateFailure> {};

TEST_P(MakeStreamFailure, ReportsTheDosErrorAndGivesNoStream) {
  const CreateFailure& c = GetParam();
  testing::TempDir dir;
  testing::RecordingMessages messages;
  std::string location;
  std::optional<testing::WriteLock> lock;
  const std::string name = c.name;
  if (name == "UnwritableDirectory") {
    fs::create_directory(dir.Path() / "locked");
    lock.emplace(dir.Path() / "locked");
    // When the lock cannot take away write access, the case cannot be produced, so it is skipped.
    if (!lock->Holds()) GTEST_SKIP() << "this system lets the directory be written anyway";
    location = (dir.Path() / "locked" / "work.tmp").string();
  } else if (name == "MissingDirectory") {
    location = (dir.Path() / "missing" / "work.tmp").string();
  } else if (name == "SymbolicLink") {
    const std::string target = dir.Write("someone-elses.bib", "precious\n");
    // The location is a symbolic link to another file. MakeStream must refuse it and leave the
    // target's content untouched, as checked at the end.
    fs::create_symlink(target, dir.Path() / "work.tmp");
    location = (dir.Path() / "work.tmp").string();
  } else {
    // An empty location is expected to report the same error as a missing directory.
    location = "";
  }
  EXPECT_EQ(MakeStream(location, 0, messages), nullptr);
  // Exactly one message, and no stream, for each case.
  EXPECT_EQ(messages.errors, std::vector<std::string>{c.message});
  if (name == "SymbolicLink") {
    EXPECT_EQ(testing::TempDir::Read(dir.Path() / "someone-elses.bib"), "precious\n");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MakeStreamFailure,
    ::testing::Values(CreateFailure{"UnwritableDirectory", " DOS error 5 in MakeStream! "},
                      CreateFailure{"MissingDirectory", " DOS error 3 in MakeStream! "},
                      CreateFailure{"SymbolicLink", " DOS error 31 in MakeStream! "},
                      CreateFailure{"EmptyLocation", " DOS error 3 in MakeStream! "}),
    [](const auto& info) { return std::string(info.param.name); });

// A write that finds no room fails, the stream remembers why, and nothing more is written.
TEST(WorkingStreamFailure, AFullStoreFailsTheWriteAndEveryOneAfterIt) {
  // detail is the ErrorDetail expected once the write fails.
  struct Case {
    const char* name;
    std::function<std::unique_ptr<WorkingStream>()> make;
    int detail;
  };
  testing::RecordingMessages messages;
  std::vector<Case> cases = {
      {"MemoryAtItsCeiling",
       [] { return std::make_unique<WorkingStream>("[xms]", std::make_unique<MemoryStore>(4)); },
       MemoryStore::kOutOfMemory},
  };
  // /dev/full fails every write for lack of space. It exists only on some systems, so the disk
  // case is added only when it does.
  if (fs::exists("/dev/full")) {
    cases.push_back({"DiskFull", [&] { return MakeStream("/dev/full", 0, messages); }, 39});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto stream = c.make();
    ASSERT_NE(stream, nullptr);
    stream->SetBufferSize(8);
    ASSERT_TRUE(stream->OpenWrite());
    // Both lines are 6 bytes with the default ending. The second no longer fits the 8-byte buffer,
    // so it forces the hand-over to the store.
    EXPECT_TRUE(stream->WriteLine("12345"));  // still in the buffer
    // Passing the buffer on to the store is where the write fails.
    EXPECT_FALSE(stream->WriteLine("67890"));
    // Close would pass the buffer on as well, so it fails too, and the status stays a write error.
    EXPECT_FALSE(stream->Close());
    EXPECT_EQ(stream->Status(), kStreamWriteError);
    EXPECT_EQ(stream->ErrorDetail(), c.detail);
    EXPECT_EQ(TextErrorCode(stream->Status()), 101);
    EXPECT_FALSE(stream->OpenAppend());
    EXPECT_FALSE(stream->Write("more"));
    // A failed stream makes DestroyStreamKeepFile return false.
    EXPECT_FALSE(DestroyStreamKeepFile(stream));
  }
  // Write failures are kept only in the stream's status; none is reported as a message.
  EXPECT_TRUE(messages.errors.empty());
}

TEST(WorkingStreamFailure, StatusesBecomeTextErrorCodes) {
  // Pins the error code for each status from 0 down to -7; 0 maps to 0.
  const std::vector<std::pair<int, int>> cases = {{0, 0},    {-1, 5},   {-2, 5},   {-3, 100},
                                                  {-4, 101}, {-5, 212}, {-6, 212}, {-7, 5}};
  for (const auto& [status, code] : cases) {
    EXPECT_EQ(TextErrorCode(status), code) << status;
  }
}

// The entry writer writes through the sink; the text comes back as the writer made it, and from
// a disk stream the entry reader reads the same entry again.
class StreamSinkFixture : public ::testing::Test {
 protected:
  StreamSinkFixture() {
    for (const char* name : {"author", "title", "year"}) {
      // Only "author" is flagged as an author field.
      fields.Append(FieldDefinition{.name = name, .author = std::string(name) == "author"});
    }
    fields.MarkAllDeclared();
    entry.entryType = "article";
    entry.key = "Knuth84";
    AddSlot("author", "Donald E. Knuth");
    // The title is over 4000 characters, so writing it crosses many buffer edges.
    AddSlot("title", "Literate " + std::string(4000, 'p') + " programming");
    AddSlot("year", "1984");
  }

  void AddSlot(const std::string& name, const std::string& value) {
    entry.slots.push_back(EntrySlot{.name = name, .value = value});
    entry.slotOf[fields.Find(name)] = entry.SlotCount();
  }

  FieldTable fields;
  // Declared after fields, so fields is fully built before context is constructed from it.
  WriteContext context{fields};
  Entry entry;
  testing::TempDir dir;
  testing::RecordingMessages messages;
};

class StreamSinkTest : public StreamSinkFixture,
                       public ::testing::WithParamInterface<std::string> {};

TEST_P(StreamSinkTest, AnEntryWrittenIntoAStreamReadsBack) {
  const std::string location =
      GetParam() == "disk" ? (dir.Path() / "entries.tmp").string() : GetParam();
  auto stream = MakeStream(location, 0, messages);
  ASSERT_NE(stream, nullptr);
  // The entry written into a string with CRLF endings is the reference for both the byte count and
  // the stream's content.
  StringSink expected("\r\n");
  std::int64_t expectedBytes = 0;
  ASSERT_TRUE(WriteEntry(expected, entry, FieldSelection::All(), EntryForm::kBibTeX, context,
                         expectedBytes));

  ASSERT_TRUE(stream->OpenWrite());
  StreamSink sink(*stream, "\r\n");
  std::int64_t bytes = 0;
  ASSERT_TRUE(WriteEntry(sink, entry, FieldSelection::All(), EntryForm::kBibTeX, context, bytes));
  ASSERT_TRUE(stream->Close());
  EXPECT_EQ(bytes, expectedBytes);
  EXPECT_EQ(stream->GetSize(), expected.Text().size());

  std::string back;
  std::string line;
  ASSERT_TRUE(stream->OpenRead());
  // Every line the sink wrote must come back ending in CRLF.
  while (stream->ReadLine(line)) {
    EXPECT_TRUE(stream->LastLineEndedWithCr()) << line;
    back += line + "\r\n";
  }
  EXPECT_EQ(back, expected.Text());

  // Only a disk stream can be reopened by name by the entry reader.
  if (stream->IsDisk()) {
    ReadingState state;
    ReadContext readContext(state, fields);
    ASSERT_TRUE(state.Open(location));
    std::string header;
    // The header line is read and counted here; ReadEntry then reads the rest of the entry from
    // state.bibText.
    ASSERT_TRUE(state.bibText.ReadLine(header));
    ++state.lineCounter;
    Entry readBack;
    ReadEntry(readBack, header, /*readFields=*/true, readContext);
    EXPECT_EQ(readBack.entryType, entry.entryType);
    EXPECT_EQ(readBack.key, entry.key);
    // Field numbers 1 to 3 are the three fields appended in the constructor.
    for (int field = 1; field <= 3; ++field) {
      EXPECT_EQ(readBack.Value(field), entry.Value(field)) << field;
    }
  }
}

TEST_F(StreamSinkFixture, TheWriterStopsWhenTheStreamFails) {
  // The memory store cannot take the whole entry, so some later flush fails, and WriteEntry must
  // return false instead of going on.
  WorkingStream stream("[xms]", std::make_unique<MemoryStore>(100));
  stream.SetBufferSize(16);
  ASSERT_TRUE(stream.OpenWrite());
  StreamSink sink(stream);
  std::int64_t bytes = 0;
  EXPECT_FALSE(WriteEntry(sink, entry, FieldSelection::All(), EntryForm::kBibTeX, context, bytes));
  EXPECT_EQ(stream.Status(), kStreamWriteError);
}

INSTANTIATE_TEST_SUITE_P(Stores, StreamSinkTest, ::testing::Values("[xms]", "[ems]", "disk"),
                         [](const auto& info) {
                           // The parameter of a memory kind loses its brackets in the test name.
                           return info.param == "disk" ? std::string("disk")
                                                       : info.param.substr(1, 3);
                         });

}  // namespace
}  // namespace quarto::store

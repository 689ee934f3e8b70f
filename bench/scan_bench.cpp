// How fast stepping through a large bibliography goes: a header-only scan of a generated 80 MB
// file, next to the floor set by reading the same file with the line reader alone and with a
// plain fread loop, and next to reading every entry's fields; the steps Goto lAst and Count
// take; a count with a filter that reads the whole entries or only the field it looks at; and
// the value scan alone; the header pass alone on a real-shaped file beside grep -c on it.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "floor_commands.h"
#include "generated_file.h"
#include "store/line_pass.h"
#include "store/value_scan.h"

namespace {

using namespace quarto::bench;

// Steps through the whole file with the scanner and counts the entries.
void ScanAll(benchmark::State& state, const quarto::store::EntryFilter& filter,
             const GeneratedFile& file = File(),
             quarto::store::LinePass how = quarto::store::kFastestLinePass) {
  if (file.Bytes() == 0) {
    state.SkipWithError("could not write the generated file");
    return;
  }
  ScanWorld world(file);
  world.scanner.SetLinePass(how);
  quarto::store::Scanner& scanner = world.scanner;
  Entry& entry = world.entry;

  for (auto _ : state) {
    scanner.RewindFiles(entry);
    std::uint32_t count = 0;
    // After the last entry the scan wraps around to the first.
    while (scanner.NextMatching(entry, filter) && entry.position > count) {
      ++count;
    }
    if (count != file.Entries()) {
      state.SkipWithError("the scan counted a different number of entries");
      return;
    }
    benchmark::DoNotOptimize(count);
  }
  state.counters["entries"] = file.Entries();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.Bytes()));
}

void BM_ScanHeadersOnly(benchmark::State& state) {
  const quarto::store::PassEveryEntry everyEntry;
  ScanAll(state, everyEntry);
}
BENCHMARK(BM_ScanHeadersOnly)->Unit(benchmark::kMillisecond);

// The header pass alone, in MB/s of wall time as grep is timed: on the short generated entries
// and on real-shaped ones, with lines passed many at once (SSE2, portable) and one at a time.
void BM_HeaderPass(benchmark::State& state, const GeneratedFile& (*file)(),
                   quarto::store::LinePass how) {
  const quarto::store::PassEveryEntry everyEntry;
  ScanAll(state, everyEntry, file(), how);
}
BENCHMARK_CAPTURE(BM_HeaderPass, generated_sse2, &File, quarto::store::LinePass::kSse2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HeaderPass, generated_line_by_line, &File,
                  quarto::store::LinePass::kLineByLine)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HeaderPass, real_shaped_sse2, &RealShapedFile, quarto::store::LinePass::kSse2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HeaderPass, real_shaped_portable, &RealShapedFile,
                  quarto::store::LinePass::kPortable)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HeaderPass, real_shaped_line_by_line, &RealShapedFile,
                  quarto::store::LinePass::kLineByLine)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The line passes alone, on the first 16 MB of the real-shaped file held in memory: the field
// pass from the line after each header, the lines it cannot take read one by one.
void BM_LinePassesInMemory(benchmark::State& state, quarto::store::LinePass how) {
  std::string text(16 << 20, '\0');
  std::FILE* f = std::fopen(RealShapedFile().Path().c_str(), "rb");
  if (f == nullptr) {
    state.SkipWithError("cannot open the real-shaped file");
    return;
  }
  text.resize(std::fread(text.data(), 1, text.size(), f));
  std::fclose(f);
  const std::string_view all(text);
  for (auto _ : state) {
    std::int64_t lines = 0;
    for (std::size_t at = 0; at < all.size();) {
      const quarto::store::LinesPassed passed = quarto::store::PassFieldLines(all.substr(at), how);
      lines += passed.lines;
      const std::size_t lf = all.find('\n', at + passed.bytes);
      at = lf == std::string_view::npos ? all.size() : lf + 1;
    }
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK_CAPTURE(BM_LinePassesInMemory, sse2, quarto::store::LinePass::kSse2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LinePassesInMemory, portable, quarto::store::LinePass::kPortable)
    ->Unit(benchmark::kMillisecond);

// grep -c '^@' on the same files, in MB/s of wall time: the floor the header pass is held to.
void BM_GrepCount(benchmark::State& state, const GeneratedFile& (*file)()) {
  const std::string count = (file().Directory() / "grep-count.txt").string();
  for (auto _ : state) {
    const double milliseconds = TimeCommand({"grep", "-c", "^@", file().Path()}, count);
    if (milliseconds < 0) {
      state.SkipWithError("grep could not be run");
      return;
    }
    state.SetIterationTime(milliseconds / 1000.0);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file().Bytes()));
}
BENCHMARK_CAPTURE(BM_GrepCount, generated, &File)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GrepCount, real_shaped, &RealShapedFile)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_ScanReadingEveryEntry(benchmark::State& state) {
  const ReadEveryEntry everyEntry;
  ScanAll(state, everyEntry);
}
BENCHMARK(BM_ScanReadingEveryEntry)->Unit(benchmark::kMillisecond);

// Lets pass the entries whose author names Knuth, as the pattern `author: Knuth` does; told
// that it looks at the author only, or not told.
class AuthorKnuth : public quarto::store::EntryFilter {
 public:
  AuthorKnuth(int author, bool tells) : author_(author), tells_(tells) {}
  bool Restricts() const override { return true; }
  bool Passes(const Entry& entry) const override {
    return entry.Value(author_).find("Knuth") != std::string::npos;
  }
  bool LooksOnlyAt(quarto::store::FieldNumbers& fields) const override {
    fields.reset();
    fields.set(static_cast<std::size_t>(author_));
    return tells_;
  }

 private:
  int author_;
  bool tells_;
};

// Counts the entries a filter lets pass, as Count does with an active pattern.
void CountPassing(benchmark::State& state, bool tells, const GeneratedFile& file = File()) {
  ScanWorld world(file);
  const AuthorKnuth filter(world.fields.Find("author"), tells);
  for (auto _ : state) {
    world.scanner.RewindFiles(world.entry);
    std::uint32_t count = 0;
    std::uint32_t lastPosition = 0;
    while (world.scanner.NextMatching(world.entry, filter) && world.entry.position > lastPosition) {
      ++count;
      lastPosition = world.entry.position;
    }
    benchmark::DoNotOptimize(count);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.Bytes()));
}

void BM_CountPassingReadingWhole(benchmark::State& state) {
  CountPassing(state, false);
}
BENCHMARK(BM_CountPassingReadingWhole)->Unit(benchmark::kMillisecond);

void BM_CountPassingReadingAuthor(benchmark::State& state) {
  CountPassing(state, true);
}
BENCHMARK(BM_CountPassingReadingAuthor)->Unit(benchmark::kMillisecond);

void BM_CountPassingReadingAuthorRealShaped(benchmark::State& state) {
  CountPassing(state, true, RealShapedFile());
}
BENCHMARK(BM_CountPassingReadingAuthorRealShaped)->Unit(benchmark::kMillisecond);

// Steps as Goto lAst and Count do: one move to the next number at a time, each reading the
// header of the entry where it stops.
void BM_LocateEveryNumber(benchmark::State& state, const GeneratedFile& (*generated)()) {
  const GeneratedFile& file = generated();
  if (file.Bytes() == 0) {
    state.SkipWithError("could not write the generated file");
    return;
  }
  ScanWorld world(file);
  const quarto::store::PassEveryEntry everyEntry;
  for (auto _ : state) {
    world.scanner.RewindFiles(world.entry);
    std::uint32_t highest = 0;
    while (world.scanner.LocateEntry(world.entry, world.entry.number + 1, /*readFields=*/false, "",
                                     everyEntry) &&
           world.entry.number > highest) {
      highest = world.entry.number;
    }
    if (highest != file.Entries()) {
      state.SkipWithError("the moves counted a different number of entries");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.Bytes()));
}
BENCHMARK_CAPTURE(BM_LocateEveryNumber, generated, &File)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LocateEveryNumber, real_shaped, &RealShapedFile)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The lines of the first part of the generated file, for the value scan alone.
const std::vector<std::string>& SampleLines() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> read;
    quarto::store::LineReader reader;
    std::string line;
    if (!reader.Open(File().Path())) return read;
    while (read.size() < 200000 && reader.ReadLine(line)) {
      read.push_back(line);
    }
    return read;
  }();
  return lines;
}

// Each line scanned as the inside of a braced value.
void BM_ValuePieces(benchmark::State& state) {
  const std::vector<std::string>& lines = SampleLines();
  std::int64_t bytes = 0;
  for (const std::string& line : lines)
    bytes += static_cast<std::int64_t>(line.size());
  for (auto _ : state) {
    std::size_t ends = 0;
    for (const std::string& line : lines) {
      quarto::store::ValueScan scan{.depth = 1, .closer = '}'};
      ends += quarto::store::ScanValuePiece(line, scan) != std::string::npos ? 1 : 0;
    }
    benchmark::DoNotOptimize(ends);
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_ValuePieces)->Unit(benchmark::kMillisecond);

void BM_LineReaderAlone(benchmark::State& state) {
  const GeneratedFile& file = File();
  quarto::store::LineReader reader;
  std::string line;
  for (auto _ : state) {
    if (!reader.Open(file.Path())) {
      state.SkipWithError("cannot open the generated file");
      return;
    }
    std::uint64_t lines = 0;
    while (reader.ReadLine(line)) {
      ++lines;
    }
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.Bytes()));
}
BENCHMARK(BM_LineReaderAlone)->Unit(benchmark::kMillisecond);

void BM_FreadLoop(benchmark::State& state) {
  const GeneratedFile& file = File();
  std::vector<char> buffer(64 * 1024);
  for (auto _ : state) {
    std::FILE* f = std::fopen(file.Path().c_str(), "rb");
    if (f == nullptr) {
      state.SkipWithError("cannot open the generated file");
      return;
    }
    std::uint64_t total = 0;
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) {
      total += got;
    }
    std::fclose(f);
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.Bytes()));
}
BENCHMARK(BM_FreadLoop)->Unit(benchmark::kMillisecond);

}  // namespace

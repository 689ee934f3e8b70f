// How fast stepping through a large bibliography goes: a header-only scan of a generated 80 MB
// file, next to the floor set by reading the same file with the line reader alone and with a
// plain fread loop, and next to reading every entry's fields.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "generated_file.h"

namespace {

using namespace quarto::bench;

// Steps through the whole file with the scanner and counts the entries.
void ScanAll(benchmark::State& state, const quarto::store::EntryFilter& filter) {
  const GeneratedFile& file = File();
  if (file.Bytes() == 0) {
    state.SkipWithError("could not write the generated file");
    return;
  }
  ScanWorld world;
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

void BM_ScanReadingEveryEntry(benchmark::State& state) {
  const ReadEveryEntry everyEntry;
  ScanAll(state, everyEntry);
}
BENCHMARK(BM_ScanReadingEveryEntry)->Unit(benchmark::kMillisecond);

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

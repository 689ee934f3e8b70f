// The browse commands that move far on a large bibliography, as the browse loop and the Goto and
// Misc menus run them: Next, Back from the last entry, Goto lAst and Count entries.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "generated_file.h"

namespace {

using namespace quarto::bench;

const quarto::store::PassEveryEntry kEveryEntry;

// Stands on the last entry, as found by Goto lAst.
void GoToLast(ScanWorld& world) {
  world.scanner.RewindFiles(world.entry);
  world.scanner.LocateEntry(world.entry, File().Entries(), true, "", kEveryEntry);
}

void BM_Next(benchmark::State& state) {
  ScanWorld world;
  for (auto _ : state) {
    const std::uint32_t next = world.entry.number + 1;
    if (!world.scanner.LocateEntry(world.entry, next, true, "", kEveryEntry)) {
      world.scanner.RewindFiles(world.entry);
    }
  }
}
BENCHMARK(BM_Next)->Unit(benchmark::kMicrosecond);

// Back: reposition before the previous entry, then move to it reading its fields. Reaching the
// last entry has noted where entries begin, as it does in the program.
void BM_BackFromTheLastEntry(benchmark::State& state) {
  ScanWorld world;
  for (auto _ : state) {
    state.PauseTiming();
    GoToLast(world);
    state.ResumeTiming();
    const std::uint32_t target = world.entry.number - 1;
    world.scanner.RepositionBefore(world.entry, target);
    world.scanner.LocateEntry(world.entry, target, true, "", kEveryEntry);
    if (world.entry.number != target) state.SkipWithError("Back did not arrive");
  }
}
BENCHMARK(BM_BackFromTheLastEntry)->Unit(benchmark::kMillisecond);

// Goto Number to the middle while on the last entry: rewind, then on to the number.
void BM_GotoMiddleFromTheEnd(benchmark::State& state) {
  ScanWorld world;
  const std::uint32_t middle = File().Entries() / 2;
  for (auto _ : state) {
    state.PauseTiming();
    GoToLast(world);
    state.ResumeTiming();
    world.scanner.RewindFiles(world.entry);
    world.scanner.LocateEntry(world.entry, middle, true, "", kEveryEntry);
    if (world.entry.number != middle) state.SkipWithError("Goto did not arrive");
  }
  state.counters["offset_table_bytes"] = static_cast<double>(world.scanner.CheckpointBytes());
}
BENCHMARK(BM_GotoMiddleFromTheEnd)->Unit(benchmark::kMillisecond);

// Goto lAst from the first entry: step on headers only while the numbers keep growing.
void BM_GotoLast(benchmark::State& state) {
  ScanWorld world;
  for (auto _ : state) {
    world.scanner.RewindFiles(world.entry);
    std::uint32_t highest = 0;
    std::uint32_t highestPosition = 0;
    while (world.scanner.LocateEntry(world.entry, world.entry.number + 1, false, "", kEveryEntry) &&
           world.entry.number > highest) {
      highest = world.entry.number;
      highestPosition = world.entry.position;
    }
    world.scanner.GoToPosition(world.entry, kEveryEntry, highest, highestPosition);
    if (highest != File().Entries()) state.SkipWithError("lAst did not reach the last entry");
  }
}
BENCHMARK(BM_GotoLast)->Unit(benchmark::kMillisecond);

// Count entries: every entry read with its fields until the scan wraps around.
void BM_CountEntries(benchmark::State& state) {
  ScanWorld world;
  for (auto _ : state) {
    world.scanner.RewindFiles(world.entry);
    std::uint32_t count = 0;
    if (world.scanner.LocateEntry(world.entry, 1, true, "", kEveryEntry)) {
      count = 1;
      std::uint32_t lastPosition = world.entry.position;
      while (
          world.scanner.LocateEntry(world.entry, world.entry.number + 1, true, "", kEveryEntry) &&
          world.entry.position > lastPosition && world.entry.number >= count) {
        lastPosition = world.entry.position;
        ++count;
      }
    }
    if (count != File().Entries()) state.SkipWithError("Count gave another number");
  }
}
BENCHMARK(BM_CountEntries)->Unit(benchmark::kMillisecond);

}  // namespace

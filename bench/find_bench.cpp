// The scan behind find as you type on the large generated file, the list alone: a two-word
// query that few entries hold and a one-letter one that nearly all hold (with the memory the
// matches then take), and the full fold of the texts it compares beside the fast path.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "common/fold.h"
#include "generated_file.h"
#include "search/find_list.h"
#include "search/find_scan.h"

namespace {

using namespace quarto::bench;

// The scanner over the large file, with the fields find looks at declared.
struct FindWorld : ScanWorld {
  FindWorld() {
    for (const char* name : {"editor", "date"}) {
      fields.Append(quarto::store::FieldDefinition{.name = name});
    }
    fields.MarkAllDeclared();
  }
  quarto::store::PassEveryEntry everyEntry;
};

void ScanForFind(benchmark::State& state, const char* typed) {
  const GeneratedFile& file = File();
  if (file.Bytes() == 0) {
    state.SkipWithError("could not write the generated file");
    return;
  }
  FindWorld world;
  std::size_t found = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    quarto::search::FindList list;
    list.SetText(typed);
    quarto::search::FindScan scan(world.scanner, world.entry, world.fields, world.everyEntry);
    scan.Restart();
    while (scan.Step(list, 256)) {
    }
    if (scan.EntriesRead() != file.Entries()) {
      state.SkipWithError("the scan read a different number of entries");
      return;
    }
    found = list.Count();
    bytes = list.Bytes();
  }
  state.counters["found"] = static_cast<double>(found);
  state.counters["list_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.Bytes()));
}

void BM_FindScanTwoWords(benchmark::State& state) {
  ScanForFind(state, "muller survey");
}
BENCHMARK(BM_FindScanTwoWords)->Unit(benchmark::kMillisecond);

void BM_FindScanOneLetter(benchmark::State& state) {
  ScanForFind(state, "a");
}
BENCHMARK(BM_FindScanOneLetter)->Unit(benchmark::kMillisecond);

}  // namespace

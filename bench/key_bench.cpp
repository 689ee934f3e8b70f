// Generate key on a large bibliography: the label search that finds the keys a generated name
// could clash with reads the whole file once.
#include <benchmark/benchmark.h>

#include "generated_file.h"
#include "store/keys_beginning_with.h"

namespace {

using namespace quarto::bench;

// A prefix a hundred keys of the large file begin with, and one no key begins with.
void ClashSearch(benchmark::State& state, const char* prefix, std::size_t expected) {
  ScanWorld world;
  for (auto _ : state) {
    const auto keys = quarto::store::FoldedKeysBeginningWith(world.scanner, world.entry, prefix);
    if (keys.size() != expected) state.SkipWithError("unexpected number of keys");
    benchmark::DoNotOptimize(keys);
  }
}

void BM_ClashSearchHundredKeys(benchmark::State& state) {
  ClashSearch(state, "key0500", 100);
}
BENCHMARK(BM_ClashSearchHundredKeys)->Unit(benchmark::kMillisecond);

void BM_ClashSearchNoKey(benchmark::State& state) {
  ClashSearch(state, "smith1999", 0);
}
BENCHMARK(BM_ClashSearchNoKey)->Unit(benchmark::kMillisecond);

}  // namespace

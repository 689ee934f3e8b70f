// Generate key on a large bibliography: the label search that finds the keys a generated name
// could clash with reads the whole file once. And the look at the raw bytes by which a change
// rules out a clash of its one new name without listing the file's entries.
#include <benchmark/benchmark.h>

#include "generated_file.h"
#include "store/keys_beginning_with.h"
#include "store/raw_text_search.h"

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

// A name no entry bears, looked for in the whole file: every byte is looked at.
void BM_RawLookForAName(benchmark::State& state, const GeneratedFile& (*file)()) {
  const GeneratedFile& generated = file();
  const std::string name = GeneratedKey(generated.Shape(), kLargeEntries / 2) + "x";
  for (auto _ : state) {
    if (quarto::store::MayHoldText(generated.Path(), name, UINT64_MAX)) {
      state.SkipWithError("the look found a name no entry bears");
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(generated.Bytes()));
}
BENCHMARK_CAPTURE(BM_RawLookForAName, generated, &File)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RawLookForAName, real_shaped, &RealShapedFile)->Unit(benchmark::kMillisecond);

}  // namespace

// Updates of a large sorted bibliography: importing many entries with the duplicate test on, and
// adding one entry, each a whole update transaction from the existing-entry list to the new file.
#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "config/settings.h"
#include "generated_file.h"
#include "search/pattern.h"
#include "search/pattern_filter.h"
#include "search/sort_parameters.h"
#include "update/update_transaction.h"

namespace {

using namespace quarto::bench;
namespace store = quarto::store;
namespace search = quarto::search;
namespace update = quarto::update;

constexpr int kKeyDigits = 9;

std::string PaddedKey(std::uint64_t n) {
  std::string digits = std::to_string(n);
  return "key" + std::string(kKeyDigits - std::min<std::size_t>(kKeyDigits, digits.size()), '0') +
         digits;
}

// The generated file with its keys zero-padded ("key000000042"), so that it is sorted by name.
class SortedFile {
 public:
  SortedFile() : path_((fs::path(File().Path()).parent_path() / "sorted.bib").string()) {
    std::ifstream in(File().Path(), std::ios::binary);
    std::ofstream out(path_, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      // Keys only stand in headers, as "{key" and digits up to the comma.
      for (std::size_t at = line.find("{key"); at != std::string::npos;
           at = line.find("{key", at + 1)) {
        std::size_t end = at + 4;
        while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end])))
          ++end;
        if (end == at + 4 || end >= line.size() || line[end] != ',') continue;
        const std::uint64_t n = std::stoull(line.substr(at + 4, end - at - 4));
        line.replace(at + 1, end - at - 1, PaddedKey(n));
      }
      out << line;
      if (!in.eof()) out << '\n';
    }
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

const SortedFile& Sorted() {
  static const SortedFile file;
  return file;
}

// `count` entries to import, spread over the whole sorted file so that nearly every one goes to a
// place of its own: most follow an existing entry ("key000000420b"), every twentieth repeats an
// existing name (a duplicate the import skips) and every twentieth differs from one in letter
// case only.
std::string WriteImportFile(std::uint32_t count) {
  const std::string path =
      (fs::path(File().Path()).parent_path() / ("import" + std::to_string(count) + ".bib"))
          .string();
  std::ofstream out(path, std::ios::binary);
  const std::uint64_t step = std::max<std::uint64_t>(1, File().Entries() / (count + 1));
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string key = PaddedKey(static_cast<std::uint64_t>(count - i) * step);
    if (i % 20 == 1) {
      key[0] = 'K';
    } else if (i % 20 != 0) {
      key += "b";
    }
    out << "@article{" << key << ",\n  author = {Anna M{\\\"u}ller},\n  title = {Imported entry "
        << i << "},\n  year = 2001\n}\n\n";
  }
  return path;
}

// An import as the Imp. command runs it with the answer "Ignore" to every duplicate.
class ImportFileSource : public update::NewEntrySource {
 public:
  ImportFileSource(std::string path, ScanWorld& world) : path_(std::move(path)), world_(world) {}

  std::optional<update::InsertionPoint> ChooseInsertion() override {
    return update::InsertionPoint{};
  }

  void QueueEntries(update::NewEntryQueue& queue) override {
    store::BibFileSet files;
    store::ReadingState reading;
    store::ReadContext context{reading, world_.fields};
    store::Scanner scanner{files, context, world_.types, world_.messages};
    files.File(1).fileName = path_;
    const store::PassEveryEntry everyEntry;
    store::Entry entry;
    scanner.RewindFiles(entry);
    for (std::uint32_t n = 1; scanner.LocateEntry(entry, n, true, "", everyEntry) &&
                              entry.number == n && entry.position == n;
         ++n) {
      std::string name = entry.key;
      queue.CheckName(name, /*interactive=*/false);
      if (name.empty()) continue;
      entry.key = name;
      queue.Queue(entry);
    }
  }

 private:
  std::string path_;
  ScanWorld& world_;
};

// One entry for the Add command.
class AddOneSource : public update::NewEntrySource {
 public:
  std::optional<update::InsertionPoint> ChooseInsertion() override {
    return update::InsertionPoint{};
  }
  explicit AddOneSource(ScanWorld& world) : world_(world) {}

  void QueueEntries(update::NewEntryQueue& queue) override {
    store::Entry entry;
    entry.entryType = "misc";
    entry.key = PaddedKey(File().Entries() / 2) + "b";
    entry.slots.push_back(store::EntrySlot{.name = "title", .value = "Added"});
    entry.slotOf[world_.fields.Find("title")] = entry.SlotCount();
    queue.CheckName(entry.key, /*interactive=*/true);
    if (!entry.key.empty()) queue.Queue(entry);
  }

 private:
  ScanWorld& world_;
};

// Runs one update of a fresh copy of the sorted file, timing the update alone.
void RunUpdate(benchmark::State& state, update::UpdateOperation operation,
               const std::function<std::unique_ptr<update::NewEntrySource>(ScanWorld&)>& source) {
  const std::string work = (fs::path(Sorted().Path()).parent_path() / "work.bib").string();
  for (auto _ : state) {
    state.PauseTiming();
    fs::copy_file(Sorted().Path(), work, fs::copy_options::overwrite_existing);
    ScanWorld world;
    world.files.File(1).fileName = work;
    world.files.File(1).backupDone = true;
    world.scanner.RewindFiles(world.entry);
    search::Pattern pattern;
    search::PatternFilter filter{pattern, world.fields};
    quarto::config::Settings settings;
    settings.CheckDuplicate = true;
    search::SortParameters sortParameters;
    sortParameters.mode = 1;
    sortParameters.sortTypeOrder = {1, 0, 0};
    const std::string auxDir = "[bibdir]";
    const std::string auxFileName = "[xms]";
    update::UpdateContext context{
        .files = world.files,
        .scanner = world.scanner,
        .reading = world.reading,
        .pattern = pattern,
        .filter = filter,
        .fields = world.fields,
        .settings = settings,
        .sortParameters = sortParameters,
        .auxDir = auxDir,
        .auxFileName = auxFileName,
        .dialogs = {.messages = world.messages,
                    .askButtons = [](std::string_view, std::string_view, std::string_view,
                                     std::string_view) { return true; },
                    .pleaseWait = {},
                    .askNewName = {},
                    .keepEntries = {}},
        .translateOut = {}};
    std::unique_ptr<update::NewEntrySource> made = source(world);
    state.ResumeTiming();
    if (!update::UpdateFile(context, world.entry, {.operation = operation, .source = made.get()})) {
      state.SkipWithError("the update changed nothing");
    }
  }
  std::error_code ignored;
  fs::remove(work, ignored);
}

void BM_ImportIntoSortedFile(benchmark::State& state) {
  const std::string importPath = WriteImportFile(static_cast<std::uint32_t>(state.range(0)));
  RunUpdate(state, update::UpdateOperation::kImport, [&](ScanWorld& world) {
    return std::make_unique<ImportFileSource>(importPath, world);
  });
  state.counters["existing"] = File().Entries();
}
BENCHMARK(BM_ImportIntoSortedFile)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_AddOneToSortedFile(benchmark::State& state) {
  RunUpdate(state, update::UpdateOperation::kAdd,
            [](ScanWorld& world) { return std::make_unique<AddOneSource>(world); });
  state.counters["existing"] = File().Entries();
}
BENCHMARK(BM_AddOneToSortedFile)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

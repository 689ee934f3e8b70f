// The speed table: every operation a user runs on a large bibliography, timed in the whole
// program (headless, driven by keys), next to what plain tools take on the same file in the
// same run, with each operation's limit and whether it holds. Prints a Markdown table.
//
//   quarto_speed_table [--runs N] [--screens] [--only GROUPS]
//
// --runs sets how often each operation and floor command is repeated (the best run counts);
// --screens writes the screen each operation ended on to standard error; --only measures only the
// groups named, separated by commas: startup, moves, find, changes, imports, real (the rows of the
// others then fail as not measured).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "floor_commands.h"
#include "generated_file.h"
#include "scripted_session.h"

namespace {

using namespace quarto::bench;

const std::string kConfigFile = std::string(QUARTO_SHIPPED_DATA_DIR) + "/quarto.cfg";

constexpr const char* kSortEnvironment =
    "\\sort{\n  mode{on}\n  collation{mixed}\n  sorttypeorder{name}\n  nameorder{ascending}\n}\n";

// "A few seconds at most" for the import and the sorted add.
constexpr double kFewSecondsMs = 3000;
constexpr std::int64_t kMemoryLimitKilobytes = 64 * 1024;
// An import far larger than the memory limit: what it queues must not stay in memory.
constexpr std::uint32_t kManyImported = 200000;
constexpr double kManyImportedMs = 60000;

constexpr double kNever = std::numeric_limits<double>::infinity();

// One operation as the table shows it: the best of its runs.
struct Measured {
  double milliseconds = kNever;
  std::int64_t peakKilobytes = -1;
  bool arrived = true;  // every run ended on the screen the script expected
};

// The operations measured so far, by name.
class Measurements {
 public:
  explicit Measurements(bool showScreens) : showScreens_(showScreens) {}

  // Takes the best time, the highest peak and whether every run arrived.
  void Add(const SessionResult& session) {
    for (const StepTiming& step : session.steps) {
      if (step.name.empty()) continue;
      Measured& measured = measured_[step.name];
      measured.milliseconds = std::min(measured.milliseconds, step.milliseconds);
      measured.peakKilobytes = std::max(measured.peakKilobytes, step.peakKilobytes);
      measured.arrived = measured.arrived && step.arrived;
      if (showScreens_ || !step.arrived) {
        std::cerr << "== " << step.name << (step.arrived ? "" : " (not where expected)") << ", "
                  << step.milliseconds << " ms\n"
                  << step.screen;
      }
    }
    if (session.ranOut) {
      std::cerr << "== the program waited for more keys than the script had; last screen:\n"
                << session.lastScreen << session.output << "\n";
    }
  }
  void Add(const std::string& name, const Measured& measured) { measured_[name] = measured; }

  // A failed measurement when the operation never ran.
  Measured Take(const std::string& name) const {
    const auto found = measured_.find(name);
    if (found == measured_.end()) return Measured{.arrived = false};
    return found->second;
  }

  bool Has(const std::string& name) const { return measured_.contains(name); }

 private:
  bool showScreens_;
  std::map<std::string, Measured> measured_;
};

struct Floors {
  double catMs = kNever;
  double grepMs = kNever;
  double cpMs = kNever;
  double grepUtf8Ms = kNever;  // grep -c on the all-UTF-8 file
  double grepRealMs = kNever;  // grep -c and cp on the real-shaped file
  double cpRealMs = kNever;
  double cpSyncMs = kNever;  // cp, then the copy synced to the disk
  double cpSyncRealMs = kNever;
};

// `cp file copy && sync copy`: the copy made and synced to the disk, as a change must.
std::vector<std::string> CopyAndSync(const std::string& file, const std::string& copy) {
  return {"sh", "-c", "cp \"$0\" \"$1\" && sync \"$1\"", file, copy};
}

// Times the floor commands, keeping the best of these runs and the earlier ones: the floors are
// timed before and after the operations, so that a busy spell of the machine does not make
// them look slower than they are.
void TimeFloors(const GeneratedFile& large, const GeneratedFile& utf8, const GeneratedFile& real,
                int runs, Floors& floors) {
  std::cerr << "Timing the floor commands...\n";
  const fs::path copyPath = large.Directory() / "floor-copy.bib";
  const std::string countPath = (large.Directory() / "floor-count.txt").string();
  floors.catMs = std::min(floors.catMs, BestOf(runs, {"cat", large.Path()}, "/dev/null"));
  floors.grepMs =
      std::min(floors.grepMs, BestOf(runs, {"grep", "-c", "^@", large.Path()}, countPath));
  floors.cpMs =
      std::min(floors.cpMs, BestOf(runs, {"cp", large.Path(), copyPath.string()}, "/dev/null"));
  floors.grepUtf8Ms =
      std::min(floors.grepUtf8Ms, BestOf(runs, {"grep", "-c", "^@", utf8.Path()}, countPath));
  floors.grepRealMs =
      std::min(floors.grepRealMs, BestOf(runs, {"grep", "-c", "^@", real.Path()}, countPath));
  floors.cpRealMs =
      std::min(floors.cpRealMs, BestOf(runs, {"cp", real.Path(), copyPath.string()}, "/dev/null"));
  floors.cpSyncMs = std::min(
      floors.cpSyncMs, BestOf(runs, CopyAndSync(large.Path(), copyPath.string()), "/dev/null"));
  floors.cpSyncRealMs = std::min(
      floors.cpSyncRealMs, BestOf(runs, CopyAndSync(real.Path(), copyPath.string()), "/dev/null"));
  fs::remove(copyPath);
  fs::remove(countPath);
}

SessionResult RunOn(const fs::path& directory, const std::string& file,
                    const std::vector<ScriptStep>& steps) {
  return RunSession(kConfigFile, directory, {file}, steps);
}

// Steps repeated `runs` times.
void Repeat(std::vector<ScriptStep>& steps, int runs, const std::vector<ScriptStep>& block) {
  for (int run = 0; run < runs; ++run)
    steps.insert(steps.end(), block.begin(), block.end());
}

// Start-up on the large file and, for comparison, on a one-entry file.
void MeasureStartUp(const GeneratedFile& large, const GeneratedFile& single, int runs,
                    Measurements& measurements) {
  std::cerr << "Start-up...\n";
  for (const GeneratedFile* file : {&large, &single}) {
    Measured measured;
    for (int run = 0; run < runs; ++run) {
      const SessionResult session = RunOn(file->Directory(), file->Path(), {});
      measured.milliseconds = std::min(measured.milliseconds, session.startupMilliseconds);
      measured.peakKilobytes = std::max(measured.peakKilobytes, session.startupPeakKilobytes);
      measured.arrived = measured.arrived && session.startupMilliseconds > 0;
    }
    measurements.Add(file == &large ? "Start-up" : "Start-up, one entry", measured);
  }
}

// The moves and counts. Each but Back and the earlier Goto runs first thing after start-up, in a
// session of its own: nothing is known yet about where the entries lie. Entry n (from 1) has
// the key of index n - 1. The count with a pattern runs on the all-UTF-8 file as well, where
// nearly every value is folded before it is searched.
void MeasureMoves(const GeneratedFile& large, const GeneratedFile& utf8, int runs,
                  Measurements& measurements) {
  std::cerr << "Moving through the file...\n";
  const std::uint32_t middle = kLargeEntries / 2;
  const std::uint32_t earlier = kLargeEntries * 3 / 4;
  const auto key = [&large](std::uint32_t number) {
    return GeneratedKey(large.Shape(), number - 1);
  };
  const std::vector<ScriptStep> firstThings = {
      // The shipped configuration shows entry 1 at start-up (showfirst): Next goes to entry 2.
      {.name = "Next", .timed = "n", .expect = key(2)},
      {.name = "Goto lAst", .timed = "ga", .expect = key(kLargeEntries)},
      {.name = "Goto Number to the middle",
       .setup = "gn" + std::to_string(middle),
       .timed = "<Enter>",
       .expect = key(middle)},
      {.name = "Count entries",
       .timed = "mc",
       .expect = " " + std::to_string(kLargeEntries) + " entries found. ",
       .after = "<Enter>"},
      // With an active pattern every entry is read with its fields on the way.
      {.name = "Count entries with a pattern",
       .setup = "paKnuth<Enter><Enter>",
       .timed = "mc",
       .expect = " entries found. ",
       .after = "<Enter>"}};
  for (const ScriptStep& step : firstThings) {
    for (int run = 0; run < runs; ++run)
      measurements.Add(RunOn(large.Directory(), large.Path(), {step}));
  }
  // "Muller" finds "Müller" there only by its folded form.
  const ScriptStep utf8Count = {.name = "Count entries with a pattern, all-UTF-8 file",
                                .setup = "paMuller<Enter><Enter>",
                                .timed = "mc",
                                .expect = " entries found. ",
                                .after = "<Enter>"};
  for (int run = 0; run < runs; ++run)
    measurements.Add(RunOn(utf8.Directory(), utf8.Path(), {utf8Count}));

  // Back and the earlier Goto come after a Goto lAst, which has passed every entry.
  std::vector<ScriptStep> afterLast;
  Repeat(afterLast, runs,
         {{.name = "Back from the last entry",
           .setup = "ga",
           .timed = "b",
           .expect = key(kLargeEntries - 1)},
          {.name = "Goto an earlier number",
           .setup = "gagn" + std::to_string(earlier),
           .timed = "<Enter>",
           .expect = key(earlier)}});
  measurements.Add(RunOn(large.Directory(), large.Path(), afterLast));
}

// Find as you type on the large file, the two words of the query typed at once: the first
// screen that lists a match while the scan goes on, and the complete list; then a query of one
// letter, which lists nearly every entry.
void MeasureFind(const GeneratedFile& large, int runs, Measurements& measurements) {
  std::cerr << "Find as you type...\n";
  Measured first;
  for (int run = 0; run < runs; ++run) {
    const SessionResult session = RunOn(large.Directory(), large.Path(),
                                        {{.name = "Find as you type, complete list",
                                          .setup = "/",
                                          .timed = "muller survey",
                                          .expect = " found ",
                                          .after = "<Esc>",
                                          .typedAhead = true,
                                          .firstShown = " " + large.Shape().keyPrefix}});
    measurements.Add(session);
    for (const StepTiming& step : session.steps) {
      const bool shown = step.firstShownMilliseconds >= 0;
      first.milliseconds =
          std::min(first.milliseconds, shown ? step.firstShownMilliseconds : kNever);
      first.peakKilobytes = std::max(first.peakKilobytes, step.peakKilobytes);
      first.arrived = first.arrived && shown;
    }
  }
  measurements.Add("Find as you type, first screen", first);
  // Nearly every entry holds an "a": the list keeps them all.
  for (int run = 0; run < runs; ++run) {
    measurements.Add(RunOn(large.Directory(), large.Path(),
                           {{.name = "Find as you type, one letter",
                             .setup = "/",
                             .timed = "a",
                             .expect = " found ",
                             .after = "<Esc>"}}));
  }
}

// A Cut in the middle as the first change of a run, which keeps the old text as the backup
// before the new text takes the file's name: each run on a fresh copy of the file, synced to the
// disk beforehand so that its writing is not part of the change, in a session of its own.
void MeasureFirstCut(const GeneratedFile& large, int runs, Measurements& measurements,
                     const std::string& suffix) {
  const fs::path directory = large.Directory() / "first-change";
  fs::create_directories(directory);
  const fs::path copy = directory / "large.bib";
  const std::uint32_t changed = kLargeEntries / 2 - 5;
  for (int run = 0; run < runs; ++run) {
    fs::remove(directory / "large.bak");
    fs::copy_file(large.Path(), copy, fs::copy_options::overwrite_existing);
    if (TimeCommand({"sync", copy.string()}, "/dev/null") < 0) return;
    measurements.Add(RunOn(directory, copy.string(),
                           {{.name = "Cut, first change of the run (backup included)" + suffix,
                             .setup = "gn" + std::to_string(changed) + "<Enter>ec",
                             .timed = "y",
                             .expect = GeneratedKey(large.Shape(), changed)}}));
  }
  fs::remove_all(directory);
}

// Cut, Paste, Undo of a Cut and an edit of an entry in the middle of a copy of the large file. The
// first change of the run also writes the backup; the best run counts. The rows are named with
// `suffix`; the edit is made only where the entries have the short generated shape its keys are
// typed for.
void MeasureChanges(const GeneratedFile& large, int runs, Measurements& measurements,
                    const std::string& suffix = "") {
  std::cerr << "Cut, Paste and an edit" << suffix << "...\n";
  const fs::path directory = large.Directory() / "changes";
  fs::create_directories(directory);
  const fs::path copy = directory / "large.bib";
  fs::copy_file(large.Path(), copy, fs::copy_options::overwrite_existing);
  // An article: its title is the second of its required fields. Cut makes the next entry
  // current; Paste puts the entry back before it.
  const std::uint32_t changed = kLargeEntries / 2 - 5;
  std::vector<ScriptStep> steps = {{.setup = "gn" + std::to_string(changed) + "<Enter>"}};
  // Undo puts the cut entry back where it stood, and it is current again.
  Repeat(steps, runs,
         {{.setup = "ec", .timed = "y", .expect = GeneratedKey(large.Shape(), changed)},
          {.name = "Undo of a Cut" + suffix,
           .setup = "e",
           .timed = "u",
           .expect = GeneratedKey(large.Shape(), changed - 1)}});
  Repeat(steps, runs,
         {{.name = "Cut" + suffix,
           .setup = "ec",
           .timed = "y",
           .expect = GeneratedKey(large.Shape(), changed)},
          {.name = "Paste" + suffix,
           .setup = "e",
           .timed = "p",
           .expect = GeneratedKey(large.Shape(), changed - 1)}});
  if (!large.Shape().realShaped) {
    Repeat(steps, runs,
           {{.name = "Edit (replace)",
             .setup = "eefe<Down><Space><Enter><End> Revisited<Enter>",
             .timed = "s",
             .expect = "Revisited"}});
  }
  measurements.Add(RunOn(directory, copy.string(), steps));
  MeasureFirstCut(large, runs, measurements, suffix);
}

// The moves and counts that read every header, and Cut and Paste, on the file shaped like real
// ones: many fields, long abstracts with nested groups, UTF-8 names.
void MeasureRealShaped(const GeneratedFile& real, int runs, Measurements& measurements) {
  std::cerr << "Moving through the real-shaped file...\n";
  const std::string suffix = ", real-shaped file";
  const std::vector<ScriptStep> firstThings = {
      {.name = "Goto lAst" + suffix,
       .timed = "ga",
       .expect = GeneratedKey(real.Shape(), kLargeEntries - 1)},
      {.name = "Count entries" + suffix,
       .timed = "mc",
       .expect = " " + std::to_string(kLargeEntries) + " entries found. ",
       .after = "<Enter>"},
      {.name = "Count entries with a pattern" + suffix,
       .setup = "paKnuth<Enter><Enter>",
       .timed = "mc",
       .expect = " entries found. ",
       .after = "<Enter>"}};
  for (const ScriptStep& step : firstThings) {
    for (int run = 0; run < runs; ++run)
      measurements.Add(RunOn(real.Directory(), real.Path(), {step}));
  }
  MeasureChanges(real, runs, measurements, suffix);
}

// Writes the one entry to add to the sorted file.
std::string WriteOneEntry(const fs::path& directory, const std::string& key) {
  const fs::path path = directory / "one.bib";
  std::ofstream out(path, std::ios::binary);
  out << "@article{" << key
      << ",\n  author = {Anna M{\\\"u}ller},\n  title = {One more entry},\n  year = 2001\n}\n";
  return path.string();
}

// Import of 10 000 entries at the end of a copy of the large file, of 200 000 entries (with
// abstracts, far larger than the memory an import may take) into a one-entry file, and one entry
// imported into the sorted file, which goes to its sorted place. Each changes its file, so each
// runs once.
void MeasureImports(const GeneratedFile& large, const GeneratedFile& imported,
                    const GeneratedFile& single, const GeneratedFile& sorted,
                    Measurements& measurements) {
  std::cerr << "Import of 10 000 entries...\n";
  const fs::path directory = large.Directory() / "import";
  fs::create_directories(directory);
  const fs::path copy = directory / "large.bib";
  fs::copy_file(large.Path(), copy, fs::copy_options::overwrite_existing);
  measurements.Add(RunOn(directory, copy.string(),
                         {{.name = "Import 10 000 entries",
                           .setup = "ie" + imported.Path(),
                           .timed = "<Enter>",
                           .expect = GeneratedKey(imported.Shape(), imported.Entries() - 1)}}));

  std::cerr << "Import of 200 000 entries...\n";
  {
    const GeneratedFile many(
        {.entries = kManyImported, .keyPrefix = "many", .fileName = "many.bib"});
    const fs::path into = single.Directory() / "into.bib";
    fs::copy_file(single.Path(), into, fs::copy_options::overwrite_existing);
    measurements.Add(RunOn(single.Directory(), into.string(),
                           {{.name = "Import 200 000 entries",
                             .setup = "ie" + many.Path(),
                             .timed = "<Enter>",
                             .expect = GeneratedKey(many.Shape(), kManyImported - 1)}}));
    fs::remove(into);
  }

  std::cerr << "Adding one entry to a sorted file...\n";
  // Its name sorts just after the middle entry's.
  const std::string added = GeneratedKey(sorted.Shape(), kLargeEntries / 2) + "a";
  const std::string one = WriteOneEntry(sorted.Directory(), added);
  measurements.Add(RunOn(sorted.Directory(), sorted.Path(),
                         {{.name = "Add one entry to a sorted file",
                           .setup = "i" + one,
                           .timed = "<Enter>",
                           .expect = added}}));
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string Milliseconds(double value) {
  if (value == kNever || value < 0) return "n/a";
  return Fixed(value, value < 10 ? 2 : (value < 100 ? 1 : 0));
}

std::string Megabytes(std::int64_t kilobytes) {
  return kilobytes < 0 ? "n/a" : Fixed(static_cast<double>(kilobytes) / 1024.0, 1);
}

struct Row {
  std::string operation;
  std::string against;  // what the ratio is taken to; empty: a fixed limit
  double againstMs = 0;
  std::string limitText;
  double limitMs = 0;
  std::int64_t memoryLimitKilobytes = 0;  // 0: only the peak of all operations counts
};

// Prints the floors and the operations with their limits; gives the number of targets missed.
// With `someGroups`, the operations of the groups left out are left out of the table too.
int PrintTable(const GeneratedFile& large, const GeneratedFile& real, int runs,
               const Floors& floors, const Measurements& measurements, bool someGroups) {
  const double startSingleMs = measurements.Take("Start-up, one entry").milliseconds;
  const double lastMs = measurements.Take("Goto lAst").milliseconds;
  const std::vector<Row> rows = {
      {"Start-up", "1-entry start-up", startSingleMs, "≤ 2 × 1-entry + 10 ms",
       2 * startSingleMs + 10},
      {"Next", "", 0, "< 10 ms", 10},
      {"Goto lAst", "grep -c", floors.grepMs, "≤ 2.5 × grep -c", 2.5 * floors.grepMs},
      {"Goto Number to the middle", "grep -c", floors.grepMs, "≤ 4 × grep -c", 4 * floors.grepMs},
      {"Back from the last entry", "Goto lAst", lastMs, "≤ ¼ × Goto lAst", lastMs / 4},
      {"Goto an earlier number", "Goto lAst", lastMs, "≤ ¼ × Goto lAst", lastMs / 4},
      {"Count entries", "grep -c", floors.grepMs, "≤ 2.5 × grep -c", 2.5 * floors.grepMs},
      {"Count entries with a pattern", "grep -c", floors.grepMs, "≤ 8 × grep -c",
       8 * floors.grepMs},
      {"Count entries with a pattern, all-UTF-8 file", "grep -c (UTF-8 file)", floors.grepUtf8Ms,
       "≤ 8 × grep -c", 8 * floors.grepUtf8Ms},
      {"Find as you type, first screen", "", 0, "≤ 50 ms", 50},
      {"Find as you type, complete list", "grep -c", floors.grepMs, "≤ 8 × grep -c",
       8 * floors.grepMs},
      {"Find as you type, one letter", "grep -c", floors.grepMs, "≤ 8 × grep -c, peak RSS < 64 MB",
       8 * floors.grepMs, kMemoryLimitKilobytes},
      {"Cut", "cp", floors.cpMs, "≤ 6 × cp", 6 * floors.cpMs},
      {"Paste", "cp", floors.cpMs, "≤ 6 × cp", 6 * floors.cpMs},
      {"Undo of a Cut", "cp", floors.cpMs, "≤ 6 × cp", 6 * floors.cpMs},
      {"Edit (replace)", "cp", floors.cpMs, "≤ 6 × cp", 6 * floors.cpMs},
      {"Cut, first change of the run (backup included)", "cp + fsync", floors.cpSyncMs,
       "≤ 1.2 × cp + fsync", 1.2 * floors.cpSyncMs},
      {"Import 10 000 entries", "", 0, "≤ 3 s", kFewSecondsMs},
      {"Import 200 000 entries", "", 0, "≤ 60 s, peak RSS < 64 MB", kManyImportedMs,
       kMemoryLimitKilobytes},
      {"Add one entry to a sorted file", "", 0, "≤ 3 s", kFewSecondsMs},
      {"Goto lAst, real-shaped file", "grep -c (real-shaped)", floors.grepRealMs, "≤ 2.5 × grep -c",
       2.5 * floors.grepRealMs},
      {"Count entries, real-shaped file", "grep -c (real-shaped)", floors.grepRealMs,
       "≤ 2.5 × grep -c", 2.5 * floors.grepRealMs},
      {"Count entries with a pattern, real-shaped file", "grep -c (real-shaped)", floors.grepRealMs,
       "≤ 5 × grep -c", 5 * floors.grepRealMs},
      {"Cut, real-shaped file", "cp (real-shaped)", floors.cpRealMs, "≤ 6 × cp",
       6 * floors.cpRealMs},
      {"Paste, real-shaped file", "cp (real-shaped)", floors.cpRealMs, "≤ 6 × cp",
       6 * floors.cpRealMs},
      {"Cut, first change of the run (backup included), real-shaped file",
       "cp + fsync (real-shaped)", floors.cpSyncRealMs, "≤ 1.2 × cp + fsync",
       1.2 * floors.cpSyncRealMs},
  };

  std::cout << "File: " << large.Entries() << " entries, "
            << Fixed(static_cast<double>(large.Bytes()) / (1024.0 * 1024.0), 1) << " MB; best of "
            << runs << " runs.\n\n"
            << "| Floor | ms |\n|---|---:|\n"
            << "| `cat file >/dev/null` | " << Milliseconds(floors.catMs) << " |\n"
            << "| `grep -c '^@' file` | " << Milliseconds(floors.grepMs) << " |\n"
            << "| `cp file copy` | " << Milliseconds(floors.cpMs) << " |\n"
            << "| `grep -c '^@' file` (all-UTF-8 file) | " << Milliseconds(floors.grepUtf8Ms)
            << " |\n"
            << "| `grep -c '^@' file` (real-shaped file, "
            << Fixed(static_cast<double>(real.Bytes()) / (1024.0 * 1024.0), 1) << " MB) | "
            << Milliseconds(floors.grepRealMs) << " |\n"
            << "| `cp file copy` (real-shaped file) | " << Milliseconds(floors.cpRealMs) << " |\n"
            << "| `cp file copy && sync copy` | " << Milliseconds(floors.cpSyncMs) << " |\n"
            << "| `cp file copy && sync copy` (real-shaped file) | "
            << Milliseconds(floors.cpSyncRealMs) << " |\n\n"
            << "| Operation | ms | Against | Ratio | Limit | Peak RSS MB | Result |\n"
            << "|---|---:|---|---:|---|---:|---|\n";
  int missed = 0;
  int targets = 1;  // the peak memory of all operations
  std::int64_t peak = -1;
  for (const Row& row : rows) {
    if (someGroups && !measurements.Has(row.operation)) continue;
    ++targets;
    const Measured m = measurements.Take(row.operation);
    const bool timed = m.arrived && m.milliseconds != kNever;
    const bool withinMemory = row.memoryLimitKilobytes == 0 ||
                              (m.peakKilobytes >= 0 && m.peakKilobytes < row.memoryLimitKilobytes);
    const bool pass = timed && m.milliseconds <= row.limitMs && withinMemory;
    if (!pass) ++missed;
    peak = std::max(peak, m.peakKilobytes);
    std::string ratio;
    if (timed && !row.against.empty() && row.againstMs > 0) {
      const int decimals = m.milliseconds < row.againstMs / 100 ? 4 : 2;
      ratio = Fixed(m.milliseconds / row.againstMs, decimals) + " ×";
    }
    std::cout << "| " << row.operation << " | " << Milliseconds(timed ? m.milliseconds : -1)
              << " | "
              << (row.against.empty() ? "" : row.against + " " + Milliseconds(row.againstMs))
              << " | " << ratio << " | " << row.limitText << " | " << Megabytes(m.peakKilobytes)
              << " | "
              << (!m.arrived ? "**fail** (wrong screen)"
                  : pass     ? "pass"
                             : "**fail**")
              << " |\n";
  }
  const bool memoryPass = peak >= 0 && peak < kMemoryLimitKilobytes;
  if (!memoryPass) ++missed;
  std::cout << "| Peak resident memory (any operation) | | | | < 64 MB | " << Megabytes(peak)
            << " | " << (memoryPass ? "pass" : "**fail**") << " |\n\n"
            << missed << " of " << targets << " targets missed.\n";
  return missed;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 3;
  bool showScreens = false;
  std::string only;  // the groups to measure; empty: all
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--screens") == 0) {
      showScreens = true;
    } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
      only = "," + std::string(argv[++i]) + ",";
    } else {
      std::cerr << "usage: " << argv[0] << " [--runs N] [--screens] [--only GROUPS]\n";
      return 2;
    }
  }

  std::cerr << "Writing the generated files...\n";
  const GeneratedFile& large = File();
  const GeneratedFile single({.entries = 1, .fileName = "single.bib"});
  const GeneratedFile imported({.entries = 10000, .keyPrefix = "imp", .fileName = "import.bib"});
  const GeneratedFile sorted(
      {.entries = kLargeEntries, .sortEnvironment = kSortEnvironment, .fileName = "sorted.bib"});
  const GeneratedFile utf8({.entries = kLargeEntries, .fileName = "utf8.bib", .utf8Text = true});
  const GeneratedFile& real = RealShapedFile();
  if (large.Bytes() == 0 || single.Bytes() == 0 || imported.Bytes() == 0 || sorted.Bytes() == 0 ||
      utf8.Bytes() == 0 || real.Bytes() == 0) {
    std::cerr << "could not write the generated files\n";
    return 1;
  }

  Floors floors;
  TimeFloors(large, utf8, real, runs, floors);
  Measurements measurements(showScreens);
  const auto wanted = [&only](const char* group) {
    return only.empty() || only.find("," + std::string(group) + ",") != std::string::npos;
  };
  if (wanted("startup")) MeasureStartUp(large, single, runs, measurements);
  if (wanted("moves")) MeasureMoves(large, utf8, runs, measurements);
  if (wanted("find")) MeasureFind(large, runs, measurements);
  if (wanted("changes")) MeasureChanges(large, runs, measurements);
  if (wanted("imports")) MeasureImports(large, imported, single, sorted, measurements);
  if (wanted("real")) MeasureRealShaped(real, runs, measurements);
  TimeFloors(large, utf8, real, runs, floors);
  if (floors.catMs < 0 || floors.grepMs < 0 || floors.cpMs < 0 || floors.grepUtf8Ms < 0 ||
      floors.grepRealMs < 0 || floors.cpRealMs < 0 || floors.cpSyncMs < 0 ||
      floors.cpSyncRealMs < 0) {
    std::cerr << "a floor command could not be run\n";
    return 1;
  }
  PrintTable(large, real, runs, floors, measurements, !only.empty());
  return 0;
}

// Writes entries of the bibliography file set to the dump file: by entry number (all, or a
// range), or by the labels of an order file in that file's order, and the header text of the
// bibliography file before a new dump's first whole entry.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "config/menu_formats.h"
#include "store/bib_file_set.h"
#include "store/entry.h"
#include "store/entry_filter.h"
#include "store/line_reader.h"
#include "store/scanner.h"
#include "store/writer.h"

namespace quarto::exchange {

// Shows how many entries have been written so far.
using CountDisplay = std::function<void(int count)>;

enum class DumpEnd {
  kFinished,
  kNoRoom,       // the free space fell below what must stay free
  kWriteFailed,  // the file refused a write
};

struct DumpResult {
  int count = 0;
  DumpEnd end = DumpEnd::kFinished;
};

// Writes one entry after another to the dump file, keeping count and an eye on the room left.
class EntryDumper {
 public:
  // `freeSpace`: the bytes that could be written when the dump began; no entry is written once
  // fewer than `required` remain. With no field selected only the key goes out, on a line of
  // its own.
  EntryDumper(store::TextSink& out, const store::FieldSelection& selection, store::EntryForm form,
              const store::WriteContext& write, std::uint64_t freeSpace, std::uint64_t required,
              CountDisplay showCount);

  // From now on only keys are written, joined into one line by `join`, which Finish ends.
  void JoinKeys(const config::KeyJoin& join) { join_ = join; }

  // Writes `entry`; anything but kFinished ends the dump.
  DumpEnd Dump(const store::Entry& entry);
  // Ends the line of joined keys, when any key was written; false when the write failed.
  bool Finish();
  int Count() const { return count_; }

 private:
  store::TextSink& out_;
  store::FieldSelection selection_;
  bool labelsOnly_;
  store::EntryForm form_;
  const store::WriteContext& write_;
  std::uint64_t freeSpace_;
  std::uint64_t required_;
  CountDisplay showCount_;
  std::optional<config::KeyJoin> join_;
  int count_ = 0;
};

// Dumps the entries numbered `first` to `last` (0: to the last entry) among those `filter` lets
// pass, from the start of the file set. The scan is left wherever it stopped.
DumpResult DumpNumbered(store::Scanner& scanner, store::Entry& entry,
                        const store::EntryFilter& filter, std::uint32_t first, std::uint32_t last,
                        EntryDumper& dumper);

// The label an order-file line names: the text after its last ";" (the whole line when it has
// none), lower-cased, without blanks at its ends. Empty when there is none.
std::string OrderFileLabel(std::string_view line);

// Dumps, for each line of `orderFile`, the entry whose key is that line's label, searching every
// entry (no pattern applies) from where the last one was found onward. A label no entry has is
// passed over. The scan is left wherever it stopped.
DumpResult DumpLabelled(store::Scanner& scanner, store::Entry& entry, store::LineReader& orderFile,
                        EntryDumper& dumper);

// Copies the lines of the bibliography file that stand before its first entry to `out`. With
// `skipSortEnvironment` a sort environment opened in one of the first five lines is left out.
// The file set is rewound before and after. False when a write failed.
bool CopyDumpPreamble(store::Scanner& scanner, store::Entry& entry, const store::BibFileSet& files,
                      bool skipSortEnvironment, store::TextSink& out);

}  // namespace quarto::exchange

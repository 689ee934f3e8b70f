/*
 * Writes bibliography entries to the dump sink through EntryDumper, which chooses per entry
 * between joined keys, a bare key on its own line or the whole entry, counts what it wrote and
 * tracks the room left. DumpNumbered and DumpLabelled move the scanner and hand each entry found
 * to the dumper, stopping at the first result other than kFinished. Finish goes after the last
 * Dump, to end a line of joined keys. CopyDumpPreamble rewinds the scanner before and after
 * copying the header lines.
 */
#include "exchange/dump_entries.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "common/text.h"
#include "exchange/dump_state.h"
#include "exchange/preamble_lines.h"

namespace quarto::exchange {

EntryDumper::EntryDumper(store::TextSink& out, const store::FieldSelection& selection,
                         store::EntryForm form, const store::WriteContext& write,
                         std::uint64_t freeSpace, std::uint64_t required, CountDisplay showCount)
    : out_(out),
      selection_(selection),
      labelsOnly_(IsLabelsOnly(selection)),
      form_(form),
      write_(write),
      freeSpace_(freeSpace),
      required_(required),
      showCount_(std::move(showCount)) {}

DumpEnd EntryDumper::Dump(const store::Entry& entry) {
  // The room is checked before writing, so the entry that takes the space below `required` is
  // still written and the next is refused: with 1000 free, 500 required and a 600-byte entry, that
  // entry goes out, 400 remain, and the next call returns kNoRoom.
  if (freeSpace_ < required_) return DumpEnd::kNoRoom;
  std::int64_t bytes = 0;
  bool written = false;
  if (join_) {
    // The first key carries the opening text and every later one the separator; the closing text
    // is written only by Finish.
    const std::string text = (count_ == 0 ? join_->open : join_->separator) + entry.key;
    written = out_.Write(text);
    bytes = static_cast<std::int64_t>(text.size());
  } else if (labelsOnly_) {
    written = out_.Write(entry.key) && out_.Write(out_.LineEnd());
    bytes = static_cast<std::int64_t>(entry.key.size() + out_.LineEnd().size());
  } else {
    written = store::WriteEntry(out_, entry, selection_, form_, write_, bytes);
  }
  if (!written) return DumpEnd::kWriteFailed;
  const auto used = static_cast<std::uint64_t>(bytes);
  // Clamped at zero, because an entry larger than the free space would otherwise wrap the unsigned
  // subtraction.
  freeSpace_ = used < freeSpace_ ? freeSpace_ - used : 0;
  ++count_;
  // The display function may be empty, and an empty std::function cannot be called.
  if (showCount_) showCount_(count_);
  return DumpEnd::kFinished;
}

bool EntryDumper::Finish() {
  // Without joining, or with no key written, no opening text went out, so there is nothing to
  // close.
  if (!join_ || count_ == 0) return true;
  return out_.Write(join_->close) && out_.Write(out_.LineEnd());
}

DumpResult DumpNumbered(store::Scanner& scanner, store::Entry& entry,
                        const store::EntryFilter& filter, std::uint32_t first, std::uint32_t last,
                        EntryDumper& dumper) {
  DumpResult result;
  scanner.RewindFiles(entry);
  std::uint32_t previous = 0;
  for (;;) {
    // Each search asks for the number after the current entry's, so the loop moves forward one
    // entry at a time.
    if (!scanner.LocateEntry(entry, entry.number + 1, true, "", filter)) break;
    // Past the last entry the scan starts again at the first: the numbers stop growing.
    if (entry.number <= previous) break;
    previous = entry.number;
    // Entries below `first` are still scanned but not written; a `last` of 0 sets no upper bound.
    if (entry.number >= first && (last == 0 || entry.number <= last)) {
      result.end = dumper.Dump(entry);
      if (result.end != DumpEnd::kFinished) break;
    }
    // Stops as soon as the range's end is reached, without locating another entry.
    if (last > 0 && entry.number >= last) break;
  }
  result.count = dumper.Count();
  return result;
}

std::string OrderFileLabel(std::string_view line) {
  // Only the text after the last semicolon counts: "x;y; Smith2001 " gives "smith2001".
  const std::size_t semicolon = line.rfind(';');
  if (semicolon != std::string_view::npos) line.remove_prefix(semicolon + 1);
  return text::Lower(text::Trim(text::TabsToBlanks(line)));
}

DumpResult DumpLabelled(store::Scanner& scanner, store::Entry& entry, store::LineReader& orderFile,
                        EntryDumper& dumper) {
  DumpResult result;
  const store::PassEveryEntry everyEntry;
  scanner.RewindFiles(entry);
  std::string line;
  while (orderFile.ReadLine(line)) {
    const std::string label = OrderFileLabel(line);
    // Anchored at both ends: the key must be the label itself, not merely hold it.
    if (!label.empty() &&
        scanner.LocateEntry(entry, entry.number, true, "<" + label + ">", everyEntry)) {
      result.end = dumper.Dump(entry);
      if (result.end != DumpEnd::kFinished) break;
    } else {
      // The next label is looked for from the start again.
      scanner.RewindFiles(entry);
    }
  }
  result.count = dumper.Count();
  return result;
}

bool CopyDumpPreamble(store::Scanner& scanner, store::Entry& entry, const store::BibFileSet& files,
                      bool skipSortEnvironment, store::TextSink& out) {
  const store::PassEveryEntry everyEntry;
  scanner.RewindFiles(entry);
  bool copied = true;
  // Copies only when the entry found really is number 1; its line number minus one is the count of
  // header lines before it.
  if (scanner.LocateEntry(entry, 1, true, "", everyEntry) && entry.number == 1) {
    copied =
        CopyPreambleLines(files.Current().fileName, entry.lineNumber - 1, skipSortEnvironment, out);
  }
  scanner.RewindFiles(entry);
  return copied;
}

}  // namespace quarto::exchange

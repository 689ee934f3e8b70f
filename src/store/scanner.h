// Moves the current entry through the bibliography file set without loading it: the current
// entry is wherever the scan stopped. Entries are numbered twice: `position` counts every entry
// header passed since the start of the first file, `number` only those the filter lets pass.
// Stepping reads headers only and skips each entry's body to its closing delimiter; fields are
// read at the entry where a move stops, or at every entry while a filter restricts.
// As the scan passes, it notes where every few entries begin in each file; a move that goes
// back (or far ahead) while every entry counts goes on from the nearest noted entry instead of
// scanning from the start, and arrives exactly where the scan would have arrived.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/message_sink.h"
#include "store/bib_file_set.h"
#include "store/entry.h"
#include "store/entry_end.h"
#include "store/entry_filter.h"
#include "store/entry_offsets.h"
#include "store/entry_text_read.h"
#include "store/entry_type_table.h"
#include "store/reader.h"

namespace quarto::store {

class Scanner {
 public:
  // Held by every public call, and by a caller around the calls that make up one step of its
  // own (an update putting the current entry back, say): a failure to open or read a file is
  // shown once in it however often the file is tried.
  class Operation {
   public:
    explicit Operation(Scanner& scanner) : scanner_(scanner) {
      if (scanner_.operationDepth_++ == 0) scanner_.reported_.clear();
    }
    ~Operation() { --scanner_.operationDepth_; }
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

   private:
    Scanner& scanner_;
  };

  // Held around a walk that only counts the entries it steps over (Count, Goto lAst) and then
  // moves to the entry it shows: meanwhile a move with a filter leaves the entry it stops at
  // with only the fields the filter looks at, instead of reading it whole once more.
  class CountingMoves {
   public:
    explicit CountingMoves(Scanner& scanner)
        : scanner_(scanner), completed_(scanner.completesEntries_) {
      scanner_.completesEntries_ = false;
    }
    // The entry the walk stopped at is read whole now, as a move would have read it.
    ~CountingMoves() {
      scanner_.completesEntries_ = completed_;
      if (completed_) scanner_.CompletePartialRead();
    }
    CountingMoves(const CountingMoves&) = delete;
    CountingMoves& operator=(const CountingMoves&) = delete;

   private:
    Scanner& scanner_;
    bool completed_;
  };

  // `reading` holds the shared reading state, the field table and the AlwaysReadFields setting.
  // A file that cannot be opened or read is reported to `messages` and then reads as empty.
  Scanner(BibFileSet& files, ReadContext& reading, const EntryTypeTable& entryTypes,
          MessageSink& messages);

  // Finds the next entry header, past the end of the current entry; in link mode it goes on in
  // the next file. False at the end of the (last) file. The header is then HeaderLine().
  bool ScanToHeader(const Entry& entry);

  // Moves to the next entry that passes `filter`, past the end of the set back to the first
  // entry, at most once around. When nothing passes, the set is left rewound and it is false.
  bool NextMatching(Entry& entry, const EntryFilter& filter);

  // With an empty label, moves to the entry whose `number` is `target`, rewinding first (in link
  // mode: reopening the file that holds it) when it lies behind. With a label, moves on to the
  // next entry whose header matches it (see HeaderMatchesLabel), wrapping around to the entry it
  // started from, which is tested last. The entry's header (and with `readFields` its fields) is
  // read where the move stops. False when nothing was found; callers compare `number` with their
  // target to tell whether they arrived.
  bool LocateEntry(Entry& entry, std::uint32_t target, bool readFields, std::string_view label,
                   const EntryFilter& filter);

  // Moves on to the next entry, every entry counting (no filter restricts), and reads its type,
  // its key and only the fields of `only`: a pass that looks at a few fields of every entry. The
  // entry holds no other field until a move reads it again. False after the last entry.
  bool NextEntryReading(Entry& entry, const FieldNumbers& only);

  // Moves to the entry at `position`, reading its fields, and gives it `number`: the way back to
  // an entry whose numbers were remembered.
  void GoToPosition(Entry& entry, const EntryFilter& filter, std::uint32_t number,
                    std::uint32_t position);

  // Back to before the first entry of the first file.
  void RewindFiles(Entry& entry);

  // Goes back before the entry numbered `target` as LocateEntry does for a target behind the
  // current entry: in link mode to the start of the file that holds it, otherwise rewinding.
  void RepositionBefore(Entry& entry, std::uint32_t target);

  // Keeps the current entry's place in the open file's record, to come back to it later.
  void SavePosition(const Entry& entry);
  // After the open file has changed, returns to the entry saved in its record, by skipping
  // lines instead of scanning entries. False when there was nothing to return to or the entry
  // was not found again.
  bool RestorePosition(Entry& entry, const EntryFilter& filter);

  // The types whose "@" lines are entry headers.
  const EntryTypeTable& EntryTypes() const { return entryTypes_; }
  // The encoding of the file being read.
  text::Encoding FileEncoding() const { return reading_.encoding; }
  // How the scan reads an entry's fields: an entry's own text read with it reads as scanned.
  EntryTextReading TextReading() const {
    EntryTextReading reading(reading_.fields);
    reading.encoding = reading_.encoding;
    reading.translateIn = reading_.translateIn;
    reading.entryTypes = &entryTypes_;
    return reading;
  }

  // The header line of the entry the scan stands at, from its "@".
  const std::string& HeaderLine() const { return headerLine_; }

  // Where the line of the header the scan stands at begins in the open file, with the file's
  // stamp when it was opened: an update finds the entry there instead of reading up to it.
  struct HeaderLinePlace {
    std::uint64_t lineOffset = 0;
    std::int32_t line = 0;  // its line number
    FileStamp stamp;
  };
  std::optional<HeaderLinePlace> CurrentHeaderLinePlace() const;

  // The open file, as `oldStamp` tells it, is replaced by a version whose first `unchangedBytes`
  // bytes are the same: the next time the file is opened, the entries noted there stay noted
  // (see EntryOffsets::KeepBefore) instead of being forgotten with the rest.
  void KeepOffsetsBefore(const FileStamp& oldStamp, std::uint64_t unchangedBytes);

  // How lines that cannot hold a header, or cannot end an entry, are passed: one at a time or
  // many at once; every entry is found at the same place either way.
  void SetLinePass(LinePass how) {
    linePass_ = how;
    endFinder_.SetLinePass(how);
  }

  // How many headers apart the entries noted in each file are at least (1 notes every one).
  void SetCheckpointInterval(std::uint32_t interval);
  // How often a move went on from a noted entry instead of scanning towards it.
  std::uint64_t CheckpointJumps() const { return checkpointJumps_; }
  // The memory the noted entries of every file hold.
  std::size_t CheckpointBytes() const;

 private:
  ReadingState& State() { return reading_.state; }
  bool ReadsFieldsAlways() const { return reading_.alwaysReadFields; }

  // Opens the current file from its start; reports a failure.
  void OpenCurrentFile();
  void ReportReadFailure();
  void Report(const std::string& text);

  // The next "@" line of the open file, the pending line first; false at the end of the file.
  bool NextAtLine();
  // True when the header line names a type that opens an entry before its delimiter.
  bool IsHeader();
  // Consumes the body of the entry whose header was found last, when nothing has yet.
  void FinishBody();
  // Reads the entry whose header was found last, unless its body has been consumed already.
  void ReadCurrent(Entry& entry, bool readFields);
  // Reads the entry whose header was found last for the filter of the move to decide on: only
  // the fields the filter looks at, when it tells which, and then the entry is noted as read in
  // part.
  void ReadForFilter(Entry& entry);
  // Reads the entry whose header was found last in the `only` fields; with `namesOnce` the
  // lines of the other fields are passed many at once.
  void ReadChosenFields(Entry& entry, const FieldNumbers& only, bool namesOnce);
  // Reads the entry read in part again, whole, and goes back to where the scan stood: an entry
  // the scan stops at, or the last one it read, holds every field as if it had been read whole.
  void CompletePartialRead();

  EntryOffsets& OffsetsOfCurrent() {
    return offsets_.at(static_cast<std::size_t>(files_.currentFile - 1));
  }
  // Notes the header just found, when the count of headers in this file is known.
  void NoteHeader();
  // Without a restricting filter, goes on from the noted entry nearest before the one `target`
  // stands for, in the open file, when it lies ahead; false when it did not move.
  bool JumpTowards(Entry& entry, std::uint32_t target, const EntryFilter& filter);

  bool MatchingPass(Entry& entry, const EntryFilter& filter, std::uint32_t start, int& wrapCount,
                    bool secondPass);
  bool LocateNumber(Entry& entry, std::uint32_t target, bool readFields, const EntryFilter& filter);
  bool LocateLabel(Entry& entry, bool readFields, std::string_view label,
                   const EntryFilter& filter);
  void FinishLocate(Entry& entry, bool readFields, const EntryFilter& filter);

  BibFileSet& files_;
  ReadContext& reading_;
  const EntryTypeTable& entryTypes_;
  MessageSink& messages_;

  EntryEndFinder endFinder_;
  LinePass linePass_ = kFastestLinePass;
  std::string headerLine_;
  // A header has been found whose entry has not been read or skipped yet: the file stands just
  // after the header's line.
  bool bodyPending_ = false;
  // While every entry is counted although a filter restricts them, the numbers reached are not
  // the filter's: files entered then get an unknown numberStart.
  bool countingAll_ = false;
  std::string lineBuffer_;
  // The entry last read with only the fields a filter looks at, and where its reading began.
  struct PartialRead {
    Entry* entry = nullptr;
    LineReader::Mark mark;
    std::int32_t line = 0;
    std::string header;
  };
  PartialRead partial_;
  // Whether a move leaves the entry it stops at read whole (see CountingMoves).
  bool completesEntries_ = true;
  // The fields the filter of the current move looks at, when it tells them, and whether they
  // are declared ones named once (see ReadContext::onlyDeclaredNames).
  FieldNumbers filterLooks_;
  bool filterLooksOnly_ = false;
  bool filterNamesOnce_ = false;
  // Where entries begin, per file of the set.
  std::array<EntryOffsets, BibFileSet::kMaxFiles> offsets_;
  // Headers found in the open file since its start; unknown when the scan did not start there
  // (a saved position restored by skipping lines).
  std::uint32_t headersSeen_ = 0;
  bool headersCounted_ = false;
  std::uint64_t checkpointJumps_ = 0;
  // The file's stamp when it was opened, and where the current header's line begins in it.
  std::optional<FileStamp> openStamp_;
  std::optional<std::uint64_t> headerLineOffset_;
  std::int32_t headerLineNumber_ = 0;
  // What an update left to keep of the entries noted in the file it replaced.
  struct KeptOffsets {
    int file = 0;
    std::uint64_t unchangedBytes = 0;
  };
  std::optional<KeptOffsets> kept_;
  // Errors already shown during the outermost operation, so that one failure shows once.
  int operationDepth_ = 0;
  std::vector<std::string> reported_;
};

}  // namespace quarto::store

// The one way a bibliography file is changed: replacing, deleting or inserting an entry (and,
// through a source of new entries, adding and importing). The new text of the file is written to
// a working file beside it and renamed over it, so the file's name always holds either the old
// text or the whole new one, and every byte the change does not touch comes back unchanged.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/message_sink.h"
#include "config/settings.h"
#include "platform/file_steps.h"
#include "search/duplicate_names.h"
#include "search/pattern.h"
#include "search/sort_parameters.h"
#include "search/sort_state.h"
#include "store/bib_file_set.h"
#include "store/entry.h"
#include "store/entry_filter.h"
#include "store/field_table.h"
#include "store/reader.h"
#include "store/reading_state.h"
#include "store/scanner.h"
#include "store/writer.h"
#include "update/undo_journal.h"
#include "update/update_messages.h"

namespace quarto::update {

enum class UpdateOperation { kReplace, kDelete, kInsert, kAdd, kImport };

// Room one queued entry needs at the temporary list's location.
inline constexpr std::uint64_t kEntryRecordBytes = 16864;

// The questions and notices an update needs from the user interface.
struct UpdateDialogs {
  MessageSink& messages;
  store::AskButtonsFunction askButtons;     // true for the first button
  std::function<void(bool on)> pleaseWait;  // may be empty
  search::NewNamePrompt askNewName;         // the duplicate-name test's prompt; may be empty
  // Keeps the entries the user typed (on the clipboard) when the update cannot store them; may
  // be empty.
  std::function<void(std::vector<store::Entry> entries)> keepEntries;
};

// Where new entries go when the file is not kept sorted: at the end, at the very start of the
// file, before or after the entry whose header stands on `headerLine` (`headerTail` characters
// from that line's end, 0 = the first "@" of the line that leads to `key`) with `key`, or each in
// its sorted place. An entry is inserted after on the line that follows its closing line, or,
// when the next entry begins on that line, just before the next entry's "@".
enum class InsertionPlace { kEnd, kStart, kBefore, kAfter, kSorted };

struct InsertionPoint {
  InsertionPlace place = InsertionPlace::kEnd;
  std::int32_t headerLine = 0;
  std::size_t headerTail = 0;
  std::string key;
};

// What add and import queue their entries through while the update runs.
class NewEntryQueue {
 public:
  virtual ~NewEntryQueue() = default;
  // The duplicate-name test of a new entry's name, against the file's entries and then against
  // those queued so far. Interactive, the user may type another name or give up (empty name);
  // silent, a duplicate comes back empty.
  virtual void CheckName(std::string& name, bool interactive) = 0;
  // True when an entry of the file, or one queued so far, has `name` or a name like it (letter
  // case and accents aside): a generated name must not take it.
  virtual bool NameTaken(std::string_view name) = 0;
  // Queues a copy of `entry` under its key, which has passed CheckName. False when there is no
  // room for another entry; the caller tells the user.
  virtual bool Queue(const store::Entry& entry) = 0;
  virtual std::size_t Count() const = 0;
  // True when `bytes` more can be kept where the entries are queued (or the room is unknown).
  virtual bool RoomFor(std::uint64_t bytes) const = 0;
  // Drops every entry queued so far: the update then changes nothing.
  virtual void DropAll() = 0;
};

// What the add and import commands hand to an update: the place their entries go (asked of the
// user when the file is not sorted), the entries themselves and, for an import into a new file,
// the text that stood before the imported entries.
class NewEntrySource {
 public:
  virtual ~NewEntrySource() = default;
  // Nothing when the user cancelled.
  virtual std::optional<InsertionPoint> ChooseInsertion() = 0;
  virtual void QueueEntries(NewEntryQueue& queue) = 0;
  // Written before the new entries when they are imported into a file shorter than 4 bytes.
  virtual bool WritePreamble(store::TextSink& sink) {
    (void)sink;
    return true;
  }
};

// The reads of the whole file an update made besides the copy of its text: the file's entries
// listed (a scan of every entry) and the looks at its raw bytes for a name.
struct WholeFileReads {
  int entryListings = 0;
  int rawLooks = 0;
};

struct UpdateContext {
  store::BibFileSet& files;
  store::Scanner& scanner;
  store::ReadingState& reading;
  search::Pattern& pattern;  // the active pattern; switched off when a stored entry fails it
  const store::EntryFilter& filter;
  store::FieldTable& fields;
  const config::Settings& settings;
  search::SortParameters& sortParameters;  // in force for the open file
  // Whether a new file gets a sort environment with its first entry (0 never, 1 always, 2 when
  // it is sorted): the running setting, not the byte of any parameter set.
  int addToNewFiles = 0;
  const std::string& auxDir;       // the AuxDir list; empty refuses every change
  const std::string& auxFileName;  // the working copy; empty refuses every change
  bool debugMessages = false;
  UpdateDialogs dialogs;
  store::ValueTranslator translateOut;  // into the form the files hold; empty writes values as held
  // What a character the file's encoding cannot hold is written as (a TeX accent command).
  text::TexFallback texFallback{};
  // How the backup and the new text are written, synced, closed and renamed into place.
  platform::FileSteps* fileSteps = &platform::SystemFileSteps();
  // Run-wide: an unreadable sort pattern file is told once, not at every update.
  search::PatternFileNotice* patternNotice = nullptr;
  // Where each change is recorded so that it can be taken back; none records nothing.
  UndoJournal* journal = nullptr;
  // Counts what the update read of the whole file; none counts nothing.
  WholeFileReads* wholeFileReads = nullptr;
};

struct UpdateRequest {
  UpdateOperation operation = UpdateOperation::kReplace;
  // "replace" and "insert": the entries stored, in this order (a key may be changed by the
  // duplicate test).
  std::span<const store::Entry> newEntries{};
  // "replace": the new entry sorts exactly like the old one.
  bool equivalent = false;
  // "add" and "import".
  NewEntrySource* source = nullptr;
  // The entries were typed by the user (Add, Edit Entry): when the change is refused after all,
  // they are handed to `keepEntries` and the refusal says so, so that no typing is lost.
  bool keepTypedEntries = false;
  // "replace": the one new entry is the current entry as the user edited it. With
  // `rewriteentries` off it keeps its own text in the file: only what the user changed is new.
  bool editedEntry = false;
};

// Runs one update of the open file on `current`, the current entry, which afterwards stands on
// the last entry stored or, after a delete, on the entry that followed the deleted one. Returns
// true when the file was changed. Refusals and failures are told to the user and leave the file
// exactly as it was; the current entry is put back where it stood. The questions of the update
// come first; the file is read for the change only after them, so another program may change it
// while the user answers. The entry a replace, delete or insert works on is found where it was
// read, or else by its key (and, to be taken away, its unchanged text) wherever it now stands.
bool UpdateFile(UpdateContext& context, store::Entry& current, const UpdateRequest& request);

}  // namespace quarto::update

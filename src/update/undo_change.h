// Taking back the last change of the open file (and making it again) from the undo journal. The
// change is found by its bytes and the text around them, so another program's change elsewhere
// in the file is no hindrance; one at that very place refuses it. The new text takes the file's
// name as every update's does: backup first, then a working file beside the file, and under the
// file's lock, with the file still as it was read, the rename.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/message_sink.h"
#include "common/status.h"
#include "platform/file_steps.h"
#include "store/bib_file_set.h"
#include "store/entry.h"
#include "store/entry_filter.h"
#include "store/reading_state.h"
#include "store/scanner.h"
#include "store/writer.h"
#include "update/change_window.h"
#include "update/undo_journal.h"

namespace quarto::update {

inline constexpr std::string_view kNothingToUndo = " Nothing to undo! ";
inline constexpr std::string_view kNothingToRedo = " Nothing to redo! ";
inline constexpr std::string_view kUndoPlaceChanged =
    " File was changed at that place by another program - nothing undone! ";
inline constexpr std::string_view kRedoPlaceChanged =
    " File was changed at that place by another program - nothing redone! ";
inline constexpr std::string_view kJournalDamaged = " Undo journal is damaged - nothing changed! ";

// Where `expected` stands in the file at `path` with `change.before` just before it and
// `change.after` just after: at `change.offset` when it is still there, else the place nearest
// to it. Nothing when the file holds those bytes nowhere.
std::optional<std::uint64_t> FindChangePlace(const std::string& path, const ChangeWindow& change,
                                             std::string_view expected);

struct UndoContext {
  UndoJournal& journal;
  store::BibFileSet& files;  // the open file is the one changed
  store::Scanner& scanner;
  store::ReadingState& reading;
  const store::EntryFilter& filter;
  MessageSink& messages;
  store::AskButtonsFunction askButtons;  // true for the first button
  platform::FileSteps* fileSteps = &platform::SystemFileSteps();
};

// Takes back the open file's last change, or makes its last change taken back again. True when
// the file was changed; otherwise the user is told why and the file is as it was. `current`
// stays on the entry of its number, or before the first entry when there is none.
bool TakeBackChange(UndoContext& context, store::Entry& current, UndoDirection direction);

}  // namespace quarto::update

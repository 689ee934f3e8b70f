// An update fixture whose changes are recorded in an undo journal in a state directory of its
// own, with Undo and Redo run on the open file as the Edit menu runs them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "update/undo_change.h"
#include "update/undo_journal.h"
#include "update/update_fixture.h"

namespace quarto::update {

class UndoFixture : public UpdateFixture {
 protected:
  static constexpr std::uint64_t kLimit = 50ULL * 1024 * 1024;

  UndoFixture() { UseJournal(kLimit); }

  // A journal of `limit` bytes over the same state directory, as a new run would open it.
  void UseJournal(std::uint64_t limit) {
    undoJournal.emplace(JournalDirectory(), limit);
    journal = &*undoJournal;
  }
  std::string JournalDirectory() const { return (stateDir.Path() / "quarto").string(); }

  bool Undo() { return Reverse(UndoDirection::kUndo); }
  bool Redo() { return Reverse(UndoDirection::kRedo); }
  bool Reverse(UndoDirection direction) {
    UndoContext context{.journal = *journal,
                        .files = files,
                        .scanner = scanner,
                        .reading = state,
                        .filter = filter,
                        .messages = messages,
                        .askButtons = {},
                        .fileSteps = fileSteps};
    return TakeBackChange(context, entry, direction);
  }
  // The last error box shown, or empty.
  std::string LastError() const { return messages.errors.empty() ? "" : messages.errors.back(); }

  testing::TempDir stateDir;
  std::optional<UndoJournal> undoJournal;
};

}  // namespace quarto::update

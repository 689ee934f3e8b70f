// The journal of the changes made to bibliography files, kept in the user's state directory so
// that they can be taken back (and made again) in this run or a later one. It is an index of
// steps, each with its bytes in a file of its own; the index is rewritten whole under a lock at
// each change, so several running programs share it and a crash leaves the old index or the new.
// Its bytes never pass the limit it is given: the oldest steps go first.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/environment.h"
#include "platform/private_files.h"
#include "update/change_window.h"

namespace quarto::update {

// Where the journal lives: `$XDG_STATE_HOME/quarto`, else `~/.local/state/quarto`; empty when
// neither can be told.
std::string UndoJournalDirectory(const Environment& environment);

// The name a file goes by in the journal: its absolute path, lexically normalised.
std::string JournalKey(const std::string& path);

enum class UndoDirection { kUndo, kRedo };

// One change as the index holds it; its bytes are in a file of their own.
struct JournalStep {
  std::uint64_t id = 0;  // grows with each step recorded
  std::string path;      // the file's absolute path
  bool undone = false;
  platform::FileIdentity stamp;  // the file as the change (or its undoing) left it
  std::uint64_t offset = 0;      // where the change stands now
  std::uint64_t removedBytes = 0;
  std::uint64_t insertedBytes = 0;
  std::uint64_t beforeBytes = 0;
  std::uint64_t afterBytes = 0;
  std::uint64_t checksum = 0;  // of the step's bytes, which a damaged file fails

  // What the step costs the journal: its bytes and its line in the index.
  std::uint64_t Bytes() const;
};

// A step with its bytes.
struct JournalEntry {
  JournalStep step;
  ChangeWindow change;
};

class UndoJournal {
 public:
  // `limitBytes` 0 keeps nothing.
  UndoJournal(std::string directory, std::uint64_t limitBytes)
      : directory_(std::move(directory)), limitBytes_(limitBytes) {}

  const std::string& Directory() const { return directory_; }
  std::uint64_t LimitBytes() const { return limitBytes_; }

  // Records a change of the file at `path` (absolute), which it left as `stamp`. The file's
  // undone steps go: after a new change they cannot be made again. A change too large for the
  // limit takes every step of the file with it, since the older ones can no longer be taken back
  // in order. False when the journal could not be written.
  bool Record(const std::string& path, const platform::FileIdentity& stamp,
              const ChangeWindow& change);
  // Forgets every step of the file at `path`.
  void Forget(const std::string& path);

  // The step an undo of the file works on (its last step not undone) or a redo (its first step
  // undone), with its bytes; nothing when there is none. `damaged` is set when there is one but
  // its bytes cannot be read back as they were written.
  std::optional<JournalEntry> NextStep(const std::string& path, UndoDirection direction,
                                       bool* damaged = nullptr) const;

  // The step `id` was undone (or made again) and now stands at `offset` in the file, which it
  // left as `stamp`. False when the step has gone from the journal meanwhile.
  bool MarkStep(std::uint64_t id, bool undone, std::uint64_t offset,
                const platform::FileIdentity& stamp);

  // Every step the index holds, oldest first.
  std::vector<JournalStep> Steps() const;

 private:
  std::string IndexPath() const { return directory_ + "/journal"; }
  std::string LockPath() const { return directory_ + "/journal.lock"; }
  std::string StepPath(std::uint64_t id) const;
  std::vector<JournalStep> Load() const;
  bool Save(const std::vector<JournalStep>& steps) const;
  // Takes steps out, the oldest first, until the rest fit in the limit.
  std::vector<std::uint64_t> DropToLimit(std::vector<JournalStep>& steps) const;
  void RemoveStepFiles(const std::vector<std::uint64_t>& ids) const;

  std::string directory_;
  std::uint64_t limitBytes_;
};

}  // namespace quarto::update

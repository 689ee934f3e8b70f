// File steps for tests: each write, sync, close, lock, rename, link and directory sync goes to the
// system as usual and is recorded as "<step> <file name>", and any one call can be made to fail
// with a chosen errno (EIO, ENOSPC) or be preceded by an action of the test (a second update of
// the same file just before a rename, say). The random names of working files are recorded as
// ".quarto-*", so that a test can expect a sequence as literal text.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_steps.h"

namespace quarto::testing {

class RecordingFileSteps : public platform::FileSteps {
 public:
  enum class Step { kWrite, kSync, kClose, kLock, kUnlock, kRename, kLink, kSyncDirectory };

  // The `occurrence`-th call of `step` (counted from 1, over every file; a run of writes to one
  // file counts once) fails with `error` without reaching the system.
  void Fail(Step step, int occurrence, int error);
  // `action` runs just before the `occurrence`-th call of `step` goes to the system.
  void Before(Step step, int occurrence, std::function<void()> action);

  // The calls so far, in order; a run of writes to one file counts as one.
  std::vector<std::string> Calls() const;
  // How often `step` was called so far, counted as Fail counts.
  int Count(Step step) const;
  // The bytes the process wrote itself, and those the system copied from file to file for it
  // (both recorded as writes).
  std::uint64_t BytesWritten() const;
  std::uint64_t BytesCopied() const;

  ssize_t Write(int fd, const void* data, std::size_t count, off_t offset) override;
  ssize_t CopyRange(int from, off_t* fromOffset, int to, off_t* toOffset,
                    std::size_t count) override;
  int Sync(int fd) override;
  int Close(int fd) override;
  int Rename(const char* from, const char* to) override;
  int Link(const char* from, const char* to) override;
  int SyncDirectory(int fd) override;
  int TryLock(int fd) override;
  int Unlock(int fd) override;
  // Does not wait unless PauseForReal was called: a test that holds the lock sees the tries run
  // out at once.
  void PauseBeforeRetry(int milliseconds) override;
  void PauseForReal() { pauseForReal_ = true; }

 private:
  // Records the call and runs what the test planned for it; false (errno set) when it fails.
  bool Enter(Step step, const std::string& call);

  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
  bool pauseForReal_ = false;
  std::map<Step, int> counts_;
  std::uint64_t bytesWritten_ = 0;
  std::uint64_t bytesCopied_ = 0;
  std::map<std::pair<Step, int>, int> faults_;
  std::map<std::pair<Step, int>, std::function<void()>> actions_;
};

// "Write", "Sync", ...: a step's name for a test's trace.
const char* StepName(RecordingFileSteps::Step step);

}  // namespace quarto::testing

/*
 * Every overridden step builds a call text (the step and a shown file name), passes it through
 * Enter, and reaches the base FileSteps only when Enter returns true, so a planned fault never
 * touches the system. Enter records the call, counts it per step, and looks up any fault or action
 * planned for that step and occurrence. The call list, counters, byte totals and plans share one
 * mutex, while planned actions run after it is released. Write and CopyRange both count as the
 * Write step but add to separate byte totals.
 */
#include "support/recording_file_steps.h"

#include <unistd.h>

#include <cerrno>
#include <climits>

namespace quarto::testing {

namespace {

// The last component of `path`, with the random part of a working file's name left out.
std::string ShownName(std::string path) {
  // Strips the suffix that a /proc descriptor link shows for an unlinked file; the strict size
  // test keeps a path that is only the suffix. For example "/tmp/t/.quarto-k3 (deleted)" becomes
  // ".quarto-*".
  const std::string deleted = " (deleted)";
  if (path.size() > deleted.size() &&
      path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0) {
    path.erase(path.size() - deleted.size());
  }
  // With no slash the whole path is the name.
  const std::string::size_type slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // rfind from position 0 is a prefix test.
  if (name.rfind(".quarto-", 0) == 0) name = ".quarto-*";
  return name;
}

std::string NameOf(int fd) {
  char target[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
  // When the link cannot be read (for example a closed descriptor) the call is still recorded, as
  // "fd N".
  if (length < 0) return "fd " + std::to_string(fd);
  return ShownName(std::string(target, static_cast<std::size_t>(length)));
}

}  // namespace

const char* StepName(RecordingFileSteps::Step step) {
  switch (step) {
    case RecordingFileSteps::Step::kWrite:
      return "Write";
    case RecordingFileSteps::Step::kSync:
      return "Sync";
    case RecordingFileSteps::Step::kClose:
      return "Close";
    case RecordingFileSteps::Step::kLock:
      return "Lock";
    case RecordingFileSteps::Step::kUnlock:
      return "Unlock";
    case RecordingFileSteps::Step::kRename:
      return "Rename";
    case RecordingFileSteps::Step::kLink:
      return "Link";
    case RecordingFileSteps::Step::kSyncDirectory:
      return "SyncDirectory";
  }
  // Reached only for a value outside the listed enumerators.
  return "?";
}

// A second Fail for the same step and occurrence replaces the first; an error of 0 is treated by
// Enter as no fault.
void RecordingFileSteps::Fail(Step step, int occurrence, int error) {
  const std::lock_guard<std::mutex> hold(mutex_);
  faults_[{step, occurrence}] = error;
}

// A later plan for the same step and occurrence replaces the earlier one.
void RecordingFileSteps::Before(Step step, int occurrence, std::function<void()> action) {
  const std::lock_guard<std::mutex> hold(mutex_);
  actions_[{step, occurrence}] = std::move(action);
}

// Returns a copy taken under the lock, so it can be read while other threads keep recording.
std::vector<std::string> RecordingFileSteps::Calls() const {
  const std::lock_guard<std::mutex> hold(mutex_);
  return calls_;
}

int RecordingFileSteps::Count(Step step) const {
  const std::lock_guard<std::mutex> hold(mutex_);
  const auto found = counts_.find(step);
  // A step never called counts 0.
  return found == counts_.end() ? 0 : found->second;
}

bool RecordingFileSteps::Enter(Step step, const std::string& call) {
  std::function<void()> action;
  int error = 0;
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    // The calls that finish one write (a copy that ends on the end of its source, say) are part
    // of it, not another write.
    const bool repeatedWrite = step == Step::kWrite && !calls_.empty() && calls_.back() == call;
    // A repeat returns before counting or looking up plans, so a fault or action aimed at a write
    // only hits the first call of a run. For example write a, write a, write b records two calls
    // and Count(kWrite) is 2, but write a, fsync a, write a counts two writes.
    if (repeatedWrite) return true;
    calls_.push_back(call);
    // Incremented before the lookup, so occurrences start at 1.
    const int occurrence = ++counts_[step];
    if (const auto fault = faults_.find({step, occurrence}); fault != faults_.end()) {
      error = fault->second;
    }
    if (const auto planned = actions_.find({step, occurrence}); planned != actions_.end()) {
      // Moved out, so a planned action runs at most once.
      action = std::move(planned->second);
    }
  }
  // Outside the mutex: the action may run another update through these steps.
  if (action) action();
  if (error == 0) return true;
  // errno is set only when a fault was planned.
  errno = error;
  return false;
}

ssize_t RecordingFileSteps::Write(int fd, const void* data, std::size_t count, off_t offset) {
  if (!Enter(Step::kWrite, "write " + NameOf(fd))) return -1;
  const ssize_t written = FileSteps::Write(fd, data, count, offset);
  // Only a positive result adds to the total; an error or zero-length write adds nothing.
  if (written > 0) {
    const std::lock_guard<std::mutex> lock(mutex_);
    bytesWritten_ += static_cast<std::uint64_t>(written);
  }
  return written;
}

ssize_t RecordingFileSteps::CopyRange(int from, off_t* fromOffset, int to, off_t* toOffset,
                                      std::size_t count) {
  // Named after the destination, so a copy into a file just after a write to it joins the same
  // run.
  if (!Enter(Step::kWrite, "write " + NameOf(to))) return -1;
  const ssize_t copied = FileSteps::CopyRange(from, fromOffset, to, toOffset, count);
  if (copied > 0) {
    const std::lock_guard<std::mutex> lock(mutex_);
    bytesCopied_ += static_cast<std::uint64_t>(copied);
  }
  return copied;
}

std::uint64_t RecordingFileSteps::BytesWritten() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return bytesWritten_;
}

std::uint64_t RecordingFileSteps::BytesCopied() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return bytesCopied_;
}

int RecordingFileSteps::Sync(int fd) {
  if (!Enter(Step::kSync, "fsync " + NameOf(fd))) return -1;
  return FileSteps::Sync(fd);
}

int RecordingFileSteps::Close(int fd) {
  if (!Enter(Step::kClose, "close " + NameOf(fd))) {
    // A failed close still gives the descriptor up, as the system's does.
    const int error = errno;
    FileSteps::Close(fd);
    errno = error;
    return -1;
  }
  return FileSteps::Close(fd);
}

int RecordingFileSteps::Rename(const char* from, const char* to) {
  // Rename and Link name their paths directly rather than through a descriptor.
  if (!Enter(Step::kRename, "rename " + ShownName(from) + " " + ShownName(to))) return -1;
  return FileSteps::Rename(from, to);
}

int RecordingFileSteps::Link(const char* from, const char* to) {
  if (!Enter(Step::kLink, "link " + ShownName(from) + " " + ShownName(to))) return -1;
  return FileSteps::Link(from, to);
}

int RecordingFileSteps::SyncDirectory(int fd) {
  // The text has no file name, so only the count tells directory syncs apart; each one is
  // recorded, since only writes merge.
  if (!Enter(Step::kSyncDirectory, "fsync directory")) return -1;
  return FileSteps::SyncDirectory(fd);
}

int RecordingFileSteps::TryLock(int fd) {
  if (!Enter(Step::kLock, "lock " + NameOf(fd))) return -1;
  return FileSteps::TryLock(fd);
}

void RecordingFileSteps::PauseBeforeRetry(int milliseconds) {
  if (pauseForReal_) FileSteps::PauseBeforeRetry(milliseconds);
}

int RecordingFileSteps::Unlock(int fd) {
  if (!Enter(Step::kUnlock, "unlock " + NameOf(fd))) return -1;
  return FileSteps::Unlock(fd);
}

}  // namespace quarto::testing
